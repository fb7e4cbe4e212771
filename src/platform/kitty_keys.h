#pragma once
// Key reports of the kitty keyboard protocol, "CSI code[:alternates] ; mods[:type] ; text u",
// as terminals send them once the program has asked for event types, all keys as escape
// codes and their text (see terminal_console.cpp). Modifier keys on their own become
// Modifiers events, so a reader knows when Alt is let go.
#include <cstdint>
#include <vector>

#include "platform/console.h"

namespace zt {

// The flags the program asks for: disambiguate (1), event types (2), alternate keys (4),
// all keys as escape codes (8), associated text (16).
constexpr int kKittyKeyboardFlags = 1 | 2 | 4 | 8 | 16;

// Kitty's event types, the second value of the modifiers field.
constexpr int kKittyPress = 1;
constexpr int kKittyRepeat = 2;
constexpr int kKittyRelease = 3;

// The fields of a CSI sequence between its introducer and final byte: one entry per
// ";"-separated field, holding that field's ":"-separated numbers (an empty field is {0}).
using CsiFields = std::vector<std::vector<int>>;

// The event type a report carries (kKittyPress when it names none).
int KittyEventType(const CsiFields& fields);

// Appends the events of one "CSI ... u" report: a key press or repeat, the characters of
// its text (else, with Shift, its shifted key), or a Modifiers event for a modifier key
// pressed or released on its own.
// Releases of other keys, lock keys and keys the console has no code for add nothing.
// extraModifiers are added to the report's own (an Esc prefix for Alt).
void AppendKittyKeyEvents(const CsiFields& fields, std::uint8_t extraModifiers,
                          std::vector<InputEvent>& events);

}  // namespace zt
