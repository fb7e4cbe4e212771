// Key decoder, with time as an input. Input: the terminal's bytes, then (taken from the end
// by FuzzedDataProvider) the Esc delay and up to 12 pieces, each a length, a pause before
// the next piece and whether events are taken in between. Properties:
//   - with every pause shorter than the shortest wait (the Esc delay, the sequence wait),
//     the pieces decode to exactly the events of the bytes in one piece;
//   - with any pauses, the events are those of the runs of bytes between the moments where
//     MillisecondsUntilDeadline said the wait was over, each decoded in one piece: the
//     deadline the decoder reports is the one it acts on;
//   - right after bytes arrive the deadline is one of the decoder's waits, or -1 with
//     nothing held back; taking events at a moment before the deadline yields only the
//     events already decided;
//   - no event of a kind or value the decoder cannot mean (resize, key code 0, stray
//     modifier bits, a mouse position off the first row or column, an empty paste, a
//     modifier key's event carrying a key);
//   - what is held back is at most one unfinished sequence (or an unfinished paste).
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/key_decoder.h"
#include "support/fuzz_support.h"

namespace {

using zt::EventKind;
using zt::InputEvent;
using zt::KeyDecoder;

constexpr std::size_t kLongestSequence = 80;  // CSI sequences are cut at 64 bytes
constexpr std::int64_t kStart = 1'000'000;

struct Piece {
  std::size_t length;
  int pause;
  bool drain;
};

void CheckEvent(const InputEvent& e) {
  FUZZ_CHECK((e.modifiers & ~(zt::kModShift | zt::kModAlt | zt::kModCtrl)) == 0);
  switch (e.kind) {
    case EventKind::Key:
      FUZZ_CHECK(e.key != 0);
      FUZZ_CHECK((e.key >= 1 && e.key <= 255) || (e.key & 0xFF) == 0);
      FUZZ_CHECK(e.button == 0 && e.row == 0 && e.column == 0 && e.text.empty());
      break;
    case EventKind::MousePress:
    case EventKind::MouseRelease:
    case EventKind::MouseMove:
      FUZZ_CHECK(e.key == 0 && e.text.empty());
      FUZZ_CHECK(e.button >= 0 && e.button <= 5);
      FUZZ_CHECK(e.row >= 1 && e.column >= 1);
      break;
    case EventKind::Paste:
      FUZZ_CHECK(e.key == 0 && !e.text.empty());
      break;
    case EventKind::Modifiers:  // a modifier key on its own (kitty's reports)
      FUZZ_CHECK(e.key == 0 && e.button == 0 && e.row == 0 && e.column == 0 && e.text.empty());
      break;
    default:
      FUZZ_CHECK(!"an event kind the decoder never makes");
  }
}

void CheckHeldBack(const KeyDecoder& decoder, const std::string& fed) {
  const std::size_t pending = decoder.PendingBytes();
  FUZZ_CHECK(pending <= fed.size());
  if (pending <= kLongestSequence) return;
  // Only an unfinished paste is longer: CSI 200 ~ (any further parameters are ignored), or
  // ESC CSI 200 ~.
  std::string_view tail = std::string_view(fed).substr(fed.size() - pending);
  if (tail.rfind("\x1b\x1b", 0) == 0) tail.remove_prefix(1);
  FUZZ_CHECK(tail.rfind("\x1b[", 0) == 0);
  tail.remove_prefix(2);
  int number = 0;
  while (!tail.empty() && tail[0] >= '0' && tail[0] <= '9') {
    number = std::min(number * 10 + (tail[0] - '0'), 100000);
    tail.remove_prefix(1);
  }
  FUZZ_CHECK(number == 200 && !tail.empty() &&
             (tail[0] == '~' || tail[0] == ';' || tail[0] == ':'));
}

std::vector<InputEvent> Whole(int escDelay, std::string_view bytes) {
  KeyDecoder decoder(escDelay);
  decoder.Feed(bytes, kStart);
  std::vector<InputEvent> events;
  InputEvent event;
  while (decoder.Next(event, kStart + 10'000)) events.push_back(event);
  FUZZ_CHECK(decoder.PendingBytes() == 0);
  FUZZ_CHECK(decoder.MillisecondsUntilDeadline(kStart + 10'000) == -1);
  return events;
}

// Feeds the pieces with their pauses. events: what the decoder gave; expected: the runs of
// bytes between expired deadlines, each decoded whole.
void Run(int escDelay, std::string_view stream, const std::vector<Piece>& pieces,
         std::vector<InputEvent>& events, std::vector<InputEvent>& expected) {
  KeyDecoder decoder(escDelay);
  std::string fed;
  std::string run;
  auto closeRunIfExpired = [&](std::int64_t now) {
    if (decoder.PendingBytes() > 0 && decoder.MillisecondsUntilDeadline(now) == 0) {
      std::vector<InputEvent> whole = Whole(escDelay, run);
      expected.insert(expected.end(), whole.begin(), whole.end());
      run.clear();
    }
  };
  auto drain = [&](std::int64_t now) {
    closeRunIfExpired(now);
    const bool decides = decoder.HasEvent() || (decoder.PendingBytes() > 0 &&
                                                decoder.MillisecondsUntilDeadline(now) == 0);
    InputEvent event;
    if (!decides) {
      FUZZ_CHECK(!decoder.Next(event, now));
      return;
    }
    while (decoder.Next(event, now)) {
      CheckEvent(event);
      events.push_back(event);
    }
  };

  std::int64_t now = kStart;
  std::size_t pos = 0;
  for (const Piece& piece : pieces) {
    const std::string_view bytes = stream.substr(pos, piece.length);
    pos += bytes.size();
    closeRunIfExpired(now);
    decoder.Feed(bytes, now);
    fed.append(bytes);
    run.append(bytes);
    CheckHeldBack(decoder, fed);
    const int deadline = decoder.MillisecondsUntilDeadline(now);
    if (decoder.PendingBytes() == 0) {
      FUZZ_CHECK(deadline == -1);
    } else {
      FUZZ_CHECK(deadline == escDelay || deadline == zt::kSequenceTimeoutMs ||
                 deadline == zt::kPasteTimeoutMs);
    }
    if (piece.drain) {
      drain(now);
      drain(now + piece.pause / 2);
    }
    now += piece.pause;
  }
  drain(now + zt::kPasteTimeoutMs);
  FUZZ_CHECK(decoder.PendingBytes() == 0 && !decoder.HasEvent());
  std::vector<InputEvent> whole = Whole(escDelay, run);
  expected.insert(expected.end(), whole.begin(), whole.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const int escDelay = in.ConsumeIntegralInRange<int>(0, 1000);
  const int count = in.ConsumeIntegralInRange<int>(0, 12);
  std::vector<Piece> pieces;
  for (int i = 0; i < count; ++i) {
    Piece piece;
    piece.length = in.ConsumeIntegral<std::uint8_t>();
    piece.pause = in.ConsumeIntegralInRange<int>(0, 3000);
    piece.drain = in.ConsumeBool();
    pieces.push_back(piece);
  }
  const std::string stream = in.ConsumeRemainingBytesAsString();
  pieces.push_back({stream.size(), 0, true});  // the rest

  const std::vector<InputEvent> whole = Whole(escDelay, stream);
  for (const InputEvent& event : whole) CheckEvent(event);

  std::vector<InputEvent> events;
  std::vector<InputEvent> expected;
  Run(escDelay, stream, pieces, events, expected);
  FUZZ_CHECK(events == expected);

  const int shortest = std::min(escDelay, zt::kSequenceTimeoutMs);
  if (shortest > 0) {
    std::vector<Piece> quick = pieces;
    for (Piece& piece : quick) piece.pause %= shortest;
    events.clear();
    expected.clear();
    Run(escDelay, stream, quick, events, expected);
    FUZZ_CHECK(events == whole);
    FUZZ_CHECK(expected == whole);
  }
  return 0;
}
