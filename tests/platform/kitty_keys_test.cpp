// The kitty keyboard protocol's key reports decoded: press, repeat, release, modifier keys,
// keypad, text, and the answer to the query.
#include "platform/kitty_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input_events.h"
#include "platform/key_decoder.h"
#include "platform/keycodes.h"

namespace zt {
namespace {

using namespace test;

TEST(KittyKeysTest, Reports) {
  struct Case {
    const char* bytes;
    std::vector<InputEvent> events;
  };
  const Case cases[] = {
      // Text keys: the text is the character; repeats are presses; releases are nothing.
      {"\x1b[97;;97u", {Key('a')}},
      {"\x1b[97;2;65u", {Key('A')}},
      {"\x1b[97;1:1;97u", {Key('a')}},
      {"\x1b[97;1:2;97u", {Key('a')}},
      {"\x1b[97;1:3u", {}},
      {"\x1b[231;;231u", {Key(0x87)}},  // ç from a national keyboard
      {"\x1b[0;;97:98u", {Key('a'), Key('b')}},
      {"\x1b[97;129;97u", {Key('a')}},  // NumLock's bit means nothing
      // With alternate keys asked for: text where kitty sends it (ASCII), else with Shift
      // the shifted key. Shift+M, é and Shift+Ç as kitty 0.26 sends them.
      {"\x1b[109:77;2;77u", {Key('M')}},
      {"\x1b[233;u", {Key(0x82)}},
      {"\x1b[231:199;2u", {Key(0x80)}},
      {"\x1b[231:199;2:2u", {Key(0x80)}},
      {"\x1b[231:199;2:3u", {}},
      {"\x1b[49:33;2u", {Key('!')}},
      {"\x1b[120:88;4u", {Key(keys::kAltX, A | S)}},  // Alt+Shift+x stays Alt+X
      // Keys with Alt or Ctrl carry no text.
      {"\x1b[120;3u", {Key(keys::kAltX, A)}},
      {"\x1b[99;3u", {Key(keys::kAltC, A)}},
      {"\x1b[120;4u", {Key(keys::kAltX, A | S)}},
      {"\x1b[120;3:3u", {}},
      {"\x1b[99;5u", {Key(3, C)}},
      {"\x1b[120;33u", {Key(keys::kAltX, A)}},  // Meta
      // Keys without text.
      {"\x1b[13u", {Key(keys::kEnter)}},
      {"\x1b[27u", {Key(keys::kEsc)}},
      {"\x1b[127u", {Key(keys::kBackspace)}},
      {"\x1b[9u", {Key(keys::kTab)}},
      {"\x1b[9;2u", {Key(keys::kShiftTab, S)}},
      {"\x1b[1;1:1A", {Key(keys::kUp)}},
      {"\x1b[1;1:2A", {Key(keys::kUp)}},
      {"\x1b[1;1:3A", {}},
      {"\x1b[1;5:3H", {}},
      {"\x1b[15;1:3~", {}},
      {"\x1b[15;5~", {Key(keys::FunctionKey(5), C)}},
      {"\x1b[57427~", {Key(keys::kKeypadCentre)}},
      // Modifier keys on their own: what is held afterwards.
      {"\x1b[57443;3u", {Held(A)}},
      {"\x1b[57443;1:3u", {Held(0)}},
      {"\x1b[57443;3:3u", {Held(0)}},
      {"\x1b[57449;3u", {Held(A)}},  // right Alt
      {"\x1b[57441;2u", {Held(S)}},
      {"\x1b[57441;4:3u", {Held(A)}},  // Shift let go, Alt still held
      {"\x1b[57358u", {}},             // Caps Lock
      {"\x1b[57360;129:3u", {}},       // Num Lock
      {"\x1b[57376u", {}},             // F13
      // Keypad: digits with text when NumLock is on; with Alt, the keys the console's
      // keypad gives (KP_1 is End), whatever NumLock says.
      {"\x1b[57406;129;55u", {Key('7')}},
      {"\x1b[57400;3u", {Key(keys::kEnd, A)}},
      {"\x1b[57400;131u", {Key(keys::kEnd, A)}},
      {"\x1b[57424;3u", {Key(keys::kEnd, A)}},
      {"\x1b[57399;3u", {Key(keys::kInsert, A)}},
      {"\x1b[57404;3u", {Key(keys::kKeypadCentre, A)}},
      {"\x1b[57414u", {Key(keys::kEnter)}},
      {"\x1b[57413;129;43u", {Key('+')}},
      {"\x1b[57413;5u", {Key('+', C)}},
      {"\x1b[57423u", {Key(keys::kHome)}},
      // The answer to the query is no key.
      {"\x1b[?27ua", {Key('a')}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeAll(c.bytes), c.events) << c.bytes + 1;
  }
}

TEST(KittyKeysTest, QueryAnswerAndGarbledOnes) {
  struct Case {
    const char* bytes;
    int reply;
    std::vector<InputEvent> events;
  };
  const Case cases[] = {
      {"\x1b[?27u", 27, {}},
      {"\x1b[?0u", 0, {}},
      {"\x1b[?u", 0, {}},
      {"\x1b[?1;2u", 1, {}},
      {"\x1b[?1c", -1, {}},             // device attributes: no answer to this query
      {"\x1b[?x", -1, {}},              // garbled: swallowed
      {"\x1b[?12", -1, {}},             // cut off: swallowed once its wait is over
      {"\x1b[?\x03", -1, {Key(3, C)}},  // broken off by a key: the key stays
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    decoder.Feed(c.bytes, 0);
    std::vector<InputEvent> events;
    InputEvent event;
    while (decoder.Next(event, 10'000)) events.push_back(event);
    EXPECT_EQ(events, c.events) << c.bytes + 1;
    EXPECT_EQ(decoder.TakeKeyboardFlagsReply(), c.reply) << c.bytes + 1;
    EXPECT_EQ(decoder.TakeKeyboardFlagsReply(), -1);  // once
  }
}

}  // namespace
}  // namespace zt
