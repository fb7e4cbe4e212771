/*
 * Converts between code page 850 text and what a terminal sends and receives in its charset, going
 * through each character's Unicode value. Output tries the charset's own byte first (CharsetByte),
 * then, for CellEncoder only, a DEC line-drawing letter, then AsciiFallback. Input reads complete
 * UTF-8 sequences first and single bytes by charset otherwise. CellEncoder keeps the shift state
 * between Append calls, so one encoder has to see one terminal's output in order.
 */
#include "platform/charset_codec.h"

#include <array>

#include "platform/codepage.h"

namespace zt {

namespace {

// AsciiFallback for every code page 850 byte: the glyphs of the control codes (the
// markers are "<" and ">"), ASCII itself, and the high half with accents dropped.
constexpr std::string_view kLowFallback = " oo******oo*****><|!PS-|^v><L-^v";
constexpr std::string_view kHighFallback =
    "CueaaaaceeeiiiAAEaAooouuyOUoLOxfaiounNao?R-?\?!<>###|+AAAC+|++cY+++++-+aA+++++-+*"
    "dDEEEEIII++##|I#OsOOoOupPUUUyY-'-+_?PS/,o\".132# ";
// Each string must cover exactly the bytes it is indexed by: 0-31 and 128-255.
static_assert(kLowFallback.size() == 32);
static_assert(kHighFallback.size() == 128);

// The characters ISO-8859-15 puts where ISO-8859-1 has others, by byte.
struct Latin9Change {
  std::uint8_t byte;
  char32_t latin9;
};
constexpr std::array<Latin9Change, 8> kLatin9 = {{
    {0xA4, U'\u20AC'},  // euro sign (Latin-1: currency sign)
    {0xA6, U'\u0160'},
    {0xA8, U'\u0161'},
    {0xB4, U'\u017D'},
    {0xB8, U'\u017E'},
    {0xBC, U'\u0152'},
    {0xBD, U'\u0153'},
    {0xBE, U'\u0178'},
}};

// The terminal's byte for a character (printable, 32 and above), or -1 when its charset
// has none.
int CharsetByte(char32_t cp, TerminalCharset charset) {
  if (cp >= 0x20 && cp < 0x7F) return static_cast<int>(cp);
  if (charset == TerminalCharset::Ascii || charset == TerminalCharset::Utf8) return -1;
  if (charset == TerminalCharset::Latin9) {
    for (const Latin9Change& change : kLatin9) {
      if (change.latin9 == cp) return change.byte;
      // Example: under Latin9, U+20AC gives byte 0xA4, while U+00A4 itself gives -1, because 0xA4
      // holds the euro there.
      if (change.byte == cp) return -1;  // replaced in ISO-8859-15
    }
  }
  // Example: U+00E9 is byte 0xE9 in Latin-1 and Latin-9; box lines (U+2500 and up) and characters
  // 0x80-0x9F give -1.
  return cp >= 0xA0 && cp <= 0xFF ? static_cast<int>(cp) : -1;
}

// The DEC special graphics character for a line or shade (double lines become single
// ones), or 0.
char DecGraphic(char32_t cp) {
  switch (cp) {
    case U'\u2500':
    case U'\u2550':
      return 'q';
    case U'\u2502':
    case U'\u2551':
      return 'x';
    case U'\u250C':
    case U'\u2554':
      return 'l';
    case U'\u2510':
    case U'\u2557':
      return 'k';
    case U'\u2514':
    case U'\u255A':
      return 'm';
    case U'\u2518':
    case U'\u255D':
      return 'j';
    case U'\u251C':
    case U'\u2560':
      return 't';
    case U'\u2524':
    case U'\u2563':
      return 'u';
    case U'\u252C':
    case U'\u2566':
      return 'w';
    case U'\u2534':
    case U'\u2569':
      return 'v';
    case U'\u253C':
    case U'\u256C':
      return 'n';
    case U'\u2591':
    case U'\u2592':
    case U'\u2593':
      return 'a';
    default:
      return 0;
  }
}

}  // namespace

char AsciiFallback(std::uint8_t cp850) {
  if (cp850 < 32) return kLowFallback[cp850];
  if (cp850 == 127) return '*';
  if (cp850 < 128) return static_cast<char>(cp850);
  return kHighFallback[cp850 - 128];
}

char32_t DecodeByte(std::uint8_t byte, TerminalCharset charset) {
  if (charset == TerminalCharset::Latin9) {
    for (const Latin9Change& change : kLatin9) {
      if (change.byte == byte) return change.latin9;
    }
  }
  return byte;
}

std::size_t CompleteUtf8Sequence(std::string_view bytes, char32_t& cp) {
  if (bytes.empty()) return 0;
  auto lead = static_cast<std::uint8_t>(bytes[0]);
  // The lead byte's top bits give the length: 110xxxxx two bytes, 1110xxxx three, 11110xxx four;
  // continuation bytes and 0xF8 and above give 0.
  std::size_t length = (lead & 0xE0) == 0xC0   ? 2
                       : (lead & 0xF0) == 0xE0 ? 3
                       : (lead & 0xF8) == 0xF0 ? 4
                                               : 0;
  if (length == 0 || bytes.size() < length) return 0;
  // 0x7F >> length keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
  // four.
  char32_t value = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    auto next = static_cast<std::uint8_t>(bytes[k]);
    if ((next & 0xC0) != 0x80) return 0;
    value = (value << 6) | (next & 0x3F);
  }
  static constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  // Example: C0 80 decodes to 0, below 0x80, and is rejected as overlong; F4 90 80 80 decodes to
  // 0x110000, past Unicode's range.
  if (value < kSmallest[length] || value > 0x10FFFF) return 0;  // overlong or out of range
  cp = value;
  return length;
}

