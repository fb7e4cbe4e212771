#pragma once
// What the fuzz targets share: a check that stops the run when a property breaks (a broken
// property is a finding, like a crash), and a scratch folder for targets that need files.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/buffered_console.h"

namespace zt::fuzz {

[[noreturn]] void Fail(const char* condition, const char* file, int line);

// The per-process scratch folder, ending in "/": made with mkdtemp on first use, removed at
// exit and on a broken property. Under ZT_FUZZ_SCRATCH when set, else on a memory file
// system when there is one, so writes and flushes cost no disk.
const std::string& ScratchDir();

void WriteFile(const std::string& path, std::string_view data);
// False when the file cannot be read (a missing file among others).
bool ReadFile(const std::string& path, std::string& data);
bool Exists(const std::string& path);

using Grid = std::array<std::array<Cell, BufferedConsole::kColumns>, BufferedConsole::kRows>;

// Whether two screens agree inside (or outside) the rectangle top..bottom, left..right
// (1-based, clipped to the screen). Row pieces are compared with memcmp: cheap, and the
// check adds no coverage of its own for the fuzzer to chase.
inline bool SameCells(const Grid& a, const Grid& b, int top, int left, int bottom, int right,
                      bool inside) {
  static_assert(sizeof(Cell) == 2, "cells compare as bytes");
  for (int row = 1; row <= BufferedConsole::kRows; ++row) {
    int from = 0;
    int to = 0;  // the columns [from, to) of this row inside the rectangle, 0-based
    if (row >= top && row <= bottom) {
      from = std::clamp(left - 1, 0, BufferedConsole::kColumns);
      to = std::clamp(right, from, BufferedConsole::kColumns);
    }
    const Cell* x = a[static_cast<std::size_t>(row - 1)].data();
    const Cell* y = b[static_cast<std::size_t>(row - 1)].data();
    auto same = [x, y](int begin, int end) {
      return begin >= end || std::memcmp(x + begin, y + begin,
                                         static_cast<std::size_t>(end - begin) * sizeof(Cell)) == 0;
    };
    if (inside ? !same(from, to) : !(same(0, from) && same(to, BufferedConsole::kColumns)))
      return false;
  }
  return true;
}

}  // namespace zt::fuzz

#define FUZZ_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : ::zt::fuzz::Fail(#condition, __FILE__, __LINE__))
