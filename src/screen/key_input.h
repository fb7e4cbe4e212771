#pragma once
// All keyboard and mouse input: key codes with the Ctrl/Alt/Shift combinations, Alt +
// keypad characters, mouse clicks, and the calculator (Alt+X) and calendar (Alt+C) hot keys.
// The input mode the field editor obeys is in key_set.h.
#include <cstdint>
#include <string_view>

namespace zt {

struct ScreenRuntime;

// Never waits for a key. key: the key code, 0 when no key was read; button: 1 or 2 when a
// mouse button was released, else 0; row/column: position of the latest mouse event while
// mouse reporting is on, else 0. A terminal paste returns key 22 with its text in
// rt.screen.pastedText. Callers that loop on it wait with rt.console.WaitForInput between
// empty reads.
void ReadKey(ScreenRuntime& rt, std::int16_t& key, std::int16_t& button, std::int16_t& row,
             std::int16_t& column);

// Waits for one nonzero code: a key, or a click as column * 256 + button * 64 + row.
void WaitKey(ScreenRuntime& rt, std::int16_t& key);

}  // namespace zt
