// The kitty keyboard protocol on a terminal: asked for once, switched on when the terminal
// answers, popped on every way out; no answer, or a garbled one, changes nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "input_events.h"
#include "platform/keycodes.h"
#include "platform/terminal_console.h"
#include "pty_fixture.h"

namespace zt {
namespace {

using namespace test;

class KittyPtyTest : public PtyTest {
 protected:
  void Start(bool query = true, bool linux = false) {
    TerminalConsole::Options options;
    options.handleSignals = false;
    options.queryKeyboard = query;
    options.linuxConsole = linux;
    StartConsoleWith(options);
  }
  // Lets the console read what was typed.
  void Settle() {
    InputEvent event;
    while (console_->PollEvent(event)) {
    }
    console_->WaitForInput(50);
    while (console_->PollEvent(event)) {
    }
    console_->Flush();
  }
};

TEST_F(KittyPtyTest, AnsweredQueryPushesTheFlagsAndEveryWayOutPopsThem) {
  Start();
  EXPECT_NE(Drain().find("\x1b[?u"), std::string::npos);
  EXPECT_FALSE(console_->KeyboardProtocolOn());
  Type("\x1b[?0u");
  Settle();
  EXPECT_TRUE(console_->KeyboardProtocolOn());
  EXPECT_NE(Drain().find("\x1b[>31u"), std::string::npos);

  // Keys now come as reports; Alt+keypad and the Alt release reach the reader.
  Type("\x1b[57443;3u\x1b[57400;3u\x1b[57400;3:3u\x1b[57443;1:3u");
  std::vector<InputEvent> events;
  InputEvent event;
  for (int i = 0; i < 10 && events.size() < 3; ++i) {
    while (console_->PollEvent(event)) events.push_back(event);
    if (events.size() < 3) console_->WaitForInput(100);
  }
  EXPECT_EQ(events, (std::vector<InputEvent>{Held(A), Key(keys::kEnd, A), Held(0)}));

  console_->Suspend();
  std::string out = Drain();
  ASSERT_NE(out.find("\x1b[<u"), std::string::npos) << out;
  EXPECT_LT(out.find("\x1b[<u"), out.find("\x1b[?1049l"));  // on the alternate screen
  ASSERT_TRUE(console_->Resume());
  out = Drain();
  EXPECT_NE(out.find("\x1b[>31u"), std::string::npos);
  EXPECT_EQ(out.find("\x1b[?u"), std::string::npos);  // asked once
  console_->Restore();
  EXPECT_NE(Drain().find("\x1b[<u"), std::string::npos);
}

TEST_F(KittyPtyTest, NoAnswerOrAGarbledOneChangesNothingAndNeverWaits) {
  Start();
  Drain();
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(console_->WaitForInput(30));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
  Type("\x1b[?x");
  Settle();
  Type("b");
  InputEvent event;
  ASSERT_TRUE(NextEvent(event));
  EXPECT_EQ(event.key, 'b');  // nothing of the garbage was typed
  EXPECT_FALSE(console_->KeyboardProtocolOn());
  console_->Restore();
  EXPECT_EQ(Drain().find("\x1b[<u"), std::string::npos);
}

TEST_F(KittyPtyTest, LinuxConsoleIsNotAsked) {
  MapEnvironment env;
  env.Set("TERM", "linux");
  Start(/*query=*/TerminalOptionsFor(env, {}).queryKeyboard, /*linux=*/true);
  EXPECT_EQ(Drain().find("\x1b[?u"), std::string::npos);
  // An answer that comes anyway (from someone else) switches nothing on.
  Type("\x1b[?0u");
  Settle();
  EXPECT_FALSE(console_->KeyboardProtocolOn());
}

}  // namespace
}  // namespace zt
