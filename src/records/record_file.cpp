// The table of open record files, lock modes and the operations on the current key.
#include "records/record_file.h"

#include <algorithm>
#include <array>

#include "platform/files.h"
#include "records/record_call.h"
#include "records/record_operation.h"
#include "records/records_runtime.h"

namespace zt {

namespace {

// Slots are numbered from 1, and FindRecordFile's non-positive answers (a free slot or a full
// table) become null here.
RecordFile* FileOf(RecordsRuntime& rt, std::int16_t handle) {
  const std::int16_t slot = FindRecordFile(rt, handle);
  return slot > 0 ? &rt.records.files[static_cast<std::size_t>(slot - 1)] : nullptr;
}

// The 1-based slot of a file that lies in the files table: its offset in the array plus one.
std::int16_t SlotOf(RecordsRuntime& rt, const RecordFile& file) {
  return static_cast<std::int16_t>(&file - rt.records.files.data() + 1);
}

// The seek, step and direct-read paths treat a data-buffer-too-short status as success.
std::int16_t Success22(std::int16_t status) {
  return status == btr::kDataBufferTooShort ? btr::kOk : status;
}

// LockModeStack holds byte pairs of (slot, saved mode); every pair for this slot is dropped and
// the other pairs keep their order.
void RemoveSavedModes(RecordsRuntime& rt, std::int16_t slot) {
  std::string& stack = rt.records.LockModeStack;
  std::string kept;
  for (std::size_t i = 0; i + 1 < stack.size(); i += 2)
    if (static_cast<std::uint8_t>(stack[i]) != slot) kept += stack.substr(i, 2);
  stack = std::move(kept);
}

}  // namespace

// Returns the slot holding handle as a positive number, else minus a free slot, else 0 when the
// table is full. The last free slot scanned wins, so with slots 2 and 5 free the answer is -5. A
// handle of 0 is never found, since 0 marks a free slot.
std::int16_t FindRecordFile(RecordsRuntime& rt, std::int16_t handle) {
  std::int16_t freeSlot = 0;
  for (std::int16_t slot = 1; slot <= kRecordFileSlots; ++slot) {
    const std::int16_t held = rt.records.files[static_cast<std::size_t>(slot - 1)].FileHandle;
    if (held == 0)
      freeSlot = slot;
    else if (held == handle)
      return slot;
  }
  return static_cast<std::int16_t>(-freeSlot);
}

std::string* RecordAreaOf(RecordsRuntime& rt, std::int16_t handle) {
  RecordFile* file = FileOf(rt, handle);
  return file != nullptr ? &file->RecordArea : nullptr;
}

std::int16_t OpenRecordFile(RecordsRuntime& rt, std::int16_t handle, std::string_view path,
                            std::int32_t recordLength, std::int16_t keyNumber) {
  // Handle 0 would read as a free slot, and an already open handle may not be opened a second
  // time.
  if (handle == 0 || FindRecordFile(rt, handle) > 0) return btr::kInvalidOperation;
  if (recordLength < 1 || recordLength > static_cast<std::int32_t>(kDataBufferSize))
    return btr::kInvalidRecordLength;
  // This second search returns minus the free slot, so -3 selects files[2].
  const std::int16_t freeSlot = FindRecordFile(rt, handle);
  if (freeSlot == 0) return btr::kFileTableFull;
  RecordFile& file = rt.records.files[static_cast<std::size_t>(-freeSlot - 1)];

  // A relative path is taken under the suite root, as the suite's other files are.
  const std::string native = NativePath(path);
  // Any path that does not start with '/' after NativePath, the empty one included, is joined to
  // RootDir.
  const bool relative = native.empty() || native[0] != '/';
  const std::string name =
      ResolvePath(relative ? rt.session.RootDir + std::string(path) : std::string(path));
  std::array<std::uint8_t, btr::kKeyBufferSize> key{};
  // The name travels in the key buffer; a longer one would open some other file.
  if (name.size() >= key.size()) return btr::kFileNotFound;
  const std::size_t n = name.size();
  std::copy_n(name.begin(), n, key.begin());
  std::array<std::uint8_t, kDataBufferSize> data{};
  std::uint32_t dataLength = 0;
  std::array<std::uint8_t, btr::kPositionBlockSize> block{};
  // The open works on a local position block, so a failed open leaves the chosen slot as it was.
  const std::int16_t status =
      rt.records.engine->BTRCALL(btr::kOpen, block.data(), data.data(), dataLength, key.data(),
                                 static_cast<std::uint8_t>(n), 0);
  if (status != btr::kOk) return status;

  // The whole slot is reset before it is filled, so no field of an earlier file survives.
  file = RecordFile{};
  file.FileHandle = handle;
  file.PositionBlock = block;
  file.RecordLength = recordLength;
  file.RecordArea.assign(static_cast<std::size_t>(recordLength), '\0');
  file.KeyNumber = keyNumber;
  std::int16_t keyLength = 0;
  std::int32_t fileRecordLength = 0;
  // KeyInfo finds the file by its handle, so it must come after FileHandle is set; a key number
  // the file lacks leaves KeyText empty.
  KeyInfo(rt, handle, keyNumber, keyLength, fileRecordLength);
  file.KeyText.assign(static_cast<std::size_t>(keyLength), '\0');
  return btr::kOk;
}

std::int16_t CloseRecordFile(RecordsRuntime& rt, std::int16_t handle) {
  RecordFile* file = FileOf(rt, handle);
  if (file == nullptr) return btr::kFileNotOpen;
  std::array<std::uint8_t, kDataBufferSize> data{};
  std::array<std::uint8_t, btr::kKeyBufferSize> key{};
  std::uint32_t dataLength = 0;
  const std::int16_t status = rt.records.engine->BTRCALL(btr::kClose, file->PositionBlock.data(),
                                                         data.data(), dataLength, key.data(), 0, 0);
  // The slot is freed whatever the manager says: the handle must not stay half open.
  RemoveSavedModes(rt, SlotOf(rt, *file));
  *file = RecordFile{};
  // The manager's status is returned even though the slot is already free.
  return status;
}

// Commands act in order: d, a and b set lock modes 0, 1 and 2; '+' pushes (slot, current mode);
// '-' restores this slot's newest saved mode and removes it. So "+d" saves the mode and then sets
// 0, and a later "-" brings the saved mode back. Other characters are ignored.
void SetLockMode(RecordsRuntime& rt, std::int16_t handle, std::string_view commands,
                 std::int16_t& status) {
  RecordFile* file = FileOf(rt, handle);
  if (file == nullptr) {
    status = btr::kFileNotOpen;
    return;
  }
  status = btr::kOk;
  const auto slot = static_cast<char>(SlotOf(rt, *file));
  std::string& stack = rt.records.LockModeStack;
  for (char c : commands) {
    switch (c) {
      case 'd':
      case 'D':
        file->LockMode = 0;
        break;
      case 'a':
      case 'A':
        file->LockMode = 1;
        break;
      case 'b':
      case 'B':
        file->LockMode = 2;
        break;
      case '+':
        stack += slot;
        stack += static_cast<char>(file->LockMode);
        break;
      case '-':
        // Searching from the top down makes nested saves of one file restore last-in first-out; a
        // '-' with nothing saved leaves the mode as it is.
        for (std::size_t i = stack.size() / 2; i-- > 0;) {
          if (stack[2 * i] == slot) {
            file->LockMode = static_cast<std::uint8_t>(stack[2 * i + 1]);
            stack.erase(2 * i, 2);
            break;
          }
        }
        break;
      default:
        break;
    }
  }
}

void SeekByKey(RecordsRuntime& rt, std::int16_t handle, std::int16_t keyNumber,
               std::string_view keyValue, std::int16_t direction, std::int16_t& status) {
  RecordFile* file = FileOf(rt, handle);
  if (file == nullptr) {
    status = btr::kFileNotOpen;
    return;
  }
  std::int16_t keyLength = 0;
  std::int32_t recordLength = 0;
  KeyInfo(rt, handle, keyNumber, keyLength, recordLength);
  // A key length of 0 means the Stat failed or the key number lies outside the file's keys.
  if (keyLength == 0) {
    status = kStatusUndefinedKey;
    return;
  }
  file->KeyNumber = keyNumber;
  // KeyText is cut or zero-padded to exactly the key's length, so "AB" for a 4-byte key becomes A,
  // B and two zero bytes.
  file->KeyText.assign(keyValue.substr(0, static_cast<std::size_t>(keyLength)));
  file->KeyText.resize(static_cast<std::size_t>(keyLength), '\0');
  // Direction 0 seeks an equal key, a positive direction the first key not below it, and a
  // negative one the last key not above it.
  const std::int16_t op = direction == 0  ? btr::kGetEqual
                          : direction > 0 ? btr::kGetGreaterOrEqual
                                          : btr::kGetLessOrEqual;
  RecordOperation(rt, SlotOf(rt, *file), op, status);
  status = Success22(status);
}

void StepRecords(RecordsRuntime& rt, std::int16_t handle, std::int16_t count,
                 std::int16_t& status) {
  RecordFile* file = FileOf(rt, handle);
  if (file == nullptr) {
    status = btr::kFileNotOpen;
    return;
  }
  status = btr::kOk;
  // A count of 0 moves nowhere and reports success.
  if (count == 0) return;
  const std::int16_t op = count > 0 ? btr::kGetNext : btr::kGetPrevious;
  // The negation is done in int, so a count of -32768 gives 32768 moves without overflowing int16.
  const int moves = count > 0 ? count : -static_cast<int>(count);
  // Every move but the last is a plain call, and the last goes through RecordOperation, so a count
  // of 3 makes two plain moves and then one full one. Each plain move passes its returned key on
  // to the next.
  for (int i = 1; i < moves && status == btr::kOk; ++i) {
    // Plain moves: no lock, no retry, the record area keeps its contents.
    RecordCall call(*file);
    call.LoadRecord();
    call.SetKey(file->KeyText, ' ');
    status = Success22(call.Run(rt, op, file->KeyNumber));
    // The whole returned key, so that binary keys holding zero bytes stay whole.
    file->KeyText = call.ReturnedKey(file->KeyText.size());
  }
  if (status != btr::kOk) return;
  RecordOperation(rt, SlotOf(rt, *file), op, status);
  status = Success22(status);
}

std::int32_t RecordPosition(RecordsRuntime& rt, std::int16_t handle, std::int32_t position) {
  RecordFile* file = FileOf(rt, handle);
  // A read from a file that is not open must not pass for a successful one.
  if (file == nullptr) return position == 0 ? 0 : btr::kFileNotOpen;
  RecordCall call(*file);
  call.ClearData();
  // Position 0 asks the manager for the current position, and a failed call yields 0.
  if (position == 0) {
    call.dataLength = kDataBufferSize;
    const std::int16_t status = call.Run(rt, btr::kGetPosition, 0);
    return status == btr::kOk ? call.DataPosition() : 0;
  }
  // Any other position reads that record directly along the file's current key, which sets KeyText
  // and, on success, the record area.
  call.SetDataPosition(position);
  call.dataLength = kDataBufferSize;
  const std::int16_t status = Success22(call.Run(rt, btr::kGetDirect, file->KeyNumber));
  file->KeyText = call.ReturnedKey(file->KeyText.size());
  if (status == btr::kOk) call.CopyRecord(*file);
  // On this path the result is the read status, not a position.
  return status;
}

void KeyInfo(RecordsRuntime& rt, std::int16_t handle, std::int16_t keyNumber,
             std::int16_t& keyLength, std::int32_t& recordLength) {
  keyLength = 0;
  RecordFile* file = FileOf(rt, handle);
  if (file == nullptr) return;
  StatReply stat;
  if (!ReadStat(rt, *file, stat)) return;
  recordLength = stat.recordLength;
  // recordLength is set even when the key number is out of range; only keyLength stays 0.
  if (keyNumber < 0 || keyNumber >= stat.keyCount) return;
  int length = 0;
  // A key's length is the sum of its segments, capped at 255 to fit the one-byte key length.
  for (const StatSegment& seg : stat.segments)
    if (seg.key == keyNumber) length += seg.length;
  keyLength = static_cast<std::int16_t>(std::min(length, 255));
}

// Rewrites key text into the form the record layer compares: the bytes of each binary segment are
// reversed, and alternate-collating segments are mapped through the file's table. Only segments of
// the file's current key count, and they cover the text at running offsets.
std::string ComparableKey(RecordsRuntime& rt, std::string_view keyText, std::int16_t handle) {
  std::string text(keyText);
  RecordFile* file = FileOf(rt, handle);
  if (file == nullptr) return text;
  StatReply stat;
  if (!ReadStat(rt, *file, stat)) return text;
  std::size_t at = 0;
  for (const StatSegment& seg : stat.segments) {
    if (seg.key != file->KeyNumber) continue;
    const std::size_t end = at + seg.length;
    if (seg.flags & btr::kSegBinary) {
      // A short text is zero-padded up to the end of the binary segment before the reversal, so 2
      // bytes of a 4-byte segment become 4 bytes with the two zeros first.
      if (text.size() < end) text.resize(end, '\0');
      std::reverse(text.begin() + static_cast<std::ptrdiff_t>(at),
                   text.begin() + static_cast<std::ptrdiff_t>(end));
    }
    if ((seg.flags & btr::kSegAlternateCollating) && stat.hasCollating) {
      // Collation stops at the end of the text; a text shorter than the segment is not padded
      // here.
      for (std::size_t i = at; i < std::min(end, text.size()); ++i)
        text[i] = static_cast<char>(stat.collating[static_cast<std::uint8_t>(text[i])]);
    }
    at = end;
  }
  return text;
}

// Empty for a handle that is not open; otherwise the stored KeyText in the same comparable form
// that ComparableKey gives a prefix, so the two can be compared directly.
std::string CurrentKey(RecordsRuntime& rt, std::int16_t handle) {
  RecordFile* file = FileOf(rt, handle);
  if (file == nullptr) return {};
  return ComparableKey(rt, file->KeyText, handle);
}

}  // namespace zt
