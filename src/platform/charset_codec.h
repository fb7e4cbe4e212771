#pragma once
// Code page 850 to and from the terminal's character set. UTF-8 terminals get every
// character; ISO-8859-1 and -15 terminals their own bytes; anything a terminal's set lacks
// is drawn with the terminal's line-drawing set (DEC special graphics) where it is a line,
// and otherwise as the nearest ASCII character (accents dropped: "é" shows as "e").
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/terminal_charset.h"

namespace zt {

// The ASCII character that stands for a code page 850 byte where nothing closer can be
// shown: letters without their accents, "+", "-" and "|" for lines, "#" for blocks.
char AsciiFallback(std::uint8_t cp850);

// The character an 8-bit terminal means by a byte (ISO-8859-1 or -15; a C-locale terminal
// sends Latin-1 too). Bytes below 128 are themselves.
char32_t DecodeByte(std::uint8_t byte, TerminalCharset charset);

// Whole texts, for messages, the clipboard and pastes. Control characters stay as they are.
// Lines come out as "+", "-" and "|" when the charset has none.
std::string EncodeText(std::string_view cp850Text, TerminalCharset charset);
// Text from the terminal in its charset; an 8-bit charset still takes a complete UTF-8
// sequence as UTF-8 (a UTF-8 terminal under the wrong locale). Characters without a code
// page 850 byte become "?".
std::string DecodeText(std::string_view bytes, TerminalCharset charset);

// Writes cells to a terminal, keeping track of which of its two character sets is shifted
// in when lines are drawn with DEC special graphics (designated as G1, shifted in with SO
// and out with SI).
class CellEncoder {
 public:
  CellEncoder(TerminalCharset charset, bool decLineDrawing);

  // Appends what shows the code page 850 byte in one cell.
  void Append(std::string& out, std::uint8_t cp850) {
    if (AppendsAsItself(cp850)) {
      out += static_cast<char>(cp850);
    } else {
      AppendOther(out, cp850);
    }
  }
  // Whether the byte goes out as one byte of its own, nothing else sent: printable ASCII,
  // most of any screen, is itself in every charset while no line drawing is shifted in.
  bool AppendsAsItself(std::uint8_t cp850) const {
    return cp850 >= 0x20 && cp850 < 0x7F && (!dec_ || shift_ == Shift::Normal);
  }
  // Appends SI when the line-drawing set may be shifted in, before plain text is written.
  void ShiftIn(std::string& out);
  // Which set is shifted in is not known any more (the terminal was reset or handed to
  // another program and taken back): the next character says it again.
  void Forget() { shift_ = Shift::Unknown; }

  // Sent on taking the terminal: designates the line-drawing set (empty when unused).
  std::string_view EnterSequence() const;
  // Sent on giving the terminal back: normal set shifted in, G1 designated as ASCII again.
  std::string_view LeaveSequence() const;
  TerminalCharset Charset() const { return charset_; }
  bool DecLineDrawing() const { return dec_; }

 private:
  enum class Shift { Unknown, Normal, Graphics };

  void AppendOther(std::string& out, std::uint8_t cp850);

  TerminalCharset charset_;
  bool dec_;
  Shift shift_ = Shift::Unknown;
};

// A file name as code page 850 text, for messages that name it. File names are the system's
// bytes: UTF-8 on a current system, Latin-1 on an older one; each UTF-8 sequence is read
// as UTF-8 and any other byte as Latin-1, so both come out right whatever the locale.
inline std::string FileNameText(std::string_view systemBytes) {
  return DecodeText(systemBytes, TerminalCharset::Latin1);
}

// The length of the complete, valid UTF-8 sequence of two or more bytes at the start of
// bytes, with its character in cp; 0 when there is none.
std::size_t CompleteUtf8Sequence(std::string_view bytes, char32_t& cp);

}  // namespace zt
