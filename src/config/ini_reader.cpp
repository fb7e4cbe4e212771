#include "config/ini_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "config/blanks.h"
#include "config/ini_syntax.h"
#include "platform/files.h"

namespace zt {

std::string ReadIniValueFromText(std::string_view data, std::string_view section,
                                 std::string_view key) {
  std::string result;
  bool inSection = false;
  ini::ForEachLine(data, [&](std::string_view rawLine, std::size_t, std::size_t) {
    std::string_view line = ini::StripCommentAndIndent(rawLine);
    if (IsAllBlanks(line)) return true;
    if (!inSection) {
      if (line[0] == '[' && ini::NamesEqual(ini::SectionName(line), section)) inSection = true;
      return true;
    }
    if (line[0] == '[') return false;  // the section ended without the key
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return true;
    if (!ini::NamesEqual(line.substr(0, equals), key)) return true;
    result.assign(line.substr(equals + 1));
    return false;
  });
  return std::string(ini::Unquote(result));
}

namespace {

// Looks for many keys at once, line by line, with the reader's rules for each: only the
// first section of a name is searched, and a key is settled when found or when its
// section ends. With wholeSections the keys' names are not looked at: each one collects
// the key lines of its section instead, cleaned, after the section's header, so that the
// reader finds in that text what it finds in the file.
class ValuesFinder {
 public:
  explicit ValuesFinder(std::span<const IniKey> keys, bool wholeSections = false)
      : state_(keys.size(), State::Waiting), values_(keys.size()), wholeSections_(wholeSections) {
    // Trimmed once here rather than at every line.
    keys_.reserve(keys.size());
    for (const IniKey& key : keys) keys_.push_back({TrimBlanks(key.section), TrimBlanks(key.key)});
  }

  // False once every key is settled.
  bool Line(std::string_view rawLine) {
    ini::LineKind kind = ini::KindOf(rawLine);
    // Most lines of a large file lie outside the sections looked for.
    if (kind == ini::LineKind::Blank || (kind == ini::LineKind::Other && inside_ == 0)) {
      return true;
    }
    std::string_view line = ini::StripCommentAndIndent(rawLine);
    if (kind == ini::LineKind::Header) {
      std::string_view name = ini::SectionName(line);
      for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (state_[i] == State::Inside) {
          Settle(i);  // its section ends here; this header is not compared for it
        } else if (state_[i] == State::Waiting && ini::TrimmedNamesEqual(name, keys_[i].section)) {
          state_[i] = State::Inside;
          ++inside_;
          if (wholeSections_) values_[i].append("[").append(name).append("]\r\n");
        }
      }
      return settled_ < keys_.size();
    }
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return true;
    std::string_view name = TrimBlanks(line.substr(0, equals));
    for (std::size_t i = 0; i < keys_.size(); ++i) {
      if (state_[i] != State::Inside) continue;
      if (wholeSections_) {
        values_[i].append(line).append("\r\n");
      } else if (ini::TrimmedNamesEqual(name, keys_[i].key)) {
        values_[i] = ini::Unquote(line.substr(equals + 1));
        Settle(i);
      }
    }
    return settled_ < keys_.size();
  }

  std::vector<std::string> Take() { return std::move(values_); }

 private:
  enum class State : unsigned char { Waiting, Inside, Settled };
  void Settle(std::size_t i) {
    if (state_[i] == State::Inside) --inside_;
    state_[i] = State::Settled;
    ++settled_;
  }

  std::vector<IniKey> keys_;
  std::vector<State> state_;
  std::vector<std::string> values_;
  bool wholeSections_;
  std::size_t inside_ = 0;
  std::size_t settled_ = 0;
};

// The size of a piece for the file: the whole of a small file and one byte more, so that the
// first read takes it all and the second sees its end; never more than chunkBytes. When the
// size is not known (not a regular file), a small piece that grows with the lines.
std::size_t PieceBytes(int fd, std::size_t chunkBytes) {
  constexpr std::size_t kUnknownSizeBytes = 4096;
  struct stat info;
  std::size_t wanted = kUnknownSizeBytes;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    wanted = static_cast<std::size_t>(info.st_size) + 1;
  }
  return std::max<std::size_t>(1, std::min(wanted, chunkBytes));
}

