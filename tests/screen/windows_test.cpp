/*
 * Exercises the window stack. OpenWindow saves the cursor and the cells under a rectangle, and
 * CloseWindow paints them back. DrawFrame, LocateInWindow, the window queries and ScrollRegion
 * work relative to the innermost window. Entries go to WinPush.tmp in the session TempDir, a file
 * that other programs of the session share; when that file cannot be written they go to
 * rt.screen.memoryWindowStack. The tests compare whole-screen grabs to prove every cell comes
 * back, and they check the file's byte layout and how corrupt contents are handled.
 */
#include "screen/windows.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files.h"
#include "screen/styles.h"
#include "screen_fixture.h"

namespace zt {
namespace {

using WindowsTest = test::ScreenTest;

TEST_F(WindowsTest, NestedWindowsRestoreEveryCellAndTheCursor) {
  FillPattern();
  console.SetCursor(24, 70);
  const auto before = test::GrabScreen(console);

  // Corners are given as top, left, bottom and right on the 1-based 25 by 80 screen.
  OpenWindow(rt, 3, 5, 12, 40);
  SetStyle(rt, "r");
  DrawFrame(rt, kFrameDouble);
  LocateInWindow(rt, 1, 1);
  console.Write("outer");
  const auto withOuter = test::GrabScreen(console);

  OpenWindow(rt, 8, 30, 20, 79);
  DrawFrame(rt, kFrameSingle);
  // Locations are relative to the window's corner: row 8 + 2 = 10 and column 30 + 3 = 33.
  LocateInWindow(rt, 2, 3);
  EXPECT_EQ(console.CursorRow(), 10);
  EXPECT_EQ(console.CursorColumn(), 33);
  console.Write("inner");
  EXPECT_EQ(rt.screen.WindowDepth, 2);

  CloseWindow(rt);
  EXPECT_EQ(test::GrabScreen(console), withOuter);
  EXPECT_EQ(rt.screen.WindowDepth, 1);
  EXPECT_EQ(rt.screen.CurrentWindow, (WindowRect{3, 5, 12, 40}));
  LocateInWindow(rt, 1, 1);
  // After the inner window closes, locations follow the outer window again: row 3 + 1 and column 5
  // + 1.
  EXPECT_EQ(console.CursorRow(), 4);
  EXPECT_EQ(console.CursorColumn(), 6);

  CloseWindow(rt);
  EXPECT_EQ(test::GrabScreen(console), before);
  EXPECT_EQ(console.CursorRow(), 24);
  EXPECT_EQ(console.CursorColumn(), 70);
  EXPECT_EQ(rt.screen.WindowDepth, 0);
  // The colours in force are the last repainted cell's.
  EXPECT_EQ(console.CurrentAttribute(), before[11 * 80 + 39].attr);
  // With no window open, locations are plain screen positions.
  LocateInWindow(rt, 1, 1);
  EXPECT_EQ(console.CursorRow(), 1);
  EXPECT_EQ(console.CursorColumn(), 1);
  // Closing the last window deletes the stack file rather than leaving an empty one.
  EXPECT_FALSE(FileExists(dir.Path() + "WinPush.tmp"));
}

TEST_F(WindowsTest, StackFileHoldsTheEntryLayout) {
  console.WriteCell(2, 3, Cell{'A', 0x1E});
  console.WriteCell(2, 4, Cell{'B', 0x70});
  console.WriteCell(3, 3, Cell{'C', 0x07});
  console.WriteCell(3, 4, Cell{0xB3, 0x4F});
  console.SetCursor(5, 7);
  OpenWindow(rt, 2, 3, 3, 4);

  std::string expected("\x26\x00\x00\x00", 4);  // header: 5 + 33
  // Entry layout, traced from this case: 4 digits for the saved cursor row and column, then 8
  // digits for the rectangle this entry covers (zeros when there is none), then 8 digits for the
  // window's own rectangle. Next come two bytes per cell, character then attribute, row by row.
  // The entry ends with 5 digits of its own length, so 4 + 8 + 8 + 8 + 5 = 33. The 4-byte
  // little-endian header holds 5 plus the bytes of all entries.
  expected +=
      "0507"
      "00000000"
      "02030304";
  expected += std::string(
      "A\x1E"
      "B\x70"
      "C\x07"
      "\xB3\x4F",
      8);
  expected += "00033";
  EXPECT_EQ(dir.Read("WinPush.tmp"), expected);

  // A second window records the first as the one it covers.
  OpenWindow(rt, 1, 1, 1, 1);
  std::string file = dir.Read("WinPush.tmp");
  // The second entry has 20 digits, one cell of two bytes and 5 length digits, 27 bytes in all.
  ASSERT_EQ(file.size(), 4u + 33u + 27u);
  // Offset 37 lies just past the header and the first entry. The new entry keeps the same cursor,
  // and its covered field repeats the first window's rectangle, 02030304.
  EXPECT_EQ(file.substr(37, 20), "05070203030401010101");
  EXPECT_EQ(static_cast<unsigned char>(file[0]), 38 + 27);
}

TEST_F(WindowsTest, FullScreenWindowSavesEveryCell) {
  OpenWindow(rt, 1, 1, 25, 80);
  std::string file = dir.Read("WinPush.tmp");
  // 25 * 80 cells of two bytes make 4000, plus the 25 fixed bytes gives 4025.
  ASSERT_EQ(file.size(), 4u + 4025u);
  EXPECT_EQ(file.substr(file.size() - 5), "04025");
  // The header's value, 4030, no longer fits in one byte, so the two low bytes are combined.
  EXPECT_EQ(static_cast<unsigned char>(file[0]) + 256 * static_cast<unsigned char>(file[1]),
            5 + 4025);
}

TEST_F(WindowsTest, RectangleOffTheScreenIsIgnored) {
  OpenWindow(rt, 2, 2, 5, 5);
  const std::string fileBefore = dir.Read("WinPush.tmp");
  struct Rect {
    std::int16_t top, left, bottom, right;
  };
  // Each rectangle has a corner outside rows 1 to 25 or columns 1 to 80. None of them may change
  // the depth, the current window or the file.
  for (Rect r : {Rect{0, 1, 5, 5}, Rect{1, 0, 5, 5}, Rect{1, 1, 26, 5}, Rect{1, 1, 5, 81},
                 Rect{-3, 1, 5, 5}}) {
    OpenWindow(rt, r.top, r.left, r.bottom, r.right);
    EXPECT_EQ(rt.screen.WindowDepth, 1);
    EXPECT_EQ(rt.screen.CurrentWindow, (WindowRect{2, 2, 5, 5}));
  }
  EXPECT_EQ(dir.Read("WinPush.tmp"), fileBefore);
  CloseWindow(rt);
  // An all-zero rectangle is off the screen too, so no file is created for it.
  OpenWindow(rt, 0, 0, 0, 0);
  EXPECT_FALSE(FileExists(dir.Path() + "WinPush.tmp"));
}

TEST_F(WindowsTest, InvertedRectangleHasNoCells) {
  FillPattern();
  const auto before = test::GrabScreen(console);
  OpenWindow(rt, 10, 10, 5, 20);
  // Top below bottom selects no cells, so the entry is just its 25 fixed bytes. The rectangle is
  // still stored exactly as given.
  EXPECT_EQ(dir.Read("WinPush.tmp").size(), 4u + 25u);
  EXPECT_EQ(rt.screen.CurrentWindow, (WindowRect{10, 10, 5, 20}));
  DrawFrame(rt, kFrameSingle);  // nothing lies inside it
  CloseWindow(rt);
  EXPECT_EQ(test::GrabScreen(console), before);
  EXPECT_EQ(rt.screen.WindowDepth, 0);
}

TEST_F(WindowsTest, PreExistingEntrySurvivesOurWindows) {
  // Another program of the session left a window on the stack.
  test::TestRuntime other;
  other.rt.session.TempDir = dir.Path();
  other.console.WriteCell(1, 1, Cell{'Z', 0x2A});
  other.console.SetCursor(3, 3);
  OpenWindow(other.rt, 1, 1, 2, 2);
  const std::string foreign = dir.Read("WinPush.tmp");

  FillPattern();
  const auto before = test::GrabScreen(console);
  OpenWindow(rt, 5, 5, 9, 30);
  OpenWindow(rt, 6, 6, 7, 7);
  CloseWindow(rt);
  CloseWindow(rt);
  EXPECT_EQ(test::GrabScreen(console), before);
  // Balanced opens and closes of our own leave the foreign bytes at the start of the file as they
  // were.
  EXPECT_EQ(dir.Read("WinPush.tmp").substr(0, foreign.size()), foreign);

  // An unmatched close takes the other program's entry off and paints it back.
  CloseWindow(rt);
  EXPECT_EQ(console.ReadCell(1, 1), (Cell{'Z', 0x2A}));
  EXPECT_EQ(console.CursorRow(), 3);
  // A close with no window of our own open takes the depth below zero.
  EXPECT_EQ(rt.screen.WindowDepth, -1);
  EXPECT_FALSE(FileExists(dir.Path() + "WinPush.tmp"));
}

TEST_F(WindowsTest, UnwritableStackFileKeepsTheStackInMemory) {
  // The folders in this TempDir do not exist, so the file cannot be written and entries are held
  // in memory.
  rt.session.TempDir = dir.Path() + "missing/folder/";
  FillPattern();
  console.SetCursor(20, 20);
  const auto before = test::GrabScreen(console);
  OpenWindow(rt, 2, 2, 10, 40);
  DrawFrame(rt, kFrameDouble);
  OpenWindow(rt, 5, 5, 6, 6);
  DrawFrame(rt, kFrameSingle);
  EXPECT_EQ(rt.screen.memoryWindowStack.size(), 2u);
  CloseWindow(rt);
  EXPECT_EQ(rt.screen.CurrentWindow, (WindowRect{2, 2, 10, 40}));
  CloseWindow(rt);
  EXPECT_EQ(test::GrabScreen(console), before);
  EXPECT_EQ(console.CursorRow(), 20);
  EXPECT_EQ(rt.screen.WindowDepth, 0);
  EXPECT_FALSE(FileExists(rt.session.TempDir + "WinPush.tmp"));
}

TEST_F(WindowsTest, StackPathThatIsAFolderKeepsTheStackInMemory) {
  // A folder in the file's place cannot be written as a file either. It must still be there
  // afterwards.
  std::filesystem::create_directory(dir.Path() + "WinPush.tmp");
  FillPattern();
  const auto before = test::GrabScreen(console);
  OpenWindow(rt, 1, 1, 25, 80);
  DrawFrame(rt, kFrameSingle);
  EXPECT_EQ(rt.screen.memoryWindowStack.size(), 1u);
  CloseWindow(rt);
  EXPECT_EQ(test::GrabScreen(console), before);
  EXPECT_EQ(rt.screen.WindowDepth, 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() + "WinPush.tmp"));
}

TEST_F(WindowsTest, WindowsOpenedAfterTheFileFailedStayInMemoryToo) {
  FillPattern();
  const auto before = test::GrabScreen(console);
  OpenWindow(rt, 2, 2, 10, 40);  // in the file
  rt.session.TempDir = dir.Path() + "gone/";
  OpenWindow(rt, 3, 3, 4, 4);  // in memory
  rt.session.TempDir = dir.Path();
  OpenWindow(rt, 5, 5, 6, 6);  // memory again, above the previous one
  // Once one entry is in memory, later entries stay there even when the file is writable again.
  // The closes then take the two memory entries before the one in the file.
  EXPECT_EQ(rt.screen.memoryWindowStack.size(), 2u);
  CloseWindow(rt);
  CloseWindow(rt);
  EXPECT_TRUE(FileExists(dir.Path() + "WinPush.tmp"));
  CloseWindow(rt);
  EXPECT_EQ(test::GrabScreen(console), before);
  EXPECT_FALSE(FileExists(dir.Path() + "WinPush.tmp"));
}

// Builds the 4-byte little-endian header value as the stack file stores it.
std::string Header(std::uint32_t value) {
  std::string h(4, '\0');
  for (int i = 0; i < 4; ++i) h[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return h;
}

TEST_F(WindowsTest, CorruptStackFileReadsAsEmpty) {
  // A well-formed 27-byte entry for the single cell (1, 1), so a matching header is 5 + 27 = 32.
  std::string goodEntry =
      "0101"
      "00000000"
      "01010101"
      "X\x07"
      "00027";
  struct Case {
    const char* name;
    std::string contents;
  };
  // Each case breaks one rule. The header must match the entries, and the length field must be
  // digits, must fit inside the stack and must agree with the cell count. The rectangle must lie
  // on the screen, the fields must be digits, and the file must hold at least a header. In every
  // case CloseWindow must read the stack as empty.
  const Case cases[] = {
      {"header past the end", Header(5000) + goodEntry},
      {"header before the entries", Header(2) + goodEntry},
      {"negative header", Header(0xFFFFFFF0u) + goodEntry},
      {"length not a number", Header(32) + goodEntry.substr(0, 22) + "00a27"},
      {"length longer than the stack", Header(32) + goodEntry.substr(0, 22) + "09999"},
      {"window off the screen", Header(32) + "0101"
                                             "00000000"
                                             "30010101"
                                             "X\x07"
                                             "00027"},
      {"fields not digits", Header(32) + "0101"
                                         "0000 000"
                                         "01010101"
                                         "X\x07"
                                         "00027"},
      {"length disagrees with the cells", Header(32) + "0101"
                                                       "00000000"
                                                       "01010102"
                                                       "X\x07"
                                                       "00027"},
      {"short file", std::string("\x01\x02", 2)},
  };
  for (const Case& c : cases) {
    dir.Write("WinPush.tmp", c.contents);
    FillPattern();
    console.SetCursor(9, 9);
    const auto before = test::GrabScreen(console);
    CloseWindow(rt);
    EXPECT_EQ(test::GrabScreen(console), before) << c.name;
    EXPECT_EQ(console.CursorRow(), 9) << c.name;
    EXPECT_EQ(rt.screen.WindowDepth, 0) << c.name;
    EXPECT_FALSE(FileExists(dir.Path() + "WinPush.tmp")) << c.name;
  }
  // The well-formed entry itself is read back.
  dir.Write("WinPush.tmp", Header(32) + goodEntry);
  // With a correct header the single saved cell is painted back.
  CloseWindow(rt);
  EXPECT_EQ(console.ReadCell(1, 1), (Cell{'X', 0x07}));
}

TEST_F(WindowsTest, OpeningOverACorruptHeaderStartsAFreshStack) {
  // The header points far past the end of a 7-byte body.
  dir.Write("WinPush.tmp", Header(99999) + "garbage");
  OpenWindow(rt, 1, 1, 1, 2);
  std::string file = dir.Read("WinPush.tmp");
  // The corrupt contents are dropped. The file holds only the new entry: two cells of two bytes
  // plus the 25 fixed bytes gives 29.
  EXPECT_EQ(file.substr(0, 4), Header(5 + 29));
  // The length field comes after the header, the 20 digits and the 4 cell bytes.
  EXPECT_EQ(file.substr(4 + 20 + 4, 5), "00029");
  CloseWindow(rt);
  EXPECT_EQ(rt.screen.WindowDepth, 0);
  EXPECT_FALSE(FileExists(dir.Path() + "WinPush.tmp"));
}

TEST_F(WindowsTest, DrawFrameStylesAndNarrowWindows) {
  console.SetAttribute(0x1F);
  DrawFrame(rt, kFrameSingle);  // no window: nothing drawn
  EXPECT_EQ(console.ReadCell(1, 1), (Cell{' ', 0x07}));

  OpenWindow(rt, 2, 2, 5, 6);
  DrawFrame(rt, kFrameSingle);
  // The frame lies on the window's own outer cells.
  EXPECT_EQ(console.RowText(2).substr(1, 5), "\xDA\xC4\xC4\xC4\xBF");
  EXPECT_EQ(console.RowText(3).substr(1, 5), "\xB3   \xB3");
  EXPECT_EQ(console.RowText(5).substr(1, 5), "\xC0\xC4\xC4\xC4\xD9");
  // The inside is cleared to spaces in the console's current attribute.
  EXPECT_EQ(console.ReadCell(3, 3).attr, 0x1F);
  EXPECT_EQ(console.RowText(2)[6], ' ');  // nothing outside, no shadow
  DrawFrame(rt, kFrameDouble);
  EXPECT_EQ(console.RowText(2).substr(1, 5), "\xC9\xCD\xCD\xCD\xBB");
  EXPECT_EQ(console.RowText(4).substr(1, 5), "\xBA   \xBA");
  EXPECT_EQ(console.RowText(5).substr(1, 5), "\xC8\xCD\xCD\xCD\xBC");
  DrawFrame(rt, kFrameBlank);
  EXPECT_EQ(console.RowText(2).substr(1, 5), "     ");
  // Frame number 7 puts zero bytes on the border, and the inside is still blanked.
  DrawFrame(rt, 7);
  EXPECT_EQ(console.RowText(2).substr(1, 5), std::string(5, '\0'));
  EXPECT_EQ(console.RowText(3).substr(1, 5), std::string("\0   \0", 5));

  OpenWindow(rt, 10, 10, 13, 11);  // two columns wide
  DrawFrame(rt, kFrameSingle);
  // A window two columns wide gets only its left and right border characters, with nothing between
  // them.
  EXPECT_EQ(console.RowText(10).substr(8, 4), " \xDA\xBF ");
  EXPECT_EQ(console.RowText(11).substr(8, 4), " \xB3\xB3 ");
  EXPECT_EQ(console.RowText(13).substr(8, 4), " \xC0\xD9 ");

  OpenWindow(rt, 15, 20, 16, 20);  // one column: only cells inside are drawn
  DrawFrame(rt, kFrameSingle);
  for (int row : {15, 16}) {
    EXPECT_EQ(console.RowText(row)[18], ' ');
    EXPECT_NE(console.RowText(row)[19], ' ');
    EXPECT_EQ(console.RowText(row)[20], ' ');
  }
}

TEST_F(WindowsTest, QueriesFollowTheInnermostWindow) {
  // With no window open the queries give the full screen.
  EXPECT_EQ(ScreenRows(rt), 25);
  EXPECT_EQ(ScreenColumns(rt), 80);
  EXPECT_EQ(WindowFirstRow(rt), 1);
  EXPECT_EQ(WindowFirstColumn(rt), 1);
  EXPECT_EQ(WindowLastColumn(rt), 80);
  OpenWindow(rt, 4, 10, 20, 70);
  // Inside a window the queries give the inside of its frame: first row 4 + 1, first column 10 + 1
  // and last column 70 - 1.
  EXPECT_EQ(WindowFirstRow(rt), 5);
  EXPECT_EQ(WindowFirstColumn(rt), 11);
  EXPECT_EQ(WindowLastColumn(rt), 69);
  CloseWindow(rt);
  EXPECT_EQ(WindowLastColumn(rt), 80);
}

// The console is told where the newest window is, so a terminal showing fewer rows than
// the screen keeps it in sight.
TEST_F(WindowsTest, ConsoleKnowsTheNewestWindowsRows) {
  auto rows = [&] { return std::pair{console.NewestWindowTop(), console.NewestWindowBottom()}; };
  EXPECT_EQ(rows(), (std::pair{0, 0}));
  OpenWindow(rt, 4, 10, 20, 70);
  EXPECT_EQ(rows(), (std::pair{4, 20}));
  OpenWindow(rt, 23, 1, 25, 26);  // the calculator's place
  EXPECT_EQ(rows(), (std::pair{23, 25}));
  OpenWindow(rt, 0, 1, 26, 80);  // off the screen: ignored
  EXPECT_EQ(rows(), (std::pair{23, 25}));
  OpenWindow(rt, 12, 5, 9, 30);  // corners in any order
  // With the corners swapped, the smaller row is still reported as the top.
  EXPECT_EQ(rows(), (std::pair{9, 12}));
  CloseWindow(rt);
  EXPECT_EQ(rows(), (std::pair{23, 25}));
  CloseWindow(rt);
  EXPECT_EQ(rows(), (std::pair{4, 20}));
  CloseWindow(rt);
  EXPECT_EQ(rows(), (std::pair{0, 0}));
  CloseWindow(rt);  // nothing left to close
  EXPECT_EQ(rows(), (std::pair{0, 0}));
}

TEST_F(WindowsTest, ScrollRegionMovesTheInsideOnly) {
  FillPattern();
  const auto before = test::GrabScreen(console);
  auto at = [&](const std::vector<Cell>& cells, int row, int column) {
    return cells[static_cast<std::size_t>((row - 1) * 80 + column - 1)];
  };
  console.SetAttribute(0x4E);
  // ScrollRegion's numbers sit one below the screen's: rows 4 to 20 and columns 1 to 78 move
  // screen rows 5 to 21 and columns 2 to 79. One line up shifts each row of that region up by one
  // and blanks row 21 in the current attribute 0x4E.
  ScrollRegion(rt, 4, 1, 20, 78, 1);
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      Cell expected = at(before, row, column);
      if (row >= 5 && row <= 21 && column >= 2 && column <= 79) {
        expected = row == 21 ? Cell{' ', 0x4E} : at(before, row + 1, column);
      }
      ASSERT_EQ(console.ReadCell(row, column), expected) << row << "," << column;
    }
  }
  // A count of -1 or 0 scrolls one line down instead. Row 5 is blanked and row 20 moves to 21,
  // while row 22 and column 1 lie outside the region and keep their cells.
  for (std::int16_t lines : {std::int16_t{-1}, std::int16_t{0}}) {
    FillPattern();
    ScrollRegion(rt, 4, 1, 20, 78, lines);
    EXPECT_EQ(console.ReadCell(5, 2), (Cell{' ', 0x4E}));
    EXPECT_EQ(console.ReadCell(6, 2), at(before, 5, 2));
    EXPECT_EQ(console.ReadCell(21, 79), at(before, 20, 79));
    EXPECT_EQ(console.ReadCell(22, 79), at(before, 22, 79));
    EXPECT_EQ(console.ReadCell(5, 1), at(before, 5, 1));
  }
}

}  // namespace
}  // namespace zt
