#pragma once
// The sixteen settings as the benchmarks save them: the program's own sections and keys
// (kVatSettings) with fixed values of their fields' widths.
#include <array>
#include <vector>

#include "app/vat_settings.h"
#include "config/ini_batch_rewrite.h"
#include "config/ini_reader.h"

namespace zt::bench {

inline const std::array<const char*, 16> kSavedValues = {
    "IVA     ", "21   ", "10   ", "21   ", "21   ", "15   ", "19   ", "A ",
    "IGIC    ", "7    ", "3    ", "7    ", "7    ", "15   ", "19   ", "C "};

inline std::vector<IniKey> SettingKeys() {
  std::vector<IniKey> keys;
  for (const VatSetting& setting : kVatSettings) keys.push_back({setting.section, setting.key});
  return keys;
}

inline std::vector<IniEdit> SettingEdits() {
  std::vector<IniEdit> edits;
  for (std::size_t i = 0; i < kVatSettings.size(); ++i) {
    edits.push_back({kVatSettings[i].section, kVatSettings[i].key, kSavedValues[i]});
  }
  return edits;
}

}  // namespace zt::bench
