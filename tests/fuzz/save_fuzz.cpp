// The settings save: sixteen key edits written in one transaction. Input: a byte choosing
// the names (the settings' own sections and keys, or names of the input's making), sixteen
// values (and names when chosen), a byte choosing where a sink refuses, then the file's
// bytes. Properties:
//   - the edits done in one pass give exactly the bytes of one RewriteIniText per edit, in
//     order, whatever the file holds;
//   - handed over piece by piece, the pieces join to the same bytes, and a sink that
//     refuses a piece stops the rewrite with false;
//   - UpdateIniFile leaves the file holding exactly those bytes and nothing else beside it
//     (no temporary file, no lock file).
#include <dirent.h>
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/vat_settings.h"
#include "config/ini_batch_rewrite.h"
#include "config/ini_rewrite.h"
#include "config/ini_writer.h"
#include "support/fuzz_support.h"

namespace {

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const bool ownNames = in.ConsumeBool();
  std::vector<zt::IniEdit> edits;
  for (const zt::VatSetting& setting : zt::kVatSettings) {
    zt::IniEdit edit{setting.section, setting.key, in.ConsumeRandomLengthString(40)};
    if (ownNames) {
      edit.section = in.ConsumeRandomLengthString(12);
      edit.key = in.ConsumeRandomLengthString(12);
    }
    edits.push_back(std::move(edit));
  }
  const unsigned refuseAt = in.ConsumeIntegral<std::uint8_t>();
  const std::string file = in.ConsumeRemainingBytesAsString();

  std::string expected = file;
  for (const zt::IniEdit& edit : edits) {
    expected = zt::RewriteIniText(expected, edit.section, edit.key, edit.value);
  }
  FUZZ_CHECK(zt::RewriteIniValues(file, edits) == expected);

  std::string joined;
  unsigned pieces = 0;
  FUZZ_CHECK(zt::RewriteIniValues(file, edits, [&](std::string_view piece) {
    joined.append(piece);
    ++pieces;
    return true;
  }));
  FUZZ_CHECK(joined == expected);
  if (pieces > 0) {
    const unsigned limit = refuseAt % pieces;
    unsigned taken = 0;
    FUZZ_CHECK(
        !zt::RewriteIniValues(file, edits, [&](std::string_view) { return taken++ < limit; }));
    FUZZ_CHECK(taken == limit + 1);  // nothing more is offered after the refusal
  }

  const std::string& folder = zt::fuzz::ScratchDir();
  const std::string path = folder + "Vorn.ini";
  zt::fuzz::WriteFile(path, file);
  FUZZ_CHECK(zt::UpdateIniFile(
      path, [&](std::string_view) { return edits; }, nullptr));
  std::string written;
  FUZZ_CHECK(zt::fuzz::ReadFile(path, written));
  FUZZ_CHECK(written == expected);
  FUZZ_CHECK(FolderEntries(folder) == std::vector<std::string>{"Vorn.ini"});
  return 0;
}
