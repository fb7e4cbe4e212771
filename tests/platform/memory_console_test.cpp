// The in-memory console's input script: typed ahead, or arriving as the program waits.
#include "platform/memory_console.h"

#include <gtest/gtest.h>

#include "platform/keycodes.h"

namespace zt {
namespace {

TEST(MemoryConsoleTest, TypedAheadEventsAreWaitingFromTheStart) {
  MemoryConsole console;
  console.PushText("ab");
  InputEvent event;
  ASSERT_TRUE(console.PollEvent(event));
  EXPECT_EQ(event.key, 'a');
  ASSERT_TRUE(console.PollEvent(event));
  EXPECT_EQ(event.key, 'b');
  EXPECT_FALSE(console.PollEvent(event));
  EXPECT_EQ(console.ExhaustedWaits(), 0);
}

TEST(MemoryConsoleTest, WithoutTypeAheadEachEventArrivesWithAWait) {
  MemoryConsole console;
  console.SetTypeAhead(false);
  console.PushText("ab");
  InputEvent event;
  EXPECT_FALSE(console.PollEvent(event));  // nothing typed until the program waits
  ASSERT_TRUE(console.WaitForInput(-1));
  ASSERT_TRUE(console.PollEvent(event));
  EXPECT_EQ(event.key, 'a');
  EXPECT_FALSE(console.PollEvent(event));
  EXPECT_EQ(console.PendingEvents(), 1u);
  ASSERT_TRUE(console.WaitForInput(0));
  ASSERT_TRUE(console.PollEvent(event));
  EXPECT_EQ(event.key, 'b');
  // An exhausted script still ends a waiting program with Esc, and counts the wait.
  ASSERT_TRUE(console.WaitForInput(-1));
  ASSERT_TRUE(console.PollEvent(event));
  EXPECT_EQ(event.key, keys::kEsc);
  EXPECT_EQ(console.ExhaustedWaits(), 1);
}

}  // namespace
}  // namespace zt
