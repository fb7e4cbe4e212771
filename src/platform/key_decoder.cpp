#include "platform/key_decoder.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "platform/charset_codec.h"
#include "platform/codepage.h"
#include "platform/key_events.h"
#include "platform/keycodes.h"
#include "platform/kitty_keys.h"

namespace zt {
namespace {

enum class Status { Event, Swallow, Incomplete };

struct Step {
  Status status;
  std::size_t length;  // bytes used (Event, Swallow)
  int waitMs;          // Incomplete: how long to wait for the rest
};

// What one decoding pass works with: the decoder's options, whether unfinished input is
// to be decided now, where sequences that give several events put them (in order, before
// the step's own event), and the answer to the keyboard query if one came.
struct Context {
  const KeyDecoderOptions& options;
  bool timedOut;
  std::vector<InputEvent> more;
  int keyboardReply = -1;
  int cursorStyleReply = -1;
};

constexpr std::size_t kMaxSequence = 64;        // longer CSI "sequences" are noise
constexpr std::size_t kMaxPaste = 1024 * 1024;  // deliver a runaway paste in pieces
constexpr std::string_view kPasteEnd = "\x1b[201~";

// Editing and function keys of "CSI n ~" (xterm, VT220, rxvt, Linux console).
struct TildeKey {
  int number;
  std::int16_t key;
  std::uint8_t modifiers;
};
const std::array<TildeKey, 29> kTildeKeys = {{
    {1, keys::kHome, 0},
    {2, keys::kInsert, 0},
    {3, keys::kDelete, 0},
    {4, keys::kEnd, 0},
    {5, keys::kPgUp, 0},
    {6, keys::kPgDn, 0},
    {7, keys::kHome, 0},
    {8, keys::kEnd, 0},
    {11, keys::FunctionKey(1), 0},
    {12, keys::FunctionKey(2), 0},
    {13, keys::FunctionKey(3), 0},
    {14, keys::FunctionKey(4), 0},
    {15, keys::FunctionKey(5), 0},
    {17, keys::FunctionKey(6), 0},
    {18, keys::FunctionKey(7), 0},
    {19, keys::FunctionKey(8), 0},
    {20, keys::FunctionKey(9), 0},
    {21, keys::FunctionKey(10), 0},
    {23, keys::FunctionKey(11), 0},
    {24, keys::FunctionKey(12), 0},
    // rxvt and the Linux console send Shift+F3..F10 as F13..F20.
    {25, keys::FunctionKey(3), kModShift},
    {26, keys::FunctionKey(4), kModShift},
    {28, keys::FunctionKey(5), kModShift},
    {29, keys::FunctionKey(6), kModShift},
    {31, keys::FunctionKey(7), kModShift},
    {32, keys::FunctionKey(8), kModShift},
    {33, keys::FunctionKey(9), kModShift},
    {34, keys::FunctionKey(10), kModShift},
    // The kitty keyboard protocol's keypad centre.
    {57427, keys::kKeypadCentre, 0},
}};

// Final bytes of "CSI 1 ; m X" and "SS3 X" that name a key.
struct FinalKey {
  char final;
  std::int16_t key;
  std::uint8_t modifiers;
};
const std::array<FinalKey, 18> kFinalKeys = {{
    {'A', keys::kUp, 0},
    {'B', keys::kDown, 0},
    {'C', keys::kRight, 0},
    {'D', keys::kLeft, 0},
    {'E', keys::kKeypadCentre, 0},
    {'F', keys::kEnd, 0},
    {'H', keys::kHome, 0},
    {'P', keys::FunctionKey(1), 0},
    {'Q', keys::FunctionKey(2), 0},
    {'R', keys::FunctionKey(3), 0},
    {'S', keys::FunctionKey(4), 0},
    {'Z', keys::kShiftTab, kModShift},
    // rxvt: Shift+arrows as CSI a..d, Ctrl+arrows as SS3 a..d (the caller adds Ctrl).
    {'a', keys::kUp, kModShift},
    {'b', keys::kDown, kModShift},
    {'c', keys::kRight, kModShift},
    {'d', keys::kLeft, kModShift},
    {'\0', 0, 0},
    {'\0', 0, 0},
}};

// Application keypad characters sent as SS3 x.
char KeypadChar(char final) {
  switch (final) {
    case 'M':
      return '\r';
    case 'j':
      return '*';
    case 'k':
      return '+';
    case 'l':
      return ',';
    case 'm':
      return '-';
    case 'n':
      return '.';
    case 'o':
      return '/';
    case 'X':
      return '=';
    default:
      return (final >= 'p' && final <= 'y') ? static_cast<char>('0' + final - 'p') : 0;
  }
}

Step Deliver(bool delivered, std::size_t length) {
  return {delivered ? Status::Event : Status::Swallow, length, 0};
}

// The eight-bit forms of the Alt letters the program uses: what xterm's default Alt (top
// bit set) types for x, c, e and f, and for their capitals. None of them is written in the
// suite's languages.
bool EightBitAltLetter(char32_t cp) {
  switch (cp) {
    case U'\u00F8':  // ø: Alt+x
    case U'\u00E3':  // ã: Alt+c
    case U'\u00E5':  // å: Alt+e
    case U'\u00E6':  // æ: Alt+f
    case U'\u00D8':
    case U'\u00C3':
    case U'\u00C5':
    case U'\u00C6':
      return true;
    default:
      return false;
  }
}

// The event for a character that arrived as text, with the eight-bit Alt letters read as
// Alt keys where the options say so.
bool TypedCharacter(char32_t cp, std::uint8_t mods, const KeyDecoderOptions& options,
                    InputEvent& event) {
  if (options.eightBitAlt && (mods & kModAlt) == 0 && EightBitAltLetter(cp)) {
    return CharacterEvent(cp - 0x80, mods | kModAlt, event);
  }
  return CharacterEvent(cp, mods, event);
}

// One character at pos: ASCII; UTF-8, where a stray byte is taken as Latin-1; or in an
// 8-bit charset one byte, unless a complete UTF-8 sequence starts there.
Step ParseCharacter(std::string_view b, std::size_t pos, Context& ctx, std::uint8_t mods,
                    InputEvent& event) {
  auto lead = static_cast<std::uint8_t>(b[pos]);
  const KeyDecoderOptions& options = ctx.options;
  if (lead < 0x80) return Deliver(CharacterEvent(lead, mods, event), pos + 1);
  if (options.charset != TerminalCharset::Utf8) {
    char32_t cp = 0;
    std::size_t len = CompleteUtf8Sequence(b.substr(pos), cp);
    if (len == 0) {
      cp = DecodeByte(lead, options.charset);
      len = 1;
    }
    return Deliver(TypedCharacter(cp, mods, options, event), pos + len);
  }
  std::size_t len = (lead & 0xE0) == 0xC0   ? 2
                    : (lead & 0xF0) == 0xE0 ? 3
                    : (lead & 0xF8) == 0xF0 ? 4
                                            : 0;
  bool valid = len != 0;
  char32_t cp = len == 2 ? (lead & 0x1F) : len == 3 ? (lead & 0x0F) : (lead & 0x07);
  std::size_t have = std::min(len, b.size() - pos);
  for (std::size_t k = 1; valid && k < have; ++k) {
    auto next = static_cast<std::uint8_t>(b[pos + k]);
    if ((next & 0xC0) != 0x80) valid = false;
    cp = (cp << 6) | (next & 0x3F);
  }
  if (valid && have < len) {
    if (!ctx.timedOut) return {Status::Incomplete, 0, kSequenceTimeoutMs};
    valid = false;
  }
  // An 8-bit terminal (C locale) sends Latin-1 bytes.
  if (!valid) return Deliver(TypedCharacter(lead, mods, options, event), pos + 1);
  return Deliver(TypedCharacter(cp, mods, options, event), pos + len);
}

std::string PasteText(std::string_view raw, TerminalCharset charset) {
  // Terminals send line breaks in a paste as CR; the program's texts use CR LF.
  std::string text;
  text.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (c == '\r' || c == '\n') {
      text += "\r\n";
      if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
    } else {
      text += c;
    }
  }
  return DecodeText(text, charset);
}

Step ParsePaste(std::string_view b, std::size_t start, Context& ctx, InputEvent& event) {
  std::size_t end = b.find(kPasteEnd, start);
  std::size_t length = 0;
  std::string_view body;
  if (end != std::string_view::npos) {
    body = b.substr(start, end - start);
    length = end + kPasteEnd.size();
  } else if (ctx.timedOut || b.size() - start > kMaxPaste) {
    body = b.substr(start);
    length = b.size();
  } else {
    return {Status::Incomplete, 0, kPasteTimeoutMs};
  }
  event = InputEvent{};
  event.kind = EventKind::Paste;
  event.text = PasteText(body, ctx.options.charset);
  return Deliver(!event.text.empty(), length);
}

Step MouseEvent(const std::vector<int>& p, char final, std::size_t length, InputEvent& event) {
  if (p.size() < 3) return {Status::Swallow, length, 0};
  int code = p[0];
  event = InputEvent{};
  if (code & 4) event.modifiers |= kModShift;
  if (code & 8) event.modifiers |= kModAlt;
  if (code & 16) event.modifiers |= kModCtrl;
  event.column = std::max(p[1], 1);
  event.row = std::max(p[2], 1);
  if (code & 64) {
    // Wheel: a press of buttons 4/5, no release. Reported so it is swallowed cleanly.
    if (final == 'm') return {Status::Swallow, length, 0};
    event.kind = EventKind::MousePress;
    event.button = 4 + (code & 1);
    return {Status::Event, length, 0};
  }
  static constexpr std::array<int, 4> kButtons = {1, 3, 2, 0};
  event.button = kButtons[code & 3];
  if (code & 32) {
    event.kind = EventKind::MouseMove;
  } else {
    event.kind = final == 'M' ? EventKind::MousePress : EventKind::MouseRelease;
  }
  return {Status::Event, length, 0};
}

Step DispatchCsi(std::string_view b, char prefix, const CsiFields& fields, char final,
                 std::size_t length, std::uint8_t extra, Context& ctx, InputEvent& event) {
  std::vector<int> p;
  p.reserve(fields.size());
  for (const std::vector<int>& field : fields) p.push_back(field.front());
  auto param = [&p](std::size_t i) { return i < p.size() ? p[i] : 0; };
  if (prefix == '<') {
    if (final == 'M' || final == 'm') return MouseEvent(p, final, length, event);
    return {Status::Swallow, length, 0};
  }
  if (prefix == '?' && final == 'u') {
    // The answer to the kitty keyboard query: the flags in force.
    ctx.keyboardReply = param(0);
    return {Status::Swallow, length, 0};
  }
  if (prefix != 0) return {Status::Swallow, length, 0};  // replies to queries we never send
  if (final == 'u') {
    // CSI code ; m u: the kitty keyboard protocol, and the fixterms form before it.
    std::vector<InputEvent> events;
    AppendKittyKeyEvents(fields, extra, events);
    if (events.empty()) return {Status::Swallow, length, 0};
    event = events.back();
    events.pop_back();
    for (InputEvent& e : events) ctx.more.push_back(std::move(e));
    return {Status::Event, length, 0};
  }
  // A key's release in the kitty protocol's other forms (CSI 1;1:3A, CSI 15;1:3~).
  if (KittyEventType(fields) == kKittyRelease) return {Status::Swallow, length, 0};
  if (final == 'M' && p.empty()) {
    // X10 mouse from terminals without SGR reports: three raw bytes follow, each 32 + value.
    if (b.size() < length + 3) {
      return ctx.timedOut ? Step{Status::Swallow, b.size(), 0}
                          : Step{Status::Incomplete, 0, kSequenceTimeoutMs};
    }
    auto value = [&b, length](std::size_t i) {
      return std::max(static_cast<int>(static_cast<std::uint8_t>(b[length + i])) - 32, 0);
    };
    int code = value(0);
    std::vector<int> sgr = {code, value(1), value(2)};
    if ((code & 3) == 3 && (code & (32 | 64)) == 0) {
      // X10 does not say which button was released: take the left one.
      sgr[0] = code & ~3;
      return MouseEvent(sgr, 'm', length + 3, event);
    }
    return MouseEvent(sgr, 'M', length + 3, event);
  }
  if (final == '~' || final == '^' || final == '@' || final == '$') {
    int number = param(0);
    std::uint8_t mods = ModifierParameter(param(1)) | extra;
    if (final == '^') mods |= kModCtrl;
    if (final == '@') mods |= kModCtrl | kModShift;
    if (final == '$') mods |= kModShift;
    if (number == 200 && final == '~') return ParsePaste(b, length, ctx, event);
    if (number == 27 && final == '~') {
      // modifyOtherKeys: CSI 27 ; m ; code ~
      auto code = static_cast<char32_t>(param(2));
      return Deliver(CharacterEvent(code, ModifierParameter(param(1)) | extra, event), length);
    }
    for (const TildeKey& k : kTildeKeys) {
      if (k.number == number && k.key != 0) {
        event = KeyEvent(k.key, mods | k.modifiers);
        return {Status::Event, length, 0};
      }
    }
    return {Status::Swallow, length, 0};
  }
  for (const FinalKey& k : kFinalKeys) {
    if (k.final == final && k.key != 0) {
      std::uint8_t mods = (p.size() >= 2 ? ModifierParameter(p[1]) : 0) | extra | k.modifiers;
      event = KeyEvent(k.key, mods);
      return {Status::Event, length, 0};
    }
  }
  return {Status::Swallow, length, 0};
}

// The caller has read ESC [ (and an optional extra ESC for Alt): start is the first byte
// after the "[".
Step ParseCsi(std::string_view b, std::size_t start, std::uint8_t extra, Context& ctx,
              InputEvent& event) {
  std::size_t i = start;
  if (i >= b.size()) {
    if (!ctx.timedOut) return {Status::Incomplete, 0, kSequenceTimeoutMs};
    // Nothing followed: Alt+[ typed with metaSendsEscape.
    if (extra == 0) return Deliver(CharacterEvent('[', kModAlt, event), i);
    return {Status::Swallow, i, 0};
  }
  if (b[i] == '[') {
    // Linux console: F1-F5 as CSI [ A..E.
    if (i + 1 >= b.size()) {
      return ctx.timedOut ? Step{Status::Swallow, b.size(), 0}
                          : Step{Status::Incomplete, 0, kSequenceTimeoutMs};
    }
    char f = b[i + 1];
    if (f >= 'A' && f <= 'E') {
      event = KeyEvent(keys::FunctionKey(f - 'A' + 1), extra);
      return {Status::Event, i + 2, 0};
    }
    return {Status::Swallow, (f >= 0x20 && f < 0x7f) ? i + 2 : i + 1, 0};
  }
  char prefix = 0;
  if (b[i] == '<' || b[i] == '=' || b[i] == '>' || b[i] == '?') prefix = b[i++];
  CsiFields fields;
  int value = 0;
  bool any = false;
  bool intermediate = false;
  // Numbers are collected into fields (";") and their sub-values (":").
  auto store = [&fields, &value](bool newField) {
    if (newField || fields.empty()) {
      fields.push_back({value});
    } else {
      fields.back().push_back(value);
    }
    value = 0;
  };
  bool nextIsField = true;
  for (; i < b.size(); ++i) {
    auto c = static_cast<unsigned char>(b[i]);
    if (c >= '0' && c <= '9') {
      value = std::min(value * 10 + (c - '0'), 100000);
      any = true;
    } else if (c == ';' || c == ':') {
      store(nextIsField);
      nextIsField = c == ';';
      any = true;
    } else if (c == '$' && prefix == 0 && !intermediate && fields.empty()) {
      break;  // rxvt's Shift+key final
    } else if (c >= 0x20 && c <= 0x2F) {
      intermediate = true;
    } else if (c >= 0x40 && c <= 0x7E) {
      break;
    } else {
      // Not part of a sequence: drop what was read, keep this byte for itself.
      return {Status::Swallow, i, 0};
    }
    if (i - start > kMaxSequence) return {Status::Swallow, i + 1, 0};
  }
  if (i >= b.size()) {
    return ctx.timedOut ? Step{Status::Swallow, b.size(), 0}
                        : Step{Status::Incomplete, 0, kSequenceTimeoutMs};
  }
  if (any) store(nextIsField);
  if (intermediate) return {Status::Swallow, i + 1, 0};
  return DispatchCsi(b, prefix, fields, b[i], i + 1, extra, ctx, event);
}

// The caller has read ESC O: start is the first byte after the "O".
Step ParseSs3(std::string_view b, std::size_t start, std::uint8_t extra, Context& ctx,
              InputEvent& event) {
  std::size_t i = start;
  int modifier = 0;
  while (i < b.size() && b[i] >= '0' && b[i] <= '9' && i - start < 3) {
    modifier = modifier * 10 + (b[i] - '0');
    ++i;
  }
  if (i >= b.size()) {
    if (!ctx.timedOut) return {Status::Incomplete, 0, kSequenceTimeoutMs};
    if (i == start && extra == 0) return Deliver(CharacterEvent('O', kModAlt, event), i);
    return {Status::Swallow, i, 0};
  }
  char final = b[i];
  std::uint8_t mods = ModifierParameter(modifier) | extra;
  if (char kp = KeypadChar(final); kp != 0) {
    event = kp == '\r' ? KeyEvent(keys::kEnter, mods) : KeyEvent(kp, mods & ~kModShift);
    return {Status::Event, i + 1, 0};
  }
  if (final >= 'a' && final <= 'd') mods |= kModCtrl;  // rxvt Ctrl+arrows
  char upper = (final >= 'a' && final <= 'd') ? static_cast<char>(final - 32) : final;
  for (const FinalKey& k : kFinalKeys) {
    if (k.final == upper && k.key != 0 && upper != 'Z') {
      event = KeyEvent(k.key, mods);
      return {Status::Event, i + 1, 0};
    }
  }
  auto c = static_cast<unsigned char>(final);
  return {Status::Swallow, (c >= 0x20 && c < 0x7f) ? i + 1 : i, 0};
}

// The keys whose Alt form means something after an Esc prefix: the keypad's cursor and
// editing keys (Alt + keypad characters; rxvt sends Alt with a key as Esc and the key's
// sequence).
bool KeypadCursorKey(std::int16_t key) {
  switch (key) {
    case keys::kInsert:
    case keys::kEnd:
    case keys::kDown:
    case keys::kPgDn:
    case keys::kLeft:
    case keys::kKeypadCentre:
    case keys::kRight:
    case keys::kHome:
    case keys::kUp:
    case keys::kPgUp:
      return true;
    default:
      return false;
  }
}

// ESC P: the answer to the cursor style request, DCS digit $ r Ps SP q ST (xterm, kitty), or
// Alt+P when the bytes after it are not one.
Step ParseDcs(std::string_view b, Context& ctx, InputEvent& event) {
  constexpr std::string_view kAnswer = "$r";
  bool digit = b.size() > 2 && b[2] >= '0' && b[2] <= '9';
  std::string_view marker = b.substr(std::min<std::size_t>(b.size(), 3), kAnswer.size());
  bool answer = digit && marker == kAnswer.substr(0, marker.size());
  if (answer && marker.size() < kAnswer.size()) {
    if (!ctx.timedOut) return {Status::Incomplete, 0, kSequenceTimeoutMs};
    answer = false;
  }
  if (b.size() == 2 && !ctx.timedOut) return {Status::Incomplete, 0, ctx.options.escDelayMs};
  if (!answer) return ParseCharacter(b, 1, ctx, kModAlt, event);
  constexpr std::size_t kBody = 5;
  std::size_t end = b.find("\x1b\\", kBody);
  if (end == std::string_view::npos || end - kBody > kMaxSequence) {
    if (end == std::string_view::npos && b.size() - kBody <= kMaxSequence && !ctx.timedOut) {
      return {Status::Incomplete, 0, kSequenceTimeoutMs};
    }
    return {Status::Swallow, std::min(b.size(), kBody + kMaxSequence), 0};
  }
  std::string_view body = b.substr(kBody, end - kBody);
  int style = 0;
  auto [rest, ec] = std::from_chars(body.data(), body.data() + body.size(), style);
  if (ec == std::errc() && std::string_view(rest, body.data() + body.size() - rest) == " q") {
    ctx.cursorStyleReply = style;
  }
  return {Status::Swallow, end + 2, 0};
}

Step ParseOne(std::string_view b, Context& ctx, InputEvent& event) {
  int escDelayMs = ctx.options.escDelayMs;
  if (b[0] != '\x1b') return ParseCharacter(b, 0, ctx, 0, event);
  if (b.size() == 1) {
    if (!ctx.timedOut) return {Status::Incomplete, 0, escDelayMs};
    event = KeyEvent(keys::kEsc, 0);
    return {Status::Event, 1, 0};
  }
  if (b[1] == '[') return ParseCsi(b, 2, 0, ctx, event);
  if (b[1] == 'O') return ParseSs3(b, 2, 0, ctx, event);
  if (b[1] == 'P') return ParseDcs(b, ctx, event);
  if (b[1] == '\x1b') {
    if (b.size() == 2 && !ctx.timedOut) return {Status::Incomplete, 0, escDelayMs};
    if (b.size() > 2 && (b[2] == '[' || b[2] == 'O')) {
      // ESC ESC [ ... is Alt with a keypad key from terminals that prefix whole sequences.
      // Anything else (a function key, a click, a paste) is Esc and then itself: the program
      // has no Alt + function key, and GNU screen holds a lone Esc back until the next key
      // and sends both together.
      Step step =
          b[2] == '[' ? ParseCsi(b, 3, kModAlt, ctx, event) : ParseSs3(b, 3, kModAlt, ctx, event);
      bool altKey = step.status == Status::Event && event.kind == EventKind::Key &&
                    KeypadCursorKey(event.key);
      if (step.status == Status::Incomplete || altKey) return step;
      ctx.more.clear();  // decoded again after the Esc
      event = KeyEvent(keys::kEsc, 0);
      return {Status::Event, 1, 0};
    }
    // Otherwise two Esc presses that arrived together (a quick double Esc, a slow link):
    // deliver the first; the second is decoded on its own. Alt+Esc means nothing here.
    event = KeyEvent(keys::kEsc, 0);
    return {Status::Event, 1, 0};
  }
  // ESC + character: Alt held (metaSendsEscape, tmux).
  return ParseCharacter(b, 1, ctx, kModAlt, event);
}

}  // namespace

