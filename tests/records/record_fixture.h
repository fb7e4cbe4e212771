/*
 * Builds a runtime whose record calls go through a recording wrapper around an in-memory engine,
 * and a second client, OtherProgram, on the same store. The store is made and CLI.DAT created when
 * the fixture is constructed, and OtherProgram opens the file in its own constructor. SetUp then
 * wires the runtime to the recorder and has OtherProgram insert five records, out of key order.
 * Tests read the recorder's ops to see which operation codes the runtime sent.
 */
#pragma once
// A runtime whose record manager holds one small file, CLI.DAT, and a second client that
// can hold locks on it like another program would.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/memory_record_engine.h"
#include "records/record_file.h"
#include "support/record_engines.h"
#include "support/record_layout.h"
#include "support/test_runtime.h"

namespace zt::test {

// Another program on the same record manager.
struct OtherProgram : RecordProgram {
  OtherProgram(std::shared_ptr<MemoryRecordStore> store, const std::string& file)
      : RecordProgram(std::make_unique<MemoryRecordEngine>(std::move(store), 2)) {
    EXPECT_EQ(Open(file), 0);
  }
  // Holds the record with that code under a single-record lock.
  std::int16_t Lock(const std::string& code) {
    // Returns the engine's status, 0 when the record was read and is now held by this client.
    return Get(btr::kGetEqual + btr::kSingleNoWaitLock, 0, code);
  }
  std::int16_t Unlock() { return Call(btr::kUnlock, -1); }
};

// Passes calls on and notes each operation code.
class RecordingEngine : public RecordEngine {
 public:
  explicit RecordingEngine(std::shared_ptr<RecordEngine> inner) : inner_(std::move(inner)) {}
  std::int16_t BTRCALL(std::int16_t operation, std::uint8_t* positionBlock,
                       std::uint8_t* dataBuffer, std::uint32_t& dataLength, std::uint8_t* keyBuffer,
                       std::uint8_t keyLength, std::int8_t keyNumber) override {
    // The code is logged before the call is passed on, so failed operations are logged too.
    ops.push_back(operation);
    return inner_->BTRCALL(operation, positionBlock, dataBuffer, dataLength, keyBuffer, keyLength,
                           keyNumber);
  }
  std::vector<std::int16_t> ops;

 private:
  std::shared_ptr<RecordEngine> inner_;
};

class RecordFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    rt.session.Language = "CAT";
    recorder = std::make_shared<RecordingEngine>(std::make_shared<MemoryRecordEngine>(store, 1));
    rt.records.engine = recorder;
    // These inserts go through other's own engine, not through the recorder, so they never appear
    // in ops.
    for (const auto& r : {TestRecord("C003", 256, "bob"), TestRecord("A001", 2, "Amy"),
                          TestRecord("B002", 1, "abe"), TestRecord("D004", 2, "Cal"),
                          TestRecord("E005", 0x0201, "eve")})
      ASSERT_EQ(other.Insert(r), 0);
  }

  std::string Area(std::int16_t handle = kHandle) {
    const std::string* area = RecordAreaOf(rt, handle);
    return area != nullptr ? *area : std::string("<closed>");
  }
  std::string Code(std::int16_t handle = kHandle) { return Area(handle).substr(0, 4); }

  static constexpr std::int16_t kHandle = 7;
  TestRuntime t;
  Runtime& rt = t.rt;
  static std::shared_ptr<MemoryRecordStore> MakeStore() {
    auto s = std::make_shared<MemoryRecordStore>();
    EXPECT_EQ(s->CreateFile("CLI.DAT", TestRecordLayout()), 0);
    return s;
  }

  std::shared_ptr<MemoryRecordStore> store = MakeStore();
  std::shared_ptr<RecordingEngine> recorder;
  // Declared after store so that store is already built; the constructor opens CLI.DAT in it.
  OtherProgram other{store, "CLI.DAT"};
};

}  // namespace zt::test
