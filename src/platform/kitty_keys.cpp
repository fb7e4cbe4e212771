#include "platform/kitty_keys.h"

#include "platform/key_events.h"
#include "platform/keycodes.h"

namespace zt {

namespace {

// Kitty's numbers for keys without a character (Unicode private use area).
constexpr int kFirstPrivate = 57344;
constexpr int kLastPrivate = 63743;
constexpr int kKeypadZero = 57399;     // KP_0 .. KP_9 follow
constexpr int kKeypadBegin = 57427;    // KP_BEGIN, the last keypad key
constexpr int kFirstModifier = 57441;  // LEFT_SHIFT
constexpr int kLastModifier = 57454;   // ISO_LEVEL5_SHIFT

// Keypad keys from KP_0 to KP_BEGIN, as the PC console gives them without NumLock's
// digits: the digit keys are the cursor keys sharing their scan codes (KP_7 is Home, ...).
struct KeypadKey {
  std::int16_t key;
  char character;  // a key that types a character instead
};
constexpr KeypadKey kKeypad[] = {
    {keys::kInsert, 0},
    {keys::kEnd, 0},
    {keys::kDown, 0},
    {keys::kPgDn, 0},
    {keys::kLeft, 0},
    {keys::kKeypadCentre, 0},
    {keys::kRight, 0},
    {keys::kHome, 0},
    {keys::kUp, 0},
    {keys::kPgUp, 0},    // KP_0 .. KP_9
    {keys::kDelete, 0},  // KP_DECIMAL
    {0, '/'},
    {0, '*'},
    {0, '-'},
    {0, '+'},
    {keys::kEnter, 0},  // KP_ENTER
    {0, '='},
    {0, ','},  // KP_EQUAL, KP_SEPARATOR
    {keys::kLeft, 0},
    {keys::kRight, 0},
    {keys::kUp, 0},
    {keys::kDown, 0},
    {keys::kPgUp, 0},
    {keys::kPgDn, 0},
    {keys::kHome, 0},
    {keys::kEnd, 0},
    {keys::kInsert, 0},
    {keys::kDelete, 0},
    {keys::kKeypadCentre, 0},
};
static_assert(sizeof(kKeypad) / sizeof(kKeypad[0]) == kKeypadBegin - kKeypadZero + 1);

int Value(const CsiFields& fields, std::size_t field, std::size_t index, int fallback) {
  if (field >= fields.size() || index >= fields[field].size()) return fallback;
  return fields[field][index];
}

// The modifier a modifier key itself stands for (0 for Super, Hyper and the level shifts).
std::uint8_t OwnModifier(int code) {
  switch (code - kFirstModifier) {
    case 0:
    case 6:
      return kModShift;
    case 1:
    case 7:
      return kModCtrl;
    case 2:
    case 5:
    case 8:
    case 11:
      return kModAlt;  // Alt and Meta
    default:
      return 0;
  }
}

}  // namespace

int KittyEventType(const CsiFields& fields) {
  int type = Value(fields, 1, 1, kKittyPress);
  return type == 0 ? kKittyPress : type;
}

void AppendKittyKeyEvents(const CsiFields& fields, std::uint8_t extraModifiers,
                          std::vector<InputEvent>& events) {
  int code = Value(fields, 0, 0, 0);
  std::uint8_t mods = ModifierParameter(Value(fields, 1, 0, 1)) | extraModifiers;
  int type = KittyEventType(fields);
  if (code >= kFirstModifier && code <= kLastModifier) {
    InputEvent event;
    event.kind = EventKind::Modifiers;
    std::uint8_t own = OwnModifier(code);
    event.modifiers = type == kKittyRelease ? mods & ~own : mods | own;
    events.push_back(event);
    return;
  }
  if (type == kKittyRelease) return;
  InputEvent event;
  if ((mods & (kModAlt | kModCtrl)) == 0) {
    // Text the key typed, when no Ctrl or Alt turns it into a key of its own.
    bool any = false;
    for (std::size_t i = 0; fields.size() > 2 && i < fields[2].size(); ++i) {
      int cp = fields[2][i];
      if (cp <= 0) continue;
      any = true;
      if (CharacterEvent(static_cast<char32_t>(cp), 0, event)) events.push_back(event);
    }
    if (any) return;
    // No text (kitty sends none for keys beyond ASCII): with Shift the character is the
    // shifted key of the alternates, CSI 231:199;2u is Shift+ç, Ç.
    int shifted = Value(fields, 0, 1, 0);
    if ((mods & kModShift) != 0 && shifted > 0) {
      if (CharacterEvent(static_cast<char32_t>(shifted), 0, event)) events.push_back(event);
      return;
    }
  }
  if (code >= kKeypadZero && code <= kKeypadBegin) {
    const KeypadKey& pad = kKeypad[code - kKeypadZero];
    if (pad.character != 0) {
      if (CharacterEvent(static_cast<char32_t>(pad.character), mods, event)) {
        events.push_back(event);
      }
    } else {
      events.push_back(KeyEvent(pad.key, mods));
    }
    return;
  }
  // Lock keys, F13 and above, media keys: the console has no code for them. Code 0 names
  // no key (text without one).
  if (code == 0 || (code >= kFirstPrivate && code <= kLastPrivate)) return;
  if (CharacterEvent(static_cast<char32_t>(code), mods, event)) events.push_back(event);
}

}  // namespace zt
