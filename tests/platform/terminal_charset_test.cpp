// The console on an 8-bit or ASCII terminal: what it sends (the terminal's own bytes, lines
// through the DEC line-drawing set) and what it reads.
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal_console.h"
#include "pty_fixture.h"

namespace zt {
namespace {

using test::PtyTest;
using test::ScreenModel;

// An empty subclass gives these tests their own suite name on PtyTest's pseudo-terminal and
// console.
class CharsetPtyTest : public PtyTest {};

TEST_F(CharsetPtyTest, AsciiTerminalGetsNoByteAboveAsciiAndRestoresItsSets) {
  TerminalConsole::Options options;
  options.handleSignals = false;
  options.queryKeyboard = false;
  // On an ASCII terminal the code page 850 box characters go out through DEC line drawing in G1
  // (ESC ) 0), and other letters are cut down to ASCII.
  options.charset = TerminalCharset::Ascii;
  options.decLineDrawing = true;
  StartConsoleWith(options);
  console_->SetAttribute(0x17);
  console_->Clear();
  console_->SetCursor(3, 3);
  console_->Write("\xC9\xCD\xCD\xBB SECCI\xE0 \x82 \xD5");
  console_->WriteCodePoint(U'\u25BA');
  console_->CopyToClipboard("Retenci\xA2");
  console_->Flush();
  std::string out = Drain();
  for (char c : out) ASSERT_LT(static_cast<unsigned char>(c), 128) << out;
  EXPECT_NE(out.find("\x1b)0"), std::string::npos);
  EXPECT_NE(out.find("\x1b]52;c;UmV0ZW5jaW8=\x07"), std::string::npos);  // "Retencio"
  ScreenModel model(25, 80, /*utf8=*/false);
  model.Feed(out);
  // Row() is 0-based, so substr(2, 16) covers the 16 screen columns from column 3, where the write
  // began.
  std::u32string row = model.Row(3).substr(2, 16);
  EXPECT_TRUE(row == U"\u250C\u2500\u2500\u2510 SECCIO e E>") << out;
  console_->Restore();
  std::string restored = Drain();
  // Shifting back with SI and setting G1 to ASCII must come before leaving the alternate screen,
  // as the next check requires.
  EXPECT_NE(restored.find("\x0f\x1b)B"), std::string::npos);
  EXPECT_LT(restored.find("\x0f\x1b)B"), restored.find("\x1b[?1049l"));
}

TEST_F(CharsetPtyTest, Latin1TerminalGetsItsBytesAndTypesThem) {
  TerminalConsole::Options options;
  options.handleSignals = false;
  options.queryKeyboard = false;
  options.charset = TerminalCharset::Latin1;
  StartConsoleWith(options);
  console_->SetCursor(1, 1);
  // 0x82 and 0xA4 go out as their Latin-1 bytes; 0xB3, a line, has no Latin-1 byte and goes
  // through line drawing, which the model shows as U+2502.
  console_->Write("\x82\xA4\xB3");
  console_->Flush();
  std::string out = Drain();
  ScreenModel model(25, 80, /*utf8=*/false);
  model.Feed(out);
  EXPECT_TRUE(model.Row(1).substr(0, 3) == U"\u00E9\u00F1\u2502") << out;
  // Typed Latin-1 comes back in code page 850: the lone E9 as key 0x82, and the bracketed paste as
  // one Paste event.
  Type("\xE9\x1b[200~\xE7\xE0\x1b[201~");
  InputEvent event;
  ASSERT_TRUE(NextEvent(event));
  EXPECT_EQ(event.key, 0x82);
  ASSERT_TRUE(NextEvent(event));
  EXPECT_EQ(event.kind, EventKind::Paste);
  EXPECT_EQ(event.text, "\x87\x85");
}

}  // namespace
}  // namespace zt
