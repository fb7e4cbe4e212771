#pragma once
// Inside the in-memory record manager: files, open instances, locks and transactions.
// Only memory_record_engine.cpp includes this.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/engine_call.h"
#include "engine/memory_record_engine.h"

namespace zt {

namespace recengine {

// An index entry: the key in comparable form and the record's position.
using IndexEntry = std::pair<std::string, std::uint32_t>;

struct FileData {
  RecordFileLayout layout;
  std::map<std::uint32_t, std::string> records;  // position -> record bytes
  std::vector<std::set<IndexEntry>> indexes;     // one per key
  std::uint32_t nextPosition = 1;
};

struct RecordLock {
  int client = 0;
  std::uint32_t openId = 0;
  bool multiple = false;
};

struct File {
  FileData data;
  int exclusiveOwner = 0;                     // client that opened it exclusively
  int transactionOwner = 0;                   // client whose transaction touched it
  std::map<std::uint32_t, RecordLock> locks;  // position -> holder
};

struct OpenFile : Currency {
  std::string name;
  std::shared_ptr<File> file;
  int client = 0;
  bool exclusive = false;
  bool readOnly = false;
};

struct Transaction {
  std::map<File*, FileData> snapshots;  // contents before the first change
};

}  // namespace recengine

struct MemoryRecordStore::State {
  std::map<std::string, std::shared_ptr<recengine::File>, std::less<>> files;
  std::map<std::uint32_t, recengine::OpenFile> opens;
  std::uint32_t nextOpenId = 1;
  std::map<int, recengine::Transaction> transactions;  // per client
};

}  // namespace zt
