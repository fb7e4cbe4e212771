#pragma once
// What the record managers share in a call of BTRCALL: the operation taken apart (lock bias
// and base operation), the order in which a call is checked (an open file of this caller's,
// another program's hold on the file, a file that may only be read) and the dispatch to the
// engine's own work; the currency of an open file; the little-endian numbers and the file
// name in the buffers.
#include <cstdint>
#include <string>
#include <string_view>

namespace zt {

struct RecordFileLayout;

std::uint32_t GetLe32(const std::uint8_t* p);
void PutLe32(std::uint8_t* p, std::uint32_t value);

// Where an open file stands: the record last reached and its entry in the index of
// keyNumber, which outlives the record's deletion so that Next and Previous go on from there.
struct Currency {
  bool hasCurrent = false;
  std::uint32_t position = 0;
  std::int16_t keyNumber = 0;
  std::string sortKey;
};

class EngineCall {
 public:
  EngineCall(std::uint8_t* positionBlock, std::uint8_t* data, std::uint32_t& dataLength,
             std::uint8_t* key, std::uint8_t keyLength, std::int8_t keyNumber)
      : pb_(positionBlock),
        data_(data),
        dataLength_(dataLength),
        key_(key),
        keyLength_(keyLength),
        keyNumber_(keyNumber) {}
  virtual ~EngineCall() = default;
  EngineCall(const EngineCall&) = delete;
  EngineCall& operator=(const EngineCall&) = delete;

  std::int16_t Run(std::int16_t operation);

 protected:
  enum class LockKind { None, Single, Multiple };

  // Calls on no open file.
  virtual std::int16_t Open() = 0;
  virtual std::int16_t Create() = 0;
  virtual std::int16_t BeginTransaction() = 0;
  virtual std::int16_t EndTransaction(bool abort) = 0;
  virtual std::int16_t Reset() = 0;
  // The open file of the position block; false when it is none of this caller's.
  virtual bool FindOpen() = 0;
  virtual std::int16_t Close() = 0;
  virtual std::int16_t Stat() = 0;
  // Another program's transaction or exclusive open keeps changes and locked reads off the
  // file (85); reading without locks goes on.
  virtual bool HeldByOther() = 0;
  // Changes are refused (46).
  virtual bool ReadOnly() = 0;
  virtual std::int16_t Insert() = 0;
  virtual std::int16_t Update() = 0;
  virtual std::int16_t Delete() = 0;
  virtual std::int16_t GetPosition() = 0;
  virtual std::int16_t GetDirect() = 0;
  virtual void Unlock() = 0;
  virtual std::int16_t Step(std::int16_t op) = 0;
  virtual std::int16_t Get(std::int16_t op) = 0;

  // The file name in the key buffer: up to its first zero byte, trailing blanks dropped.
  std::string NameFromKey() const;
  // Hands bytes back in the data buffer, cut to the room given (22 when cut).
  std::int16_t ReturnData(std::string_view bytes);
  // Get Position's reply: the 4-byte position (22 when there is no room for it).
  std::int16_t ReturnPosition(std::uint32_t position);
  // Puts the value of key `key` of record in the key buffer.
  void ReturnKey(const RecordFileLayout& layout, std::size_t key, std::string_view record);

  std::uint8_t* pb_;
  std::uint8_t* data_;
  std::uint32_t& dataLength_;
  std::uint8_t* key_;
  std::uint8_t keyLength_;
  std::int8_t keyNumber_;
  LockKind lock_ = LockKind::None;
};

}  // namespace zt
