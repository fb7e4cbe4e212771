#include "app/vat_settings.h"

#include "app/lock_wait_box.h"
#include "config/blanks.h"
#include "config/ini_reader.h"
#include "config/ini_writer.h"
#include "forms/form_definition.h"
#include "locale/file_problem_text.h"
#include "locale/number_format.h"
#include "locale/user_settings.h"
#include "screen/styles.h"

namespace zt {

// Section 0 has defaults, section 1 none; fields 3 and 8 default to blank.
const std::array<VatSetting, 16> kVatSettings = {{
    {"Iva0", "Nom", "IVA"},
    {"Iva0", "Locals", "16"},
    {"Iva0", "Vivendes", ""},
    {"Iva0", "Honoraris", "16"},
    {"Iva0", "Suplerts", "16"},
    {"Ret0", "Honoraris", "15"},
    {"Ret0", "Locals", "15"},
    {"Iva0", "Serie", ""},
    {"Iva1", "Nom", nullptr},
    {"Iva1", "Locals", nullptr},
    {"Iva1", "Vivendes", nullptr},
    {"Iva1", "Honoraris", nullptr},
    {"Iva1", "Suplerts", nullptr},
    {"Ret1", "Honoraris", nullptr},
    {"Ret1", "Locals", nullptr},
    {"Iva1", "Serie", nullptr},
}};

namespace {

// The sixteen keys in their order, with room for the number settings the load may add.
std::vector<IniKey> SettingKeys() {
  std::vector<IniKey> keys;
  keys.reserve(kVatSettings.size() + std::size(kNumberSettingKeys));
  for (const VatSetting& setting : kVatSettings) keys.push_back({setting.section, setting.key});
  return keys;
}

}  // namespace

LoadedVatSettings LoadVatSettings(FormsRuntime& rt) {
  FormDefinition& def = rt.forms.definition;
  def.Changed = false;
  LoadedVatSettings loaded;
  // One pass over the file for the sixteen values, from a single state of the file; a
  // missing file reads as empty. The number characters that the form's drawing needs next
  // come from the same pass when nothing has loaded them yet, so the file is read once.
  std::vector<IniKey> keys = SettingKeys();
  const bool withNumberSettings = !rt.locale.numberSettingsLoaded;
  if (withNumberSettings) {
    for (std::string_view key : kNumberSettingKeys) keys.push_back({kUserSection, key});
  }
  std::vector<std::string> values = ReadIniValues(MainIniPath(rt), keys);
  if (withNumberSettings) SetNumberSettings(rt, values[16], values[17]);
  for (std::size_t i = 0; i < kVatSettings.size(); ++i) {
    loaded.inFile[i] = std::move(values[i]);
    FormField* field = FindField(def, 1, static_cast<int>(i + 1));
    if (field == nullptr) continue;
    AssignValue(*field, loaded.inFile[i]);
  }
  for (std::size_t i = 0; i < kVatSettings.size(); ++i) {
    FormField* field = FindField(def, 1, static_cast<int>(i + 1));
    if (field == nullptr) continue;
    if (kVatSettings[i].defaultValue != nullptr && IsAllBlanks(field->Value)) {
      AssignValue(*field, kVatSettings[i].defaultValue);
    }
    loaded.shown[i] = field->Value;
  }
  return loaded;
}

bool SaveVatSettings(FormsRuntime& rt, const LoadedVatSettings& loaded, std::string& errorMessage,
                     const IniWriteOptions& options) {
  FormDefinition& def = rt.forms.definition;
  auto plan = [&](std::string_view current) {
    std::vector<std::string> nowInFile = ReadIniValuesFromText(current, SettingKeys());
    std::vector<IniEdit> edits;
    for (std::size_t i = 0; i < kVatSettings.size(); ++i) {
      const FormField* field = FindField(def, 1, static_cast<int>(i + 1));
      if (field == nullptr) continue;
      bool operatorChanged = field->Value != loaded.shown[i];
      bool otherProgramChanged = nowInFile[i] != loaded.inFile[i];
      if (otherProgramChanged && !operatorChanged) continue;
      edits.push_back({kVatSettings[i].section, kVatSettings[i].key, field->Value});
    }
    return edits;
  };
  // A wait for another program's save is shown on the screen while it lasts.
  LockWaitBox waitBox(rt, MainIniPath(rt));
  IniWriteOptions shown = options;
  shown.lockWait = waitBox.Listener(options.lockWait);
  FileProblem problem;
  if (UpdateIniFile(MainIniPath(rt), plan, &problem, shown)) return true;
  errorMessage = FileNotWrittenText(LanguageOf(rt.session.Language), problem);
  return false;
}

}  // namespace zt