// Feeds the file's lines to fn, with the line rules of ini::ForEachLine, reading each byte
// once into a piece of PieceBytes; a longer line makes the piece grow. The storage is left
// uninitialised: only what the reads fill is looked at. Stops when fn returns false.
template <typename Fn>
void ForEachFileLine(int fd, std::size_t chunkBytes, Fn&& fn) {
  std::size_t capacity = PieceBytes(fd, chunkBytes);
  std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(capacity);
  std::size_t filled = 0;
  bool atEnd = false;
  while (!atEnd) {
    if (filled == capacity) {
      std::unique_ptr<char[]> larger = std::make_unique_for_overwrite<char[]>(capacity * 2);
      std::memcpy(larger.get(), buffer.get(), filled);
      buffer = std::move(larger);
      capacity *= 2;
    }
    ssize_t got = ::read(fd, buffer.get() + filled, capacity - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      atEnd = true;  // a read error ends the data, as the end of the file would
    } else {
      filled += static_cast<std::size_t>(got);
    }
    std::string_view data(buffer.get(), filled);
    std::size_t eof = data.find('\x1a');
    if (eof != std::string_view::npos) {
      data = data.substr(0, eof);
      atEnd = true;
    }
    // Only whole lines: up to the last line end, except a CR at the very end, whose LF may
    // come with the next piece.
    std::size_t complete = data.size();
    if (!atEnd) {
      std::size_t limit = data.size() - (!data.empty() && data.back() == '\r' ? 1 : 0);
      std::size_t last = data.substr(0, limit).find_last_of("\r\n");
      complete = last == std::string_view::npos ? 0 : last + 1;
    }
    bool more = true;
    ini::ForEachLine(data.substr(0, complete), [&](std::string_view line, std::size_t,
                                                   std::size_t) { return more = fn(line); });
    if (!more) return;
    std::memmove(buffer.get(), buffer.get() + complete, filled - complete);
    filled -= complete;
  }
}

}  // namespace

std::vector<std::string> ReadIniValuesFromText(std::string_view data,
                                               std::span<const IniKey> keys) {
  ValuesFinder finder(keys);
  if (!keys.empty()) {
    ini::ForEachLine(
        data, [&](std::string_view line, std::size_t, std::size_t) { return finder.Line(line); });
  }
  return finder.Take();
}

namespace {

std::vector<std::string> ReadFileWith(std::string_view path, ValuesFinder& finder,
                                      std::size_t chunkBytes) {
  int fd = ::open(ResolvePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return finder.Take();
  ForEachFileLine(fd, chunkBytes, [&](std::string_view line) { return finder.Line(line); });
  ::close(fd);
  return finder.Take();
}

}  // namespace

std::vector<std::string> ReadIniValues(std::string_view path, std::span<const IniKey> keys,
                                       std::size_t chunkBytes) {
  ValuesFinder finder(keys);
  if (keys.empty()) return finder.Take();
  return ReadFileWith(path, finder, chunkBytes);
}

std::vector<std::string> ReadIniSections(std::string_view path,
                                         std::span<const std::string_view> sections,
                                         std::size_t chunkBytes) {
  std::vector<IniKey> keys;
  for (std::string_view section : sections) keys.push_back({section, {}});
  ValuesFinder finder(keys, true);
  if (keys.empty()) return finder.Take();
  return ReadFileWith(path, finder, chunkBytes);
}

std::string ReadIniValue(std::string_view path, std::string_view section, std::string_view key) {
  const IniKey wanted[] = {{section, key}};
  return std::move(ReadIniValues(path, wanted)[0]);
}

}  // namespace zt
