#pragma once
// The input mode the field editor obeys: the ActiveKeySet with its saved sets, and hidden
// input (HiddenInputChar).
#include <cstdint>
#include <string_view>

namespace zt {

struct ScreenRuntime;

// Applies the command letters of commands left to right: "+" save the key set, "-"
// restore the last saved one, "E" empty it, "A" add the items of list, "D" delete them,
// "H" hidden input on, "V" off. list: comma-separated hexadecimal codes, each optionally
// "admitted=delivered".
void SetKeySet(ScreenRuntime& rt, std::string_view commands, std::string_view list);

// True when a key set is active (the field editor filters keys only then).
bool KeySetActive(ScreenRuntime& rt);
// Looks key up among the admitted codes; true with the code it is delivered as.
bool LookUpKeySet(ScreenRuntime& rt, std::int16_t key, std::int16_t& delivered);

}  // namespace zt
