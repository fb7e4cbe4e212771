#include "platform/key_events.h"

#include <array>

#include "platform/codepage.h"
#include "platform/keycodes.h"

namespace zt {

namespace {

std::int16_t Scan(int code) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(code * 256));
}

// Scan codes of the letter keys a-z, for Alt+letter.
constexpr std::array<std::uint8_t, 26> kLetterScan = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                      36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                      31, 20, 22, 47, 17, 45, 21, 44};

// Extended codes of Alt with the digit row ("1".."9", "0", "-", "=").
int AltRowScan(char32_t cp) {
  if (cp >= '1' && cp <= '9') return 0x78 + static_cast<int>(cp - '1');
  if (cp == '0') return 0x81;
  if (cp == '-') return 0x82;
  if (cp == '=') return 0x83;
  return 0;
}

}  // namespace

InputEvent KeyEvent(std::int16_t key, std::uint8_t modifiers) {
  InputEvent event;
  event.kind = EventKind::Key;
  event.key = key;
  event.modifiers = modifiers;
  return event;
}

std::uint8_t ModifierParameter(int value) {
  if (value <= 1) return 0;
  int bits = value - 1;
  std::uint8_t mods = 0;
  if (bits & 1) mods |= kModShift;
  if (bits & 2) mods |= kModAlt;
  if (bits & 4) mods |= kModCtrl;
  if (bits & (8 | 32)) mods |= kModAlt;
  return mods;
}

bool CharacterEvent(char32_t cp, std::uint8_t mods, InputEvent& event) {
  if (cp == '\r' || cp == '\n') {
    event = KeyEvent(keys::kEnter, mods);
  } else if (cp == '\t') {
    event = (mods & kModShift) ? KeyEvent(keys::kShiftTab, mods) : KeyEvent(keys::kTab, mods);
  } else if (cp == 0x1b) {
    event = KeyEvent(keys::kEsc, mods);
  } else if (cp == 0x7f || cp == 0x08) {
    event = KeyEvent(keys::kBackspace, mods);
  } else if (cp == 0) {
    // Ctrl+Space and Ctrl+2 both send NUL.
    event = KeyEvent(' ', mods | kModCtrl);
  } else if (cp < 0x20) {
    if (cp <= 26 && (mods & kModAlt)) {
      event = KeyEvent(Scan(kLetterScan[cp - 1]), mods | kModCtrl);
    } else {
      event = KeyEvent(static_cast<std::int16_t>(cp), mods | kModCtrl);
    }
  } else if (cp >= 0x80 && cp < 0xA0) {
    // A C1 code point comes from xterm's 8-bit meta on a control key (Alt+Esc is U+009B,
    // not a CSI introducer).
    return CharacterEvent(cp - 0x80, mods | kModAlt, event);
  } else if (cp < 0x80) {
    bool upper = cp >= 'A' && cp <= 'Z';
    bool letter = upper || (cp >= 'a' && cp <= 'z');
    char32_t lower = upper ? cp + 32 : cp;
    if ((mods & kModAlt) && letter) {
      std::uint8_t shift = (upper || (mods & kModShift)) ? kModShift : 0;
      event = KeyEvent(Scan(kLetterScan[lower - 'a']),
                       static_cast<std::uint8_t>((mods & (kModAlt | kModCtrl)) | shift));
    } else if ((mods & kModAlt) && AltRowScan(cp) != 0) {
      event = KeyEvent(Scan(AltRowScan(cp)), mods);
    } else if ((mods & kModCtrl) && (letter || (cp >= '@' && cp <= '_'))) {
      // What the terminal sends without modifyOtherKeys: the control byte.
      return CharacterEvent(lower & 0x1f, mods & kModAlt, event);
    } else {
      // A printable character carries its own Shift.
      event = KeyEvent(static_cast<std::int16_t>(cp), mods & ~kModShift);
    }
  } else {
    std::uint8_t byte = UnicodeToCp850(cp);
    if (byte == 0) return false;
    event = KeyEvent(static_cast<std::int16_t>(byte), mods & ~kModShift);
  }
  return true;
}

}  // namespace zt
