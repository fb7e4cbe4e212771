#pragma once
// A help text file ("AJUDA\<name>.HLP"): one screen line per record. The suite writes it as
// fixed-length records of the screen's width with no line ends; a page saved by a Linux
// editor has its lines ended by LF instead, and each such line is then one record.
#include <fstream>
#include <string>
#include <vector>

namespace zt {

class HelpFile {
 public:
  // A file that cannot be opened has no lines.
  HelpFile(const std::string& path, int recordLength);

  int Lines() const { return lines_; }

  // Record k (from 1), without its line end; empty past the end of the file.
  std::string Record(int k);

  // Lines past this many are not shown (the index of a text file stays small).
  static constexpr int kMaxTextLines = 1 << 20;

 private:
  void IndexLines();

  std::ifstream file_;
  int recordLength_;
  int lines_ = 0;
  // For a file of text lines: where each line starts, then where the text after the last
  // line starts. Empty for a file of fixed-length records.
  std::vector<std::streamoff> lineStarts_;
};

}  // namespace zt
