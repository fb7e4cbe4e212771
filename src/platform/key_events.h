#pragma once
// The console's key events for what a terminal reports: a character typed with modifiers,
// and xterm's modifier parameter. Shared by the key decoder's legacy and kitty forms.
#include <cstdint>

#include "platform/console.h"

namespace zt {

InputEvent KeyEvent(std::int16_t key, std::uint8_t modifiers);

// The modifiers of xterm's parameter 1 + Shift(1) + Alt(2) + Ctrl(4), with Meta (8, and
// the kitty protocol's 32) taken as Alt; the lock keys' bits are ignored.
std::uint8_t ModifierParameter(int value);

// The event for a character (Unicode) typed with the given modifiers: Alt with a letter or
// digit gives the key's scan code, Ctrl with a letter its control code, control
// characters their keys. False when the character has nothing to deliver (no code page 850
// byte).
bool CharacterEvent(char32_t cp, std::uint8_t modifiers, InputEvent& event);

}  // namespace zt
