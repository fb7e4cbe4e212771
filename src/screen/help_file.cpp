#include "screen/help_file.h"

#include <algorithm>

#include "config/numeric_text.h"

namespace zt {

HelpFile::HelpFile(const std::string& path, int recordLength) : recordLength_(recordLength) {
  file_.open(path, std::ios::binary);
  if (!file_.is_open()) return;
  IndexLines();
  if (!lineStarts_.empty()) {
    lines_ = static_cast<int>(lineStarts_.size()) - 1;
    return;
  }
  file_.clear();
  file_.seekg(0, std::ios::end);
  const std::streamoff size = file_.tellg();
  if (size > 0) lines_ = ToInt32(static_cast<double>(size) / recordLength_);
}

// One pass over the file: a lone LF (one without a CR before it) makes it a file of text
// lines. A file of records, with or without CR LF in them, is read as it always was.
void HelpFile::IndexLines() {
  std::vector<std::streamoff> starts{0};
  bool loneLf = false;
  char previous = '\0';
  std::streamoff offset = 0;
  char buffer[1 << 16];
  while (file_) {
    file_.read(buffer, sizeof buffer);
    const std::streamsize got = file_.gcount();
    if (got <= 0) break;
    for (std::streamsize i = 0; i < got; ++i, ++offset) {
      const char c = buffer[i];
      if (c == '\n') {
        if (previous != '\r') loneLf = true;
        if (starts.size() <= static_cast<std::size_t>(kMaxTextLines)) starts.push_back(offset + 1);
      }
      previous = c;
    }
  }
  if (!loneLf) return;
  // The text after the last LF is a line too when there is any.
  if (starts.back() < offset && starts.size() <= static_cast<std::size_t>(kMaxTextLines))
    starts.push_back(offset + 1);
  lineStarts_ = std::move(starts);
}

std::string HelpFile::Record(int k) {
  std::string record;
  if (!file_.is_open() || k < 1) return record;
  std::streamoff start = 0;
  std::streamoff length = recordLength_;
  if (!lineStarts_.empty()) {
    if (k > lines_) return record;
    start = lineStarts_[static_cast<std::size_t>(k - 1)];
    length = lineStarts_[static_cast<std::size_t>(k)] - 1 - start;  // without the LF
  } else {
    start = static_cast<std::streamoff>(k - 1) * recordLength_;
  }
  file_.clear();
  file_.seekg(start);
  record.resize(static_cast<std::size_t>(std::max<std::streamoff>(length, 0)));
  file_.read(record.data(), static_cast<std::streamsize>(record.size()));
  record.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, file_.gcount())));
  if (!lineStarts_.empty() && !record.empty() && record.back() == '\r') record.pop_back();
  return record;
}

}  // namespace zt
