#pragma once
// The sixteen VAT and withholding settings of the main INI file (MainIniPath) and
// the fields 1..16 of form 1 that show them: section 0 in [Iva0]/[Ret0], section 1 in
// [Iva1]/[Ret1].
#include <array>
#include <string>

#include "config/ini_writer.h"
#include "forms/forms_runtime.h"

namespace zt {

struct VatSetting {
  const char* section;
  const char* key;
  const char* defaultValue;  // used when the loaded value is blank; nullptr = none
};

// Field n of form 1 holds kVatSettings[n - 1]; the same order loads and saves.
extern const std::array<VatSetting, 16> kVatSettings;

// What the load saw, kept for the save: each setting's value in the file, and the value its
// field showed after the load.
struct LoadedVatSettings {
  std::array<std::string, 16> inFile;
  std::array<std::string, 16> shown;
};

// Clears Changed, then reads the sixteen values (in one pass over the file) into fields
// 1..16 of form 1, each fitted to its field's width; blank values of section 0 take their
// defaults.
LoadedVatSettings LoadVatSettings(FormsRuntime& rt);

// Writes the values, with their trailing blanks, in table order, as one replace of the
// file (the bytes sixteen single-key rewrites would leave). The file is read again under
// the rewrite lock first: a setting another program changed since the load, and that the
// operator left as shown, keeps the other program's value (its key is not written); every
// other setting gets its field's value. While another program's save holds the file, a
// box says so (see LockWaitBox). False, with a message in the session language naming the
// file, when the file could not be written; it is then unchanged.
bool SaveVatSettings(FormsRuntime& rt, const LoadedVatSettings& loaded, std::string& errorMessage,
                     const IniWriteOptions& options = {});

}  // namespace zt