std::string EncodeText(std::string_view cp850Text, TerminalCharset charset) {
  if (charset == TerminalCharset::Utf8) return Cp850ToUtf8(cp850Text);
  std::string out;
  out.reserve(cp850Text.size());
  for (char c : cp850Text) {
    auto byte = static_cast<std::uint8_t>(c);
    if (byte < 128) {
      out += c;
      continue;
    }
    int encoded = CharsetByte(Cp850ToUnicode(byte), charset);
    out += encoded >= 0 ? static_cast<char>(encoded) : AsciiFallback(byte);
  }
  return out;
}

std::string DecodeText(std::string_view bytes, TerminalCharset charset) {
  if (charset == TerminalCharset::Utf8) return Utf8ToCp850(bytes);
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    auto byte = static_cast<std::uint8_t>(bytes[i]);
    char32_t cp = byte;
    // Example under Latin1: C3 A9 is one UTF-8 sequence giving U+00E9, while a lone E9 followed by
    // ASCII opens no complete sequence and is read as the single byte U+00E9.
    std::size_t length = byte < 0x80 ? 1 : CompleteUtf8Sequence(bytes.substr(i), cp);
    if (length == 0) {
      cp = DecodeByte(byte, charset);
      length = 1;
    }
    i += length;
    std::uint8_t converted = UnicodeToCp850(cp);
    // UnicodeToCp850 also answers 0 for "no byte", so 0 is kept only for an actual NUL; every
    // other miss becomes "?".
    out += (converted != 0 || cp == 0) ? static_cast<char>(converted) : '?';
  }
  return out;
}

CellEncoder::CellEncoder(TerminalCharset charset, bool decLineDrawing)
    : charset_(charset), dec_(decLineDrawing && charset != TerminalCharset::Utf8) {}

void CellEncoder::ShiftIn(std::string& out) {
  // Unknown is treated as possibly shifted, so SI is sent until the state is known again.
  if (dec_ && shift_ != Shift::Normal) {
    out += '\x0f';
    shift_ = Shift::Normal;
  }
}

void CellEncoder::AppendOther(std::string& out, std::uint8_t cp850) {
  char32_t cp = Cp850ToUnicode(cp850);
  if (charset_ == TerminalCharset::Utf8) {
    AppendUtf8(out, cp);
    return;
  }
  int byte = CharsetByte(cp, charset_);
  if (byte < 0 && dec_) {
    if (char graphic = DecGraphic(cp); graphic != 0) {
      // SO is sent only when switching, so a run of line cells costs one SO.
      if (shift_ != Shift::Graphics) {
        out += '\x0e';
        shift_ = Shift::Graphics;
      }
      out += graphic;
      return;
    }
  }
  // Every character not drawn with DEC graphics shifts back to the normal set first, so the
  // terminal reads its byte there.
  ShiftIn(out);
  out += byte >= 0 ? static_cast<char>(byte) : AsciiFallback(cp850);
}

std::string_view CellEncoder::EnterSequence() const {
  return dec_ ? "\x1b)0" : "";
}

std::string_view CellEncoder::LeaveSequence() const {
  // SI comes first, so the terminal is left in its normal set even when lines were shifted in.
  return dec_ ? "\x0f\x1b)B" : "";
}

}  // namespace zt
