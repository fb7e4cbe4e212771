#pragma once
// Process-wide state of the record file layer: the table of open record files, the saved
// lock modes, the record manager connection, and what the browse list hands back.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/file_record_engine.h"
#include "platform/clock.h"

namespace zt {

constexpr int kRecordFileSlots = 40;

// One open record file. FileHandle 0 marks a free slot.
struct RecordFile {
  std::int16_t FileHandle = 0;
  std::array<std::uint8_t, btr::kPositionBlockSize> PositionBlock{};
  // Where each record read lands (RecordLength bytes) and the bytes sent with every
  // operation. Held here rather than by the caller so it can never dangle; callers read
  // and fill it through RecordAreaOf (record_file.h).
  std::string RecordArea;
  std::int32_t RecordLength = 0;
  std::int16_t KeyNumber = 0;
  std::string KeyText;  // current key value; its length is the key length sent
  // 0 read without locks; 1 single-record no-wait locks, retry while locked; 2 the same
  // without retry.
  std::int16_t LockMode = 0;
};

struct RecordState {
  // Slot n (1..40) is files[n - 1].
  std::array<RecordFile, kRecordFileSlots> files;
  // Two bytes an entry: slot number, saved lock mode.
  std::string LockModeStack;
  // The record manager this process talks to: record files on disk, shared with the
  // suite's other programs (tests put the memory engine here).
  std::shared_ptr<RecordEngine> engine = MakeFileRecordEngine();
  // The pause between tries on a locked record or file: SleepMilliseconds, which a test
  // replaces to count the pauses and let the other holder go meanwhile.
  std::function<void(int milliseconds)> sleep = SleepMilliseconds;
  Random random;

  // Results of choosing an entry in a browse list without a record file.
  std::int32_t ChosenPosition = 0;
  std::string ChosenLine;
};

}  // namespace zt
