// Buffers of one record manager call, and reading the Stat reply.
#include "records/record_call.h"

#include <algorithm>

#include "records/records_runtime.h"

namespace zt {

void RecordCall::LoadRecord() {
  // Bytes past the record area stay blanks, so a record area shorter than RecordLength reaches the
  // manager padded with blanks.
  data.fill(' ');
  const std::size_t n = std::min(file.RecordArea.size(), data.size());
  std::copy_n(file.RecordArea.begin(), n, data.begin());
  // RecordLength is clamped to 0..1536, so a negative or oversized length cannot make the manager
  // read past the data buffer.
  dataLength = static_cast<std::uint32_t>(
      std::clamp<std::int32_t>(file.RecordLength, 0, static_cast<std::int32_t>(kDataBufferSize)));
}

void RecordCall::ClearData() {
  data.fill(0);
  dataLength = 0;
}

void RecordCall::SetKey(std::string_view text, char pad) {
  key.fill(static_cast<std::uint8_t>(pad));
  const std::size_t n = std::min<std::size_t>(text.size(), 255);
  std::copy_n(text.begin(), n, key.begin());
  // keyLength counts only the copied text; the pad bytes after it lie in the buffer but are not
  // counted.
  keyLength = static_cast<std::uint8_t>(n);
}

std::int16_t RecordCall::Run(RecordsRuntime& rt, std::int16_t operation, std::int16_t keyNumber) {
  // A key number outside -128..127 is clamped rather than wrapped, so 300 goes as 127.
  const auto number = static_cast<std::int8_t>(std::clamp<std::int16_t>(keyNumber, -128, 127));
  // Without an engine, every call answers file-not-open and the position block is not touched.
  if (!rt.records.engine) return btr::kFileNotOpen;
  return rt.records.engine->BTRCALL(operation, file.PositionBlock.data(), data.data(), dataLength,
                                    key.data(), keyLength, number);
}

std::string RecordCall::ReturnedKey(std::size_t length) const {
  const std::size_t n = std::min(length, key.size());
  return std::string(reinterpret_cast<const char*>(key.data()), n);
}

void RecordCall::CopyRecord(RecordFile& target) const {
  const std::size_t n = std::min<std::size_t>(
      {static_cast<std::size_t>(dataLength), target.RecordArea.size(), data.size()});
  std::copy_n(data.begin(), n, target.RecordArea.begin());
}

std::int32_t RecordCall::DataPosition() const {
  // Reads the first four data bytes as a little-endian 32-bit position, the same layout
  // SetDataPosition writes.
  const std::uint32_t v =
      static_cast<std::uint32_t>(data[0]) | (static_cast<std::uint32_t>(data[1]) << 8) |
      (static_cast<std::uint32_t>(data[2]) << 16) | (static_cast<std::uint32_t>(data[3]) << 24);
  return static_cast<std::int32_t>(v);
}

void RecordCall::SetDataPosition(std::int32_t position) {
  const auto v = static_cast<std::uint32_t>(position);
  for (int i = 0; i < 4; ++i)
    data[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

bool ReadStat(RecordsRuntime& rt, RecordFile& file, StatReply& stat) {
  RecordCall call(file);
  call.ClearData();
  call.dataLength = kDataBufferSize;
  call.SetKey(std::string(255, ' '), ' ');
  const std::int16_t status = call.Run(rt, btr::kStat, 0);
  // A data-buffer-too-short status still leaves a usable partial reply, so it is read like
  // success.
  if (status != btr::kOk && status != btr::kDataBufferTooShort) return false;
  const auto get16 = [&](std::size_t at) {
    return static_cast<std::uint16_t>(call.data[at] | (call.data[at + 1] << 8));
  };
  const std::size_t length = std::min<std::size_t>(call.dataLength, kDataBufferSize);
  // The 16-byte header must be present, because it holds the record length at offset 0 and the key
  // count at offset 4.
  if (length < 16) return false;
  stat = StatReply{};
  stat.recordLength = get16(0);
  stat.keyCount = static_cast<std::int16_t>(get16(4));
  std::size_t at = 16;
  bool collating = false;
  // Each 16-byte segment entry belongs to key k, and k advances only past a segment without the
  // another-follows flag, so a two-segment key gives two entries with the same k. The loop stops
  // at the end of the reply even when keys remain.
  for (std::int16_t k = 0; k < stat.keyCount && at + 16 <= length;) {
    StatSegment seg{k, get16(at + 2), get16(at + 4)};
    stat.segments.push_back(seg);
    collating = collating || (seg.flags & btr::kSegAlternateCollating);
    at += 16;
    if (!(seg.flags & btr::kSegAnotherFollows)) ++k;
  }
  // The 256-byte collating table is taken only when some segment uses alternate collating,
  // starting 9 bytes past the last segment entry.
  if (collating && at + 9 + 256 <= length) {
    stat.hasCollating = true;
    std::copy_n(call.data.begin() + static_cast<std::ptrdiff_t>(at + 9), 256,
                stat.collating.begin());
  }
  return true;
}

}  // namespace zt
