#pragma once
// Input events as the key decoder's tests write their expectations, and a description of
// events for failure messages.
#include <sstream>
#include <string>
#include <vector>

#include "platform/console.h"

namespace zt::test {

constexpr std::uint8_t S = kModShift;
constexpr std::uint8_t A = kModAlt;
constexpr std::uint8_t C = kModCtrl;

inline InputEvent Key(int key, std::uint8_t mods = 0) {
  InputEvent e;
  e.kind = EventKind::Key;
  e.key = static_cast<std::int16_t>(key);
  e.modifiers = mods;
  return e;
}

// Modifier keys alone, pressed or let go: the ones held now.
inline InputEvent Held(std::uint8_t mods) {
  InputEvent e;
  e.kind = EventKind::Modifiers;
  e.modifiers = mods;
  return e;
}

inline InputEvent Mouse(EventKind kind, int button, int row, int column, std::uint8_t mods = 0) {
  InputEvent e;
  e.kind = kind;
  e.button = button;
  e.row = row;
  e.column = column;
  e.modifiers = mods;
  return e;
}

inline InputEvent Paste(std::string text) {
  InputEvent e;
  e.kind = EventKind::Paste;
  e.text = std::move(text);
  return e;
}

inline std::string Describe(const std::vector<InputEvent>& events) {
  std::ostringstream out;
  for (const InputEvent& e : events) {
    out << "{kind " << static_cast<int>(e.kind) << " key " << e.key << " mods "
        << static_cast<int>(e.modifiers);
    if (e.kind != EventKind::Key)
      out << " button " << e.button << " at " << e.row << "," << e.column;
    if (!e.text.empty()) out << " text \"" << e.text << "\"";
    out << "} ";
  }
  return out.str();
}

}  // namespace zt::test