int EscDelayMilliseconds(const Environment& env) {
  std::string text = env.Get("ESCDELAY");
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 0) {
    // Over ssh the bytes of one key may arrive some way apart.
    const bool remote = !env.Get("SSH_CONNECTION").empty() || !env.Get("SSH_TTY").empty();
    return remote ? kRemoteEscDelayMs : kDefaultEscDelayMs;
  }
  return std::min(value, 5000);
}

KeyDecoder::KeyDecoder(int escDelayMs) : KeyDecoder(KeyDecoderOptions{escDelayMs}) {}

KeyDecoder::KeyDecoder(const KeyDecoderOptions& options) : options_(options) {
  options_.escDelayMs = std::clamp(options.escDelayMs, 0, 5000);
}

void KeyDecoder::Decode(bool timedOut) {
  std::size_t used = 0;
  pendingWaitMs_ = -1;
  Context ctx{options_, timedOut, {}, -1, -1};
  while (used < buffer_.size()) {
    InputEvent event;
    Step step = ParseOne(std::string_view(buffer_).substr(used), ctx, event);
    if (step.status == Status::Incomplete) {
      pendingWaitMs_ = step.waitMs;
      break;
    }
    for (InputEvent& more : ctx.more) ready_.push_back(std::move(more));
    ctx.more.clear();
    if (step.status == Status::Event) ready_.push_back(std::move(event));
    used += std::max<std::size_t>(step.length, 1);
  }
  buffer_.erase(0, used);
  if (ctx.keyboardReply >= 0) keyboardReply_ = ctx.keyboardReply;
  if (ctx.cursorStyleReply >= 0) cursorStyleReply_ = ctx.cursorStyleReply;
}

