#pragma once
// The two record managers behind one face, so that one table of cases runs against both:
// connections that act as separate programs, and files made through BTRCALL's Create.
#include <memory>
#include <string>

#include "engine/file_record_engine.h"
#include "engine/memory_record_engine.h"
#include "engine/record_client.h"
#include "support/temp_dir.h"

namespace zt::test {

class EngineKind {
 public:
  virtual ~EngineKind() = default;
  // A connection of its own: another program.
  virtual std::unique_ptr<RecordEngine> Connect() = 0;
  // The name Open and Create are given for a file.
  virtual std::string Name(const std::string& file) const = 0;

  // Creates a file through Create (mode 0 replaces, btr::kCreateNoReplace refuses to).
  std::int16_t CreateFile(const std::string& file, const RecordFileLayout& layout,
                          std::int8_t mode = 0) {
    auto engine = Connect();
    return RecordClient(*engine).Create(Name(file), layout, mode);
  }
};

class MemoryEngineKind : public EngineKind {
 public:
  std::unique_ptr<RecordEngine> Connect() override {
    return std::make_unique<MemoryRecordEngine>(store, nextClient++);
  }
  std::string Name(const std::string& file) const override { return file; }

  std::shared_ptr<MemoryRecordStore> store = std::make_shared<MemoryRecordStore>();
  int nextClient = 1;
};

class FileEngineKind : public EngineKind {
 public:
  std::unique_ptr<RecordEngine> Connect() override { return std::make_unique<FileRecordEngine>(); }
  std::string Name(const std::string& file) const override { return dir.Path() + file; }

  TempDir dir;
};

inline std::unique_ptr<EngineKind> MakeEngineKind(const std::string& kind) {
  if (kind == "file") return std::make_unique<FileEngineKind>();
  return std::make_unique<MemoryEngineKind>();
}

// A program's own connection with one open file: the connection and its client.
struct OwnEngine {
  std::unique_ptr<RecordEngine> engine;
};
struct RecordProgram : OwnEngine, RecordClient {
  explicit RecordProgram(std::unique_ptr<RecordEngine> own)
      : OwnEngine{std::move(own)}, RecordClient(*engine) {}
  std::int16_t Insert(std::string_view record) { return Write(btr::kInsert, record); }
  std::int16_t Update(std::string_view record) { return Write(btr::kUpdate, record); }
  std::int16_t Delete() { return Call(btr::kDelete); }
  // The record count of Stat (~0 when Stat fails).
  std::uint32_t Records() {
    RecordFileLayout layout;
    std::uint32_t records = 0;
    return Stat(layout, records) ? records : ~0u;
  }
  // The first bytes of the record returned.
  std::string Record(std::size_t length) const { return Data().substr(0, length); }
};

}  // namespace zt::test
