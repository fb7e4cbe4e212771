/*
 * Explains a missing form file in terms of KYBROOT: root unset, root not a folder, or file absent
 * from an existing root.
 */
#include "app/suite_root.h"

#include "forms/form_loader.h"
#include "locale/messages.h"
#include "platform/charset_codec.h"
#include "platform/files.h"
#include "platform/state_folder.h"

namespace zt {

bool FindSuiteForm(const Runtime& rt, std::string& errorMessage) {
  // A form file that exists but cannot be read is not handled here, so the load's own message
  // stands.
  if (!PathMissing(FormDefinitionPath(rt))) return true;
  const std::string formFile = "FORMS/" + rt.session.ProgramName + ".QFM";
  const std::string root = rt.env.Get("KYBROOT");
  if (root.empty()) {
    // Without a root the program stays where it was started and looks there.
    errorMessage =
        MessageText(rt, MessageId::SuiteRootUnset, {formFile, FileNameText(CurrentDirectory())});
  } else if (!IsFolder(ResolvePath(root))) {
    // KYBROOT is set but does not resolve to a folder.
    errorMessage =
        MessageText(rt, MessageId::SuiteRootMissing, {FileNameText(NativePath(root)), formFile});
  } else {
    errorMessage =
        MessageText(rt, MessageId::FormFileNotInSuite, {formFile, FileNameText(NativePath(root))});
  }
  return false;
}

}  // namespace zt
