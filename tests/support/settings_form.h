#pragma once
// Form 1 of the settings program built in memory, for the settings' load and save tests.
#include <string>
#include <vector>

#include "app/runtime.h"
#include "forms/form_definition.h"

namespace zt::test {

// Form 1 with sixteen fields of the given widths.
inline void MakeSettingsForm(Runtime& rt, const std::vector<std::int16_t>& widths) {
  FormDefinition& def = rt.forms.definition;
  def = FormDefinition{};
  def.FormCount = 1;
  def.MaxFields = static_cast<std::int16_t>(widths.size());
  def.forms.resize(2);
  Form& form = def.forms[1];
  form.FieldCount = def.MaxFields;
  form.fields.resize(widths.size() + 1);
  for (std::size_t i = 0; i < widths.size(); ++i) {
    form.fields[i + 1].Width = widths[i];
    AssignValue(form.fields[i + 1], "");
  }
}

inline std::vector<std::string> Values(Runtime& rt) {
  std::vector<std::string> values;
  for (int field = 1; field <= 16; ++field)
    values.push_back(FindField(rt.forms.definition, 1, field)->Value);
  return values;
}

inline const std::vector<std::int16_t> kWidths = {8, 5, 5, 5, 5, 5, 5, 2, 8, 5, 5, 5, 5, 5, 5, 2};

}  // namespace zt::test
