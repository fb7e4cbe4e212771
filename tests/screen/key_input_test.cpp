#include "screen/key_input.h"

#include <gtest/gtest.h>

#include "platform/key_decoder.h"
#include "platform/keycodes.h"
#include "screen_fixture.h"

namespace zt {
namespace {

using KeyInputTest = test::ScreenTest;

struct Read {
  std::int16_t key = 0, button = 0, row = 0, column = 0;
};

Read ReadOnce(Runtime& rt) {
  Read r;
  ReadKey(rt, r.key, r.button, r.row, r.column);
  return r;
}

TEST_F(KeyInputTest, ModifiedKeyCodes) {
  struct Case {
    std::int16_t key;
    std::uint8_t modifiers;
    std::int16_t expected;
  };
  const Case cases[] = {
      {keys::kF1, kModCtrl, 24064},
      {keys::kF10, kModCtrl, 26368},
      {keys::kF11, kModCtrl, -30464},
      {keys::kF12, kModCtrl, -30208},
      {keys::kF1, kModAlt, 26624},
      {keys::kF10, kModAlt, 28928},
      {keys::kF11, kModAlt, -29952},
      {keys::kF12, kModAlt, -29696},
      {keys::kF1, kModShift, 21504},
      {keys::kF10, kModShift, 23808},
      {keys::kF11, kModShift, -30976},
      {keys::kF12, kModShift, -30720},
      {keys::kHome, kModCtrl, 30464},
      {keys::kRight, kModCtrl, 29696},
      {keys::kLeft, kModCtrl, 29440},
      {keys::kEnd, kModCtrl, keys::kEnd},
      {keys::kHome, kModShift, keys::kHome},
      {keys::kF1, kModAlt | kModCtrl | kModShift, 26624},  // Alt wins
      {keys::kF1, kModCtrl | kModShift, 24064},            // then Ctrl
      {keys::FunctionKey(5), 0, 16128},
      {keys::kAltE, kModAlt, 213},
      {keys::kAltF, kModAlt, 8448},
      {'a', 0, 'a'},
      {22, kModCtrl, 22},
  };
  for (const Case& c : cases) {
    console.PushKey(c.key, c.modifiers);
    EXPECT_EQ(ReadOnce(rt).key, c.expected) << c.key << " mods " << int(c.modifiers);
  }
}

TEST_F(KeyInputTest, RightClickReachesWaitKeyAsColumnButtonRow) {
  console.PushEvent(InputEvent{EventKind::MouseMove, 0, 0, 0, 3, 3, {}});
  console.PushMouseRelease(2, 5, 10);
  std::int16_t key = 0;
  WaitKey(rt, key);
  EXPECT_EQ(key, 2693);
  console.PushMouseRelease(1, 25, 80);
  WaitKey(rt, key);
  EXPECT_EQ(key, static_cast<std::int16_t>(80 * 256 + 64 + 25));
  EXPECT_EQ(console.ExhaustedWaits(), 0);
}

TEST_F(KeyInputTest, WaitKeySwallowsMovesAndMiddleClicks) {
  console.PushEvent(InputEvent{EventKind::MouseMove, 0, 0, 0, 3, 3, {}});
  console.PushMouseRelease(3, 4, 4);
  console.PushEvent(InputEvent{EventKind::MousePress, 0, 0, 1, 4, 4, {}});
  console.PushKey('q');
  std::int16_t key = 0;
  WaitKey(rt, key);
  EXPECT_EQ(key, 'q');
  EXPECT_EQ(console.ExhaustedWaits(), 0);
}

TEST_F(KeyInputTest, WaitKeyBlocksOnTheConsoleWhenNothingIsWaiting) {
  std::int16_t key = 0;
  WaitKey(rt, key);
  // The memory console answers a blocking wait on an empty script with Esc.
  EXPECT_EQ(key, keys::kEsc);
  EXPECT_EQ(console.ExhaustedWaits(), 1);
}

TEST_F(KeyInputTest, ReadKeyNeverBlocks) {
  Read r = ReadOnce(rt);
  EXPECT_EQ(r.key, 0);
  EXPECT_EQ(console.ExhaustedWaits(), 0);
}

InputEvent AltKey(bool held) {
  InputEvent event;
  event.kind = EventKind::Modifiers;
  event.modifiers = held ? kModAlt : 0;
  return event;
}

// Alt pressed, the keypad keys, Alt let go: as on a console that reports key releases.
TEST_F(KeyInputTest, AltKeypadComposesCharactersUntilAltIsLetGo) {
  struct Case {
    std::vector<std::int16_t> keypad;
    std::int16_t expected;
  };
  const Case cases[] = {
      {{keys::kEnd, keys::kPgDn, keys::kInsert}, 130},
      {{keys::kPgDn, keys::kInsert, keys::kInsert}, 44},
      {{keys::kHome, keys::kKeypadCentre}, 75},
      {{keys::kDown, keys::kLeft, keys::kRight, keys::kUp, keys::kPgUp}, 24689 % 256},
      {{keys::kInsert, keys::kEnd, keys::kPgDn, keys::kInsert}, 130},
  };
  for (const Case& c : cases) {
    console.PushEvent(AltKey(true));
    for (std::int16_t k : c.keypad) console.PushKey(k, kModAlt);
    console.PushEvent(AltKey(false));
    EXPECT_EQ(ReadOnce(rt).key, 0);  // Alt on its own delivers nothing
    EXPECT_EQ(ReadOnce(rt).key, c.expected);
    EXPECT_EQ(console.PendingEvents(), 0u);
  }
  EXPECT_TRUE(rt.screen.modifierKeysReported);
  // Two compositions in a row, each ended by letting Alt go.
  for (int i = 0; i < 2; ++i) {
    console.PushEvent(AltKey(true));
    for (std::int16_t k : {keys::kEnd, keys::kPgDn, keys::kInsert}) console.PushKey(k, kModAlt);
    console.PushEvent(AltKey(false));
  }
  EXPECT_EQ(ReadOnce(rt).key, 0);
  EXPECT_EQ(ReadOnce(rt).key, 130);
  EXPECT_EQ(ReadOnce(rt).key, 0);
  EXPECT_EQ(ReadOnce(rt).key, 130);
  EXPECT_EQ(console.ExhaustedWaits(), 0);
}

// What a terminal speaking the kitty keyboard protocol sends for Alt held, keypad 1, 3, 0
// (each pressed and released, NumLock on and off) and Alt let go, twice, then a key.
TEST_F(KeyInputTest, KittyReportsComposeUntilTheAltRelease) {
  std::string bytes;
  for (int i = 0; i < 2; ++i) {
    bytes += "\x1b[57443;3u";                                // Alt pressed
    bytes += "\x1b[57400;131u\x1b[57400;131:3u";             // KP_1 (NumLock on), released
    bytes += "\x1b[57422;3u\x1b[57422;3:2u\x1b[57422;3:3u";  // KP_PAGE_DOWN (3), repeat
    bytes += "\x1b[57399;3u\x1b[57399;3:3u";                 // KP_0
    bytes += "\x1b[57443;1:3u";                              // Alt let go
  }
  bytes += "\x1b[120;;120u";  // x
  for (const InputEvent& event : DecodeAll(bytes)) console.PushEvent(event);
  std::vector<std::int16_t> keys;
  for (int i = 0; i < 8 && console.PendingEvents() > 0; ++i) {
    std::int16_t key = ReadOnce(rt).key;
    if (key != 0) keys.push_back(key);
  }
  // The repeat of the 3 is a second 3: 1, 3, 3, 0 is 1330 mod 256.
  EXPECT_EQ(keys, (std::vector<std::int16_t>{1330 % 256, 1330 % 256, 'x'}));
  EXPECT_EQ(console.ExhaustedWaits(), 0);
}

// The same as kitty sends it while the operator types: each report arrives on its own, and
// a keypad key's release is input that gives no event. The composition goes on until Alt
// is let go, then the character is typed.
TEST_F(KeyInputTest, KittyReleaseReportsArrivingAloneEndNothing) {
  console.SetTypeAhead(false);
  const char* reports[] = {
      "\x1b[57443u",                         // Left Alt pressed
      "\x1b[57424;3u",   "\x1b[57424;3:3u",  // KP_End (1) pressed, released
      "\x1b[57422;3u",   "\x1b[57422;3:3u",  // KP_Page_Down (3)
      "\x1b[57425;3u",   "\x1b[57425;3:3u",  // KP_Insert (0)
      "\x1b[57443;3:3u",                     // Left Alt released
  };
  for (const char* report : reports) {
    std::vector<InputEvent> events = DecodeAll(report);
    if (events.empty()) console.PushNothing();
    for (const InputEvent& event : events) console.PushEvent(event);
  }
  std::int16_t key = 0;
  WaitKey(rt, key);
  EXPECT_EQ(key, 130);  // é
  EXPECT_EQ(console.PendingEvents(), 0u);
  EXPECT_EQ(console.ExhaustedWaits(), 0);
}

// Without Alt releases a pause, another key, or a complete code (three digits, four after
// a leading 0) ends a composition.
TEST_F(KeyInputTest, AltKeypadWithoutReleasesEndsWithTheCode) {
  struct Case {
    std::vector<std::int16_t> keypad;
    std::vector<std::int16_t> expected;
  };
  const Case cases[] = {
      {{keys::kEnd, keys::kPgDn, keys::kInsert}, {130}},
      {{keys::kPgDn, keys::kInsert, keys::kInsert}, {44}},
      {{keys::kHome, keys::kKeypadCentre}, {75}},
      {{keys::kInsert, keys::kEnd, keys::kPgDn, keys::kInsert}, {130}},
      // Alt+1,3,0 twice: two characters, not 130130 mod 256.
      {{keys::kEnd, keys::kPgDn, keys::kInsert, keys::kEnd, keys::kPgDn, keys::kInsert},
       {130, 130}},
      {{keys::kDown, keys::kLeft, keys::kRight, keys::kUp, keys::kPgUp}, {246, 89}},
  };
  for (const Case& c : cases) {
    for (std::int16_t k : c.keypad) console.PushKey(k, kModAlt);
    for (std::int16_t expected : c.expected) EXPECT_EQ(ReadOnce(rt).key, expected);
    EXPECT_EQ(console.PendingEvents(), 0u);
  }
  EXPECT_EQ(console.ExhaustedWaits(), 0);
}

TEST_F(KeyInputTest, KeyAfterAltKeypadDigitsIsDeliveredNext) {
  console.PushKey(keys::kEnd, kModAlt);
  console.PushKey(keys::kPgDn, kModAlt);
  console.PushKey(keys::kInsert, kModAlt);
  console.PushKey(keys::kF1, kModAlt);
  console.PushKey('z');
  EXPECT_EQ(ReadOnce(rt).key, 130);
  EXPECT_EQ(ReadOnce(rt).key, 26624);
  EXPECT_EQ(ReadOnce(rt).key, 'z');
  std::int16_t key = 0;
  console.PushKey(keys::kPgDn, kModAlt);
  console.PushMouseRelease(1, 2, 3);
  WaitKey(rt, key);
  EXPECT_EQ(key, 3);
  WaitKey(rt, key);
  EXPECT_EQ(key, 3 * 256 + 64 + 2);
  EXPECT_EQ(console.ExhaustedWaits(), 0);
}

TEST_F(KeyInputTest, ComposedZeroGivesWayToTheNextKey) {
  console.PushKey(keys::kInsert, kModAlt);
  console.PushKey('k');
  EXPECT_EQ(ReadOnce(rt).key, 'k');
  EXPECT_FALSE(rt.screen.heldEvent.has_value());
}

TEST_F(KeyInputTest, CalculatorResultArrivesAsTypedKeys) {
  int runs = 0;
  rt.screenHooks.runCalculator = [&](ScreenRuntime& inner) {
    ++runs;
    EXPECT_TRUE(inner.screen.calculatorOpen);
    // Alt+X inside the calculator is an ordinary key; Alt+C still opens the calendar.
    console.PushKey(keys::kAltX, kModAlt);
    console.PushKey(keys::kAltC, kModAlt);
    std::int16_t key = 0;
    WaitKey(inner, key);
    EXPECT_EQ(key, keys::kAltX);
    WaitKey(inner, key);
    EXPECT_EQ(key, keys::kAltC);
    WaitKey(inner, key);
    EXPECT_EQ(key, '7');  // the calendar's result, typed into the calculator
    return std::string("12");
  };
  rt.screenHooks.runCalendar = [](ScreenRuntime&) { return std::string("7"); };
  console.PushKey(keys::kAltX, kModAlt);
  EXPECT_EQ(ReadOnce(rt).key, 11520);
  console.PushKey('x');
  EXPECT_EQ(ReadOnce(rt).key, '1');
  EXPECT_EQ(ReadOnce(rt).key, '2');
  EXPECT_EQ(ReadOnce(rt).key, 'x');
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(rt.screen.calculatorOpen);
  EXPECT_EQ(console.ExhaustedWaits(), 0);
}

TEST_F(KeyInputTest, HotKeysWithoutPopUpsOrWithEscDeliverNothingMore) {
  console.PushKey(keys::kAltC, kModAlt);
  console.PushKey('y');
  EXPECT_EQ(ReadOnce(rt).key, 11776);
  EXPECT_EQ(ReadOnce(rt).key, 'y');
  rt.screenHooks.runCalendar = [](ScreenRuntime&) { return std::string(); };
  console.PushKey(keys::kAltC, kModAlt);
  EXPECT_EQ(ReadOnce(rt).key, 11776);
  EXPECT_EQ(ReadOnce(rt).key, 0);
}

TEST_F(KeyInputTest, PendingKeysComeBeforeTheConsole) {
  rt.screen.PendingKeys = std::string("\x82") + "b";
  console.PushKey('c');
  std::int16_t key = 0, button = 1, row = 5, column = 6;
  ReadKey(rt, key, button, row, column);
  EXPECT_EQ(key, 0x82);
  EXPECT_EQ(button, 0);
  EXPECT_EQ(console.PendingEvents(), 1u);
  EXPECT_EQ(ReadOnce(rt).key, 'b');
  EXPECT_EQ(ReadOnce(rt).key, 'c');
}

TEST_F(KeyInputTest, PasteArrivesAsCtrlVWithItsText) {
  console.PushPaste("12,5");
  EXPECT_EQ(ReadOnce(rt).key, 22);
  EXPECT_EQ(rt.screen.pastedText, "12,5");
}

TEST_F(KeyInputTest, MouseReportingIsOnOnlyWhileWaiting) {
  Read r = ReadOnce(rt);
  EXPECT_EQ(rt.screen.MouseMode, 1);
  EXPECT_TRUE(console.MouseReporting());
  console.PushEvent(InputEvent{EventKind::MouseMove, 0, 0, 0, 7, 9, {}});
  r = ReadOnce(rt);
  EXPECT_EQ(r.key, 0);
  EXPECT_EQ(r.row, 7);
  EXPECT_EQ(r.column, 9);
  EXPECT_TRUE(console.MouseReporting());
  console.PushKey('a');
  r = ReadOnce(rt);
  EXPECT_EQ(r.row, 7);  // the latest mouse position
  EXPECT_EQ(rt.screen.MouseMode, 2);
  EXPECT_FALSE(console.MouseReporting());
  console.PushMouseRelease(1, 3, 4);
  r = ReadOnce(rt);
  EXPECT_EQ(r.button, 1);
  EXPECT_EQ(r.row, 3);
  EXPECT_EQ(r.column, 4);
  EXPECT_FALSE(console.MouseReporting());
}

TEST_F(KeyInputTest, WithoutAMouseClicksReportNothing) {
  console.SetMouseButtons(0);
  console.PushMouseRelease(2, 5, 10);
  Read r = ReadOnce(rt);
  EXPECT_EQ(rt.screen.MouseMode, 3);
  EXPECT_FALSE(console.MouseReporting());
  EXPECT_EQ(r.button, 0);
  EXPECT_EQ(r.row, 0);
  EXPECT_EQ(r.column, 0);
}

}  // namespace
}  // namespace zt
