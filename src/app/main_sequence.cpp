#include "app/main_sequence.h"

#include "app/console_texts.h"
#include "app/layer_hooks.h"
#include "app/session.h"
#include "app/suite_root.h"
#include "app/vat_settings.h"
#include "forms/form_definition.h"
#include "forms/form_loader.h"
#include "forms/form_loop.h"
#include "locale/file_problem_text.h"
#include "locale/messages.h"
#include "locale/user_settings.h"
#include "platform/charset_codec.h"
#include "platform/file_replace.h"
#include "platform/files.h"
#include "platform/keycodes.h"
#include "screen/key_input.h"
#include "screen/message_box.h"
#include "screen/styles.h"
#include "screen/windows.h"

namespace zt {
namespace {

constexpr std::int16_t kSettingsForm = 1;
// The warning box stands in the middle of the screen, over the form's fields.
constexpr std::int16_t kWarningRow = 12;

// A settings file this operator cannot write is said at once, over the form, before any
// edit would be lost at the save: in a box naming the file and why, until a key is pressed.
void WarnIfSettingsReadOnly(Runtime& rt) {
  FileProblem problem;
  if (CheckReplaceable(MainIniPath(rt), &problem)) return;
  const MessageLanguage language = LanguageOf(rt.session.Language);
  std::string text =
      MessageText(language, MessageId::SettingsReadOnly,
                  {FileNameText(problem.path), FileProblemReason(language, problem)});
  DrawForm(rt, kSettingsForm);
  const std::int16_t depth = rt.screen.WindowDepth;
  ShowMessage(rt, kWarningRow, text);
  std::int16_t key = 0;
  WaitKey(rt, key);
  if (rt.screen.WindowDepth > depth) CloseWindow(rt);
}

}  // namespace

int RunSettingsEditor(Runtime& rt, std::string& errorMessage) {
  SetStyle(rt, "n");
  rt.console.Clear();
  const LoadedVatSettings loaded = LoadVatSettings(rt);
  WarnIfSettingsReadOnly(rt);
  std::int16_t form = kSettingsForm;
  std::int16_t key = 0;
  RunForm(rt, form, 0, 0, key);
  // Esc discards every edit; any other way out saves, but only after a change.
  if (key != keys::kEsc && rt.forms.definition.Changed) {
    if (!SaveVatSettings(rt, loaded, errorMessage)) return 1;
  }
  return 0;
}

int RunMainSequence(Runtime& rt, std::string& errorMessage) {
  errorMessage.clear();
  rt.console.SetCursorVisible(false);
  LoadSessionEnvironment(rt);
  // From here on the console's own texts are in the session language.
  rt.console.SetTexts(ConsoleTextsIn(LanguageOf(rt.session.Language)));
  // A failed change of folder is ignored: the program goes on where it was started.
  if (!rt.session.RootDir.empty()) ChangeDirectory(rt.session.RootDir);
  rt.session.ProgramName = "ZENTARIO";
  ConnectLayerHooks(rt);
  // Without its form the program has nothing to show: stop before touching any setting. A
  // form file that is not there at all is said in terms of the suite's folder.
  if (!LoadFormDefinition(rt, errorMessage)) {
    FindSuiteForm(rt, errorMessage);
    return 1;
  }
  const Form* form = FindForm(rt.forms.definition, kSettingsForm);
  if (form == nullptr || form->FieldCount < static_cast<std::int16_t>(kVatSettings.size())) {
    errorMessage =
        MessageText(rt, MessageId::SettingsFormMissing,
                    {FileNameText(FormDefinitionPath(rt)), std::to_string(kVatSettings.size())});
    return 1;
  }
  return RunSettingsEditor(rt, errorMessage);
}

}  // namespace zt
