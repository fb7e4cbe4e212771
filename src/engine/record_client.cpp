/*
 * Fills a RecordClient's key and data buffers for each kind of call and passes them, with the
 * position block, to the engine's BTRCALL. Data, Position and Stat read the reply from that same
 * data buffer, so each call overwrites what the previous one returned.
 */
#include "engine/record_client.h"

#include <algorithm>

#include "engine/engine_call.h"
#include "engine/record_file_layout.h"

namespace zt {

std::int16_t RecordClient::Call(std::int16_t op, std::int16_t keyNumber, std::uint32_t room) {
  // The room sent is capped at the data buffer's size. The key length sent is 255, which fits the
  // one-byte parameter.
  dataLength = std::min(room, kDataRoom);
  return engine_.BTRCALL(op, pb.data(), data.data(), dataLength, key.data(),
                         static_cast<std::uint8_t>(key.size() - 1),
                         static_cast<std::int8_t>(keyNumber));
}

std::int16_t RecordClient::Open(std::string_view name, std::int8_t mode) {
  // The name must leave at least one zero byte after it in the 256-byte key buffer, so a 256-byte
  // name is refused.
  if (name.size() >= key.size()) return btr::kFileNotFound;
  key.fill(0);
  std::copy(name.begin(), name.end(), key.begin());
  return Call(btr::kOpen, mode);
}

std::int16_t RecordClient::Create(std::string_view name, const RecordFileLayout& layout,
                                  std::int8_t mode) {
  if (name.size() >= key.size()) return btr::kFileNotFound;
  // The Create buffer is the Stat form of the layout with a record count of 0.
  const std::string buffer = recengine::StatBytes(layout, 0);
  if (buffer.size() > data.size()) return btr::kInvalidKeyLength;
  key.fill(0);
  std::copy(name.begin(), name.end(), key.begin());
  std::copy(buffer.begin(), buffer.end(), data.begin());
  return Call(btr::kCreate, mode, static_cast<std::uint32_t>(buffer.size()));
}

std::int16_t RecordClient::Write(std::int16_t op, std::string_view record) {
  if (record.size() > data.size()) return btr::kInvalidRecordLength;
  std::copy(record.begin(), record.end(), data.begin());
  return Call(op, 0, static_cast<std::uint32_t>(record.size()));
}

std::int16_t RecordClient::Get(std::int16_t op, std::int16_t keyNumber, std::string_view value) {
  key.fill(0);
  std::copy_n(value.begin(), std::min(value.size(), key.size()), key.begin());
  return Call(op, keyNumber);
}

std::int16_t RecordClient::Direct(std::uint32_t position, std::int16_t keyNumber, std::int16_t op) {
  // Get Direct takes the position as four little-endian bytes at the start of the data buffer.
  PutLe32(data.data(), position);
  key.fill(0);
  return Call(op, keyNumber);
}

std::uint32_t RecordClient::Position() {
  if (Call(btr::kGetPosition) != btr::kOk || dataLength < 4) return 0;
  return GetLe32(data.data());
}

bool RecordClient::Stat(RecordFileLayout& layout, std::uint32_t& records) {
  if (Call(btr::kStat) != btr::kOk) return false;
  // Bytes 6-9 of a Stat reply are the record count.
  records = GetLe32(data.data() + 6);
  // The count is no part of a layout.
  std::fill_n(data.begin() + 6, 4, 0);
  return recengine::ParseLayout(data.data(), dataLength, layout) == btr::kOk;
}

}  // namespace zt
