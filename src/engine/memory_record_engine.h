#pragma once
// The in-memory record manager: files kept in a MemoryRecordStore that several connections
// may share, so that a second connection can play another program holding locks.
#include <cstddef>
#include <memory>
#include <string_view>

#include "engine/record_engine.h"

namespace zt {

// The files of the in-memory record manager, shared by its connections.
class MemoryRecordStore {
 public:
  MemoryRecordStore();
  ~MemoryRecordStore();
  MemoryRecordStore(const MemoryRecordStore&) = delete;
  MemoryRecordStore& operator=(const MemoryRecordStore&) = delete;

  // Creates (or replaces) an empty file. Status as BTRCALL's.
  std::int16_t CreateFile(std::string_view name, const RecordFileLayout& layout);
  bool HasFile(std::string_view name) const;
  std::size_t RecordCount(std::string_view name) const;

  struct State;  // files, open instances, locks, transactions
  State& state() { return *state_; }

 private:
  std::unique_ptr<State> state_;
};

class MemoryRecordEngine : public RecordEngine {
 public:
  // clientId tells the holders of locks apart: two connections with different ids act as
  // two programs.
  MemoryRecordEngine(std::shared_ptr<MemoryRecordStore> store, int clientId);
  std::int16_t BTRCALL(std::int16_t operation, std::uint8_t* positionBlock,
                       std::uint8_t* dataBuffer, std::uint32_t& dataLength, std::uint8_t* keyBuffer,
                       std::uint8_t keyLength, std::int8_t keyNumber) override;
  int ClientId() const { return clientId_; }
  const std::shared_ptr<MemoryRecordStore>& Store() const { return store_; }

 private:
  std::shared_ptr<MemoryRecordStore> store_;
  int clientId_;
};

}  // namespace zt
