#pragma once
// Turns the bytes a terminal sends (xterm, VT220, rxvt, Linux console, tmux) into the
// console's input events. Pure: the caller hands in the bytes with the time they were read,
// and asks for events with the current time, so a lone Esc and a sequence split across
// reads are decided by elapsed time alone and can be tested without sleeping.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/environment.h"
#include "platform/terminal_charset.h"

namespace zt {

// How long a lone ESC waits for a following byte before it counts as the Esc key: on a
// local terminal, and over ssh (SSH_CONNECTION or SSH_TTY set).
constexpr int kDefaultEscDelayMs = 25;
constexpr int kRemoteEscDelayMs = 100;
// How long an unfinished sequence (after ESC [, ESC O or inside a UTF-8 character) waits
// for its rest: longer than the Esc delay, because a slow link may split it.
constexpr int kSequenceTimeoutMs = 300;
// How long an unterminated bracketed paste waits for its end marker before the text
// received so far is delivered.
constexpr int kPasteTimeoutMs = 2000;

// ESCDELAY in milliseconds (as curses reads it), capped at 5000; when it is unset or not a
// number, kRemoteEscDelayMs over ssh and kDefaultEscDelayMs otherwise.
int EscDelayMilliseconds(const Environment& env);

struct KeyDecoderOptions {
  int escDelayMs = kDefaultEscDelayMs;
  // What bytes above 127 mean: UTF-8, or one character each in an 8-bit charset (where a
  // complete UTF-8 sequence is still read as UTF-8).
  TerminalCharset charset = TerminalCharset::Utf8;
  // Read the eight-bit forms of the Alt letters the program uses (xterm's default Alt
  // sets the top bit: Alt+x types "ø") as those Alt keys: ø x, ã c, å e, æ f, and their
  // capitals. For terminals whose Alt could not be switched to send Esc prefixes.
  bool eightBitAlt = false;
};

class KeyDecoder {
 public:
  explicit KeyDecoder(int escDelayMs = kDefaultEscDelayMs);
  explicit KeyDecoder(const KeyDecoderOptions& options);

  // Bytes read from the terminal at nowMs (any monotonic millisecond clock).
  void Feed(std::string_view bytes, std::int64_t nowMs);
  // The next decoded event, if any. Unfinished input whose wait has run out by nowMs is
  // decided first (a lone ESC becomes Esc).
  bool Next(InputEvent& event, std::int64_t nowMs);
  // Milliseconds from nowMs until unfinished input must be decided (0 when overdue), or -1
  // when nothing is unfinished: how long a caller may sleep before calling Next again.
  int MillisecondsUntilDeadline(std::int64_t nowMs) const;
  // True when Next would deliver an event without any deadline passing.
  bool HasEvent() const { return !ready_.empty(); }
  // Bytes held back because they may be the start of a longer sequence.
  std::size_t PendingBytes() const { return buffer_.size(); }
  // The flags of the terminal's latest answer to the kitty keyboard query (CSI ? flags u),
  // once; -1 when none came since the last call.
  int TakeKeyboardFlagsReply();
  // The cursor style of the terminal's latest answer to the DECRQSS request for it (the
  // DECSCUSR number), once; -1 when none came since the last call.
  int TakeCursorStyleReply();

 private:
  void Decode(bool timedOut);

  KeyDecoderOptions options_;
  int keyboardReply_ = -1;
  int cursorStyleReply_ = -1;
  std::string buffer_;
  std::int64_t lastInputMs_ = 0;
  int pendingWaitMs_ = -1;  // wait that applies to buffer_, -1 when it is empty
  std::deque<InputEvent> ready_;
};

// Decodes a complete byte string, deciding any unfinished tail as timed out. For tests and
// tools.
std::vector<InputEvent> DecodeAll(std::string_view bytes, const KeyDecoderOptions& options = {});

}  // namespace zt
