#pragma once
// One open record file on a record manager, with the buffers of its calls: for programs
// that call the manager directly rather than through the record layer's table of files
// (the record file tool, tests, benchmarks).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/record_engine.h"

namespace zt {

class RecordClient {
 public:
  // Room for the longest record and the longest Stat reply.
  static constexpr std::uint32_t kDataRoom = 8192;

  explicit RecordClient(RecordEngine& engine) : engine_(engine) {}

  // One call with the key buffer as it stands; room: the data buffer's length sent.
  std::int16_t Call(std::int16_t op, std::int16_t keyNumber = 0, std::uint32_t room = kDataRoom);
  std::int16_t Open(std::string_view name, std::int8_t mode = btr::kOpenNormal);
  // Create over name (mode: btr::kCreateNoReplace, or 0 to replace).
  std::int16_t Create(std::string_view name, const RecordFileLayout& layout, std::int8_t mode);
  // Insert or Update with these record bytes.
  std::int16_t Write(std::int16_t op, std::string_view record);
  // A keyed Get with the key value followed by zero bytes.
  std::int16_t Get(std::int16_t op, std::int16_t keyNumber, std::string_view value = {});
  // Get Direct (or op with a lock bias) of the record at position.
  std::int16_t Direct(std::uint32_t position, std::int16_t keyNumber = 0,
                      std::int16_t op = btr::kGetDirect);
  // The current record's position; 0 when there is none.
  std::uint32_t Position();
  // The layout and record count of Stat; false when Stat fails.
  bool Stat(RecordFileLayout& layout, std::uint32_t& records);

  // The bytes the last call returned.
  std::string Data() const {
    return std::string(reinterpret_cast<const char*>(data.data()), dataLength);
  }
  std::string Key(std::size_t length) const {
    return std::string(reinterpret_cast<const char*>(key.data()), length);
  }

  std::array<std::uint8_t, btr::kPositionBlockSize> pb{};
  std::array<std::uint8_t, kDataRoom> data{};
  std::array<std::uint8_t, btr::kKeyBufferSize> key{};
  std::uint32_t dataLength = 0;

 private:
  RecordEngine& engine_;
};

}  // namespace zt
