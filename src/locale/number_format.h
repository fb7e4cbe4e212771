#pragma once
// Numbers through picture masks ("Z9.99 %", "Z,ZZZ,ZZ9", ...), with the operator's decimal
// and thousands characters ([Usuari] DecCaracter / MilCaracter of Vorn.ini, loaded once).
#include <cstdint>
#include <string>
#include <string_view>

#include "locale/locale_runtime.h"

namespace zt {

// The value written through the mask; the result always has the mask's length. Values that
// do not fit (including infinities and NaN) give the plain form or a field of "!".
std::string FormatNumber(LocaleRuntime& rt, std::string_view mask, double value);

// Whether the mask shows the value as it is: false when FormatNumber would fall back to the
// plain form or "!" ("Z9.99 %" shows up to 99.99; 99.995 rounds to 100.00, which it cannot).
bool NumberFitsMask(std::string_view mask, double value);

// The whole number's digits without sign, zero-filled on the left to width and cut to the
// last width characters: PadZeros(5, 2) is "05", PadZeros(2024, 2) is "24".
std::string PadZeros(double value, std::int16_t width);

// The operator's decimal and thousands characters (loads them on first use).
char DecimalCharacter(LocaleRuntime& rt);
char ThousandsCharacter(LocaleRuntime& rt);

// The [Usuari] keys of the two characters. A caller reading Vorn.ini before the first
// number formatting may read them in the same pass and hand their values over, so that
// the file is read once; like the first use, this loads them for the rest of the process.
inline constexpr std::string_view kNumberSettingKeys[] = {"DecCaracter", "MilCaracter"};
void SetNumberSettings(LocaleRuntime& rt, std::string_view decimalValue,
                       std::string_view thousandsValue);

}  // namespace zt
