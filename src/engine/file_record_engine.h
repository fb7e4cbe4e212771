#pragma once
// The record manager on disk: each record file is a database file of its own (see
// record_database.h), named by its path, shared by every program that opens it. Record
// and file locks hold between programs through a lock file beside it (record_lock_file.h),
// and end when the holder lets go, closes the file or dies. One FileRecordEngine is one
// program's connection: two of them in one process act as two programs.
//
// What each operation does, beyond the shared contract of record_engine.h:
// - Create writes the new file beside its name and moves it into place, so a file is
//   never seen half made; replacing a file that any program has open gives 85.
// - A transaction changes each file it touches as one unit (each file on its own: a crash
//   while ending a transaction over two files may keep the changes of one of them). While
//   it runs, other programs' changes and locked reads of those files get 85; their plain
//   reads go on and see the files as they were before it.
// - Locked reads (bias 100-400) never wait here: 84 or 85 comes back at once, and the
//   record layer does the waiting.
// - A file that may only be read (permissions, read-only file system) opens, reads and
//   refuses changes and locks with 46. Disk full gives 18, other input/output failures 2,
//   a file that is not a record file 30; the file is left as it was before the call.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/record_engine.h"

namespace zt {

class FileRecordEngine : public RecordEngine {
 public:
  FileRecordEngine();
  ~FileRecordEngine() override;
  FileRecordEngine(const FileRecordEngine&) = delete;
  FileRecordEngine& operator=(const FileRecordEngine&) = delete;

  std::int16_t BTRCALL(std::int16_t operation, std::uint8_t* positionBlock,
                       std::uint8_t* dataBuffer, std::uint32_t& dataLength, std::uint8_t* keyBuffer,
                       std::uint8_t keyLength, std::int8_t keyNumber) override;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

std::shared_ptr<RecordEngine> MakeFileRecordEngine();

// The records of a new file, one a call: btr::kOk with the next record in its argument,
// btr::kEndOfFile at the end, any other status to give up.
using RecordFeed = std::function<std::int16_t(std::string& record)>;

// Makes a record file (Create does this with no records): written beside its name and moved
// into place complete, so no program ever sees it half made. replace: over an existing file
// (85 while a program has it open), else 59 when there is one. feed, when given, supplies
// the records, which are all in the file or none: btr::kOk with the next record,
// btr::kEndOfFile at the end, another status to give up with. failedRecord: the number
// (from 1, in the order fed) of the record a failure is about (28 a wrong length, 5 a key
// already taken by an earlier record), else 0.
std::int16_t CreateRecordFile(const std::string& path, const RecordFileLayout& layout, bool replace,
                              const RecordFeed& feed, std::uint32_t& failedRecord);

// Checks a record file through and through (see RecordDatabase::Check). Status 0 when it
// is sound; otherwise the problems found, one a line.
std::int16_t CheckRecordFile(const std::string& path, std::vector<std::string>& problems);

}  // namespace zt
