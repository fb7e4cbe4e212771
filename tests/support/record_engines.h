#pragma once
// The two record managers behind one face, so that one table of cases runs against both:
// connections that act as separate programs, and files made through BTRCALL's Create.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/file_record_engine.h"
#include "engine/memory_record_engine.h"
#include "engine/record_file_layout.h"
#include "support/temp_dir.h"

namespace zt::test {

class EngineKind {
 public:
  virtual ~EngineKind() = default;
  // A connection of its own: another program.
  virtual std::unique_ptr<RecordEngine> Connect() = 0;
  // The name Open and Create are given for a file.
  virtual std::string Name(const std::string& file) const = 0;

  // Creates a file through Create (keyNumber 0 replaces, -1 refuses to). Status of the call.
  std::int16_t CreateFile(const std::string& file, const RecordFileLayout& layout,
                          std::int8_t mode = 0) {
    auto engine = Connect();
    std::string buffer = recengine::StatBytes(layout, 0);
    std::vector<std::uint8_t> data(buffer.begin(), buffer.end());
    std::vector<std::uint8_t> key(btr::kKeyBufferSize, 0);
    const std::string name = Name(file);
    std::memcpy(key.data(), name.data(), name.size());
    std::vector<std::uint8_t> block(btr::kPositionBlockSize, 0);
    auto length = static_cast<std::uint32_t>(data.size());
    return engine->BTRCALL(btr::kCreate, block.data(), data.data(), length, key.data(),
                           static_cast<std::uint8_t>(name.size()), mode);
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

}  // namespace zt::test