void KeyDecoder::Feed(std::string_view bytes, std::int64_t nowMs) {
  // Input that waited past its deadline is decided before newer bytes can join it.
  if (!buffer_.empty() && nowMs - lastInputMs_ >= pendingWaitMs_) Decode(true);
  buffer_.append(bytes);
  lastInputMs_ = nowMs;
  Decode(false);
}

bool KeyDecoder::Next(InputEvent& event, std::int64_t nowMs) {
  if (ready_.empty() && !buffer_.empty() && nowMs - lastInputMs_ >= pendingWaitMs_) {
    Decode(true);
  }
  if (ready_.empty()) return false;
  event = std::move(ready_.front());
  ready_.pop_front();
  return true;
}

int KeyDecoder::MillisecondsUntilDeadline(std::int64_t nowMs) const {
  if (buffer_.empty()) return -1;
  std::int64_t left = lastInputMs_ + pendingWaitMs_ - nowMs;
  return static_cast<int>(std::clamp<std::int64_t>(left, 0, kPasteTimeoutMs));
}

int KeyDecoder::TakeKeyboardFlagsReply() {
  return std::exchange(keyboardReply_, -1);
}

int KeyDecoder::TakeCursorStyleReply() {
  return std::exchange(cursorStyleReply_, -1);
}

std::vector<InputEvent> DecodeAll(std::string_view bytes, const KeyDecoderOptions& options) {
  KeyDecoder decoder(options);
  decoder.Feed(bytes, 0);
  std::vector<InputEvent> events;
  InputEvent event;
  while (decoder.Next(event, 1'000'000)) events.push_back(event);
  return events;
}

}  // namespace zt
