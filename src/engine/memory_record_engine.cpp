// The in-memory record manager: one BTRCALL entry point over files kept in a shared store.
#include "engine/memory_record_engine.h"

#include <cstring>
#include <limits>

#include "engine/engine_call.h"
#include "engine/memory_record_state.h"
#include "engine/record_file_layout.h"

namespace zt {

using recengine::File;
using recengine::FileData;
using recengine::IndexEntry;
using recengine::OpenFile;

namespace {

// Every position block this engine fills in Open starts with these four bytes; FindOpen rejects
// any block that does not.
constexpr std::uint8_t kMagic[4] = {'Z', 't', 'R', 'e'};
// The index sets are searched by sort key and then position, so {wanted, 0} lands on the first
// entry of a key value and {wanted, kMaxPosition} lands past the last one.
constexpr std::uint32_t kMaxPosition = std::numeric_limits<std::uint32_t>::max();

// Puts an empty file of a checked layout under name, over any file of that name; 85 while
// a connection has it open.
std::int16_t PutEmptyFile(MemoryRecordStore::State& state, std::string_view name,
                          const RecordFileLayout& layout) {
  // Any open instance of the name refuses, including one of the calling client, and the check
  // comes before anything is touched, so the existing file stays as it was.
  for (const auto& [id, o] : state.opens)
    if (o.name == name) return btr::kFileInUse;
  auto file = std::make_shared<File>();
  file->data.layout = layout;
  // The stored copy clears the another-segment-follows flag on every segment, because the nested
  // lists already group segments into keys.
  for (auto& key : file->data.layout.keys)
    for (auto& seg : key) seg.flags &= ~btr::kSegAnotherFollows;
  // One empty index set per key, matched to the layout's key numbers.
  file->data.indexes.resize(layout.keys.size());
  // Assignment drops any earlier File of that name; no connection holds it, since none has it
  // open.
  state.files[std::string(name)] = std::move(file);
  return btr::kOk;
}

// One call of one client.
class Call : public EngineCall {
 public:
  // A Call lives for one BTRCALL only. Currency and locks survive between calls in the shared
  // state, not here.
  Call(MemoryRecordStore::State& state, int client, std::uint8_t* positionBlock, std::uint8_t* data,
       std::uint32_t& dataLength, std::uint8_t* key, std::uint8_t keyLength, std::int8_t keyNumber)
      : EngineCall(positionBlock, data, dataLength, key, keyLength, keyNumber),
        s_(state),
        client_(client) {}

 private:
  MemoryRecordStore::State& s_;
  int client_;
  // openId_ and open_ are set by FindOpen. open_ is null before that and after Close.
  std::uint32_t openId_ = 0;
  OpenFile* open_ = nullptr;

  const RecordFileLayout& Layout() const { return open_->file->data.layout; }
  // The file as this client sees it: while another client's transaction has changed it,
  // its contents from before the transaction.
  FileData& Data() {
    // Only a file in another client's transaction is read from the snapshot. Touch stores the
    // snapshot before setting the owner, so the lookup finds it.
    File& f = *open_->file;
    if (f.transactionOwner != 0 && f.transactionOwner != client_)
      return s_.transactions.at(f.transactionOwner).snapshots.at(&f);
    return f.data;
  }

  bool FindOpen() override {
    // Bytes 4 to 7 carry the open id, little-endian. An id that belongs to another client counts
    // as not open, so one client cannot use another's position block.
    if (pb_ == nullptr || std::memcmp(pb_, kMagic, 4) != 0) return false;
    openId_ = GetLe32(pb_ + 4);
    auto it = s_.opens.find(openId_);
    if (it == s_.opens.end() || it->second.client != client_) return false;
    open_ = &it->second;
    return true;
  }

  // The file is barred to this client while another client opened it exclusively or has changed it
  // inside a transaction.
  bool HeldByOther() override {
    const File& f = *open_->file;
    return (f.exclusiveOwner != 0 && f.exclusiveOwner != client_) ||
           (f.transactionOwner != 0 && f.transactionOwner != client_);
  }

  bool ReadOnly() override { return open_->readOnly; }
  void Unlock() override { ReleaseLocks(false); }

  // Only the client is compared, so a lock taken through another open of the same client does not
  // block this one.
  bool LockedByOther(std::uint32_t position) const {
    auto it = open_->file->locks.find(position);
    return it != open_->file->locks.end() && it->second.client != client_;
  }

  bool ValidKey(std::int16_t key) const {
    return key >= 0 && static_cast<std::size_t>(key) < Layout().keys.size();
  }

  // Before the first change of a file inside this client's transaction, keep its contents.
  void Touch() {
    auto t = s_.transactions.find(client_);
    if (t == s_.transactions.end()) return;
    File* f = open_->file.get();
    if (!t->second.snapshots.count(f)) t->second.snapshots.emplace(f, f->data);
    f->transactionOwner = client_;
  }

  // With singleOnly, the single locks of this open are dropped and its multiple locks are kept;
  // otherwise all its locks are dropped. Locks taken through other opens stay either way.
  void ReleaseLocks(bool singleOnly) {
    auto& locks = open_->file->locks;
    for (auto it = locks.begin(); it != locks.end();) {
      if (it->second.openId == openId_ && (!singleOnly || !it->second.multiple))
        it = locks.erase(it);
      else
        ++it;
    }
  }

  // A new single lock replaces this open's earlier single locks, so an open holds at most one of
  // them, while multiple locks pile up.
  void TakeLock(std::uint32_t position) {
    if (lock_ == LockKind::None) return;
    if (lock_ == LockKind::Single) ReleaseLocks(true);
    open_->file->locks[position] = {client_, openId_, lock_ == LockKind::Multiple};
  }

  // The stored sort key lets Next and Previous go on from this spot even after the record is
  // deleted.
  void SetCurrent(std::uint32_t position, std::int16_t keyNumber) {
    open_->hasCurrent = true;
    open_->position = position;
    open_->keyNumber = keyNumber;
    open_->sortKey.clear();
    if (!ValidKey(keyNumber)) return;  // a file without keys: physical currency only
    const auto& rec = Data().records.at(position);
    const auto k = static_cast<std::size_t>(keyNumber);
    open_->sortKey = recengine::SortKey(Layout(), k, recengine::RawKey(Layout(), k, rec));
  }

  // Hands a record to the caller: data (cut to the room given) and, when keyNumber names a
  // key, the key value.
  std::int16_t Deliver(std::uint32_t position, std::int16_t keyNumber, bool withKey) {
    // A record locked by another client can still be read without a lock; only a locked read gets
    // 84.
    if (LockedByOther(position) && lock_ != LockKind::None) return btr::kRecordInUse;
    const std::string& rec = Data().records.at(position);
    SetCurrent(position, keyNumber);
    TakeLock(position);
    if (withKey && ValidKey(keyNumber))
      ReturnKey(Layout(), static_cast<std::size_t>(keyNumber), rec);
    return ReturnData(rec);
  }

  std::int16_t Get(std::int16_t op) override {
    if (!ValidKey(keyNumber_)) return btr::kInvalidKeyNumber;
    const auto k = static_cast<std::size_t>(keyNumber_);
    const auto& index = Data().indexes[k];
    std::string wanted;
    // Only lookups by value read the key buffer. Its first KeyLength bytes are turned into the
    // comparable sort form.
    if (op == btr::kGetEqual || (op >= btr::kGetGreater && op <= btr::kGetLessOrEqual)) {
      std::string raw(reinterpret_cast<const char*>(key_), recengine::KeyLength(Layout(), k));
      wanted = recengine::SortKey(Layout(), k, raw);
    }
    std::set<IndexEntry>::const_iterator it = index.end();
    switch (op) {
      case btr::kGetEqual:
        it = index.lower_bound({wanted, 0});
        if (it == index.end() || it->first != wanted) return btr::kKeyNotFound;
        break;
      case btr::kGetNext:
      case btr::kGetPrevious: {
        if (!open_->hasCurrent) return btr::kInvalidPositioning;
        // When the currency came from another key, the current record's sort key in this key is
        // worked out again. If that record was deleted, this fails with 8, while the same key can
        // use the stored sort key.
        IndexEntry here{open_->sortKey, open_->position};
        if (open_->keyNumber != keyNumber_) {
          auto rec = Data().records.find(open_->position);
          if (rec == Data().records.end()) return btr::kInvalidPositioning;
          here.first = recengine::SortKey(Layout(), k, recengine::RawKey(Layout(), k, rec->second));
        }
        if (op == btr::kGetNext) {
          // upper_bound on (sort key, position) steps past the current entry even among equal
          // keys, and works when that entry is gone.
          it = index.upper_bound(here);
        } else {
          it = index.lower_bound(here);
          if (it == index.begin()) return btr::kEndOfFile;
          --it;
        }
        break;
      }
      case btr::kGetGreater:
        // Example with entries A@3, B@1, B@7, C@2: Greater than B finds C@2, Less than B steps
        // back from B@1 to A@3, and LessOrEqual B steps back from C@2 to B@7.
        it = index.upper_bound({wanted, kMaxPosition});
        break;
      case btr::kGetGreaterOrEqual:
        it = index.lower_bound({wanted, 0});
        break;
      case btr::kGetLess:
      case btr::kGetLessOrEqual:
        it = op == btr::kGetLess ? index.lower_bound({wanted, 0})
                                 : index.upper_bound({wanted, kMaxPosition});
        if (it == index.begin()) return btr::kEndOfFile;
        --it;
        break;
      case btr::kGetFirst:
        // On an empty index, begin equals end and the call falls through to end of file below.
        it = index.begin();
        break;
      case btr::kGetLast:
        if (index.empty()) return btr::kEndOfFile;
        it = std::prev(index.end());
        break;
      default:
        return btr::kInvalidOperation;
    }
    if (it == index.end()) return btr::kEndOfFile;
    return Deliver(it->second, keyNumber_, true);
  }

  // Step walks the records in position order and keeps the currency's key number; no key value is
  // returned.
  std::int16_t Step(std::int16_t op) override {
    const auto& records = Data().records;
    std::map<std::uint32_t, std::string>::const_iterator it = records.end();
    if (op == btr::kStepFirst) {
      it = records.begin();
    } else if (op == btr::kStepLast) {
      if (records.empty()) return btr::kEndOfFile;
      it = std::prev(records.end());
    } else {
      if (!open_->hasCurrent) return btr::kInvalidPositioning;
      if (op == btr::kStepNext) {
        // upper_bound from the stored position also works when the current record has been
        // deleted.
        it = records.upper_bound(open_->position);
      } else {
        it = records.lower_bound(open_->position);
        if (it == records.begin()) return btr::kEndOfFile;
        --it;
      }
    }
    if (it == records.end()) return btr::kEndOfFile;
    return Deliver(it->first, open_->keyNumber, false);
  }

  std::int16_t GetPosition() override {
    // After a Delete the position names a gap, so this gives 8.
    if (!open_->hasCurrent || !Data().records.count(open_->position))
      return btr::kInvalidPositioning;
    return ReturnPosition(open_->position);
  }

  std::int16_t GetDirect() override {
    // The wanted position is the first 4 bytes of the data buffer, little-endian.
    if (dataLength_ < 4) return btr::kDataBufferTooShort;
    if (!ValidKey(keyNumber_)) return btr::kInvalidKeyNumber;
    const std::uint32_t position = GetLe32(data_);
    if (!Data().records.count(position)) return btr::kInvalidRecordAddress;
    return Deliver(position, keyNumber_, true);
  }

  std::int16_t Stat() override {
    // The count comes from the view this client sees, so another client's uncommitted inserts are
    // not counted.
    return ReturnData(
        recengine::StatBytes(Layout(), static_cast<std::uint32_t>(Data().records.size())));
  }

  // Status 0 when every unique key of record is free (ignoring the record at `self`).
  std::int16_t CheckDuplicates(std::string_view record, std::uint32_t self) {
    for (std::size_t k = 0; k < Layout().keys.size(); ++k) {
      if (recengine::AllowsDuplicates(Layout(), k)) continue;
      const std::string sort =
          recengine::SortKey(Layout(), k, recengine::RawKey(Layout(), k, record));
      auto it = Data().indexes[k].lower_bound({sort, 0});
      if (it != Data().indexes[k].end() && it->first == sort && it->second != self)
        return btr::kDuplicateKey;
    }
    return btr::kOk;
  }

  // The entry to erase is worked out from the stored record, so removal must come before the
  // record's bytes change.
  void Index(std::uint32_t position, bool add) {
    const std::string& rec = Data().records.at(position);
    for (std::size_t k = 0; k < Layout().keys.size(); ++k) {
      IndexEntry e{recengine::SortKey(Layout(), k, recengine::RawKey(Layout(), k, rec)), position};
      if (add)
        Data().indexes[k].insert(std::move(e));
      else
        Data().indexes[k].erase(e);
    }
  }

  std::int16_t Insert() override {
    if (dataLength_ != Layout().recordLength) return btr::kInvalidRecordLength;
    const std::string record(reinterpret_cast<const char*>(data_), dataLength_);
    if (const std::int16_t st = CheckDuplicates(record, 0); st != 0) return st;
    // nextPosition wraps to 0 once the last position is used, which stops all further inserts.
    if (Data().nextPosition == 0) return btr::kIoError;  // every 4-byte position used
    // Touch comes before any change, so a transaction's snapshot holds the contents from before
    // it.
    Touch();
    const std::uint32_t position = Data().nextPosition++;
    Data().records.emplace(position, record);
    Index(position, true);
    // On a file without keys, an insert leaves the currency where it was.
    if (ValidKey(keyNumber_)) {
      SetCurrent(position, keyNumber_);
      ReturnKey(Layout(), static_cast<std::size_t>(keyNumber_), record);
    }
    return btr::kOk;
  }

  std::int16_t Update() override {
    if (!open_->hasCurrent || !Data().records.count(open_->position))
      return btr::kInvalidPositioning;
    // Checks come in order: currency, lock, length, then duplicates; the first failure returns and
    // nothing changes.
    if (LockedByOther(open_->position)) return btr::kRecordInUse;
    if (dataLength_ != Layout().recordLength) return btr::kInvalidRecordLength;
    const std::string record(reinterpret_cast<const char*>(data_), dataLength_);
    if (const std::int16_t st = CheckDuplicates(record, open_->position); st != 0) return st;
    Touch();
    Index(open_->position, false);
    Data().records[open_->position] = record;
    Index(open_->position, true);
    // The sort key is worked out again, since the update may have changed the key value.
    SetCurrent(open_->position, open_->keyNumber);
    // Erases any lock on this record, single or multiple, once the update is done.
    open_->file->locks.erase(open_->position);
    return btr::kOk;
  }

  std::int16_t Delete() override {
    if (!open_->hasCurrent || !Data().records.count(open_->position))
      return btr::kInvalidPositioning;
    if (LockedByOther(open_->position)) return btr::kRecordInUse;
    Touch();
    Index(open_->position, false);
    Data().records.erase(open_->position);
    open_->file->locks.erase(open_->position);
    return btr::kOk;  // the currency stays on the gap, so Next/Previous go on from here
  }

  std::int16_t Open() override {
    const std::string name = NameFromKey();
    auto f = s_.files.find(name);
    if (f == s_.files.end()) return btr::kFileNotFound;
    File& file = *f->second;
    // The key number picks the mode. An exclusive open is refused while another client has the
    // file open; further opens by the same client are allowed.
    const bool exclusive = keyNumber_ == btr::kOpenExclusive;
    if (file.exclusiveOwner != 0 && file.exclusiveOwner != client_) return btr::kFileInUse;
    if (exclusive)
      for (const auto& [id, o] : s_.opens)
        if (o.file == f->second && o.client != client_) return btr::kFileInUse;
    // The id is written into bytes 4 to 7 after the magic, and the rest of the block is zeroed.
    const std::uint32_t id = s_.nextOpenId++;
    OpenFile o;
    o.name = name;
    o.file = f->second;
    o.client = client_;
    o.exclusive = exclusive;
    o.readOnly = keyNumber_ == btr::kOpenReadOnly;
    s_.opens.emplace(id, std::move(o));
    if (exclusive) file.exclusiveOwner = client_;
    std::memset(pb_, 0, btr::kPositionBlockSize);
    std::memcpy(pb_, kMagic, 4);
    PutLe32(pb_ + 4, id);
    return btr::kOk;
  }

  std::int16_t Close() override {
    ReleaseLocks(false);
    auto file = open_->file;
    s_.opens.erase(openId_);
    open_ = nullptr;
    // The exclusive owner is cleared only when no remaining open of the file is exclusive.
    bool stillExclusive = false;
    for (const auto& [id, o] : s_.opens)
      if (o.file == file && o.exclusive) stillExclusive = true;
    if (!stillExclusive && file->exclusiveOwner == client_) file->exclusiveOwner = 0;
    // A zeroed block fails FindOpen on any later call.
    std::memset(pb_, 0, btr::kPositionBlockSize);
    return btr::kOk;
  }

  std::int16_t Create() override {
    RecordFileLayout layout;
    // The layout comes from the data buffer and the name from the key buffer.
    if (const std::int16_t st = recengine::ParseLayout(data_, dataLength_, layout); st != 0)
      return st;
    const std::string name = NameFromKey();
    if (name.empty()) return btr::kFileNotFound;
    // Without no-replace, PutEmptyFile replaces an existing file, or refuses with 85 while it is
    // open.
    if (keyNumber_ == btr::kCreateNoReplace && s_.files.count(name)) return btr::kFileExists;
    return PutEmptyFile(s_, name, layout);
  }

  std::int16_t BeginTransaction() override {
    // One transaction per client; a nested Begin is refused.
    if (s_.transactions.count(client_)) return btr::kInvalidOperation;
    // The entry starts with no snapshots; files join it at their first change, through Touch.
    s_.transactions[client_];
    return btr::kOk;
  }

  std::int16_t EndTransaction(bool abort) override {
    auto t = s_.transactions.find(client_);
    if (t == s_.transactions.end()) return btr::kInvalidOperation;
    // Commit keeps the live data and drops the snapshots, while abort restores them; either way
    // the file is freed for other clients. Files only read never appear here.
    for (auto& [file, snapshot] : t->second.snapshots) {
      if (abort) file->data = std::move(snapshot);
      file->transactionOwner = 0;
    }
    s_.transactions.erase(t);
    return btr::kOk;
  }

  std::int16_t Reset() override {
    // The status is ignored, so a client with no transaction resets too.
    EndTransaction(true);
    for (auto it = s_.opens.begin(); it != s_.opens.end();) {
      if (it->second.client == client_) {
        auto& locks = it->second.file->locks;
        // All of the client's locks on the file go, whichever open took them.
        for (auto l = locks.begin(); l != locks.end();)
          l = l->second.client == client_ ? locks.erase(l) : std::next(l);
        if (it->second.file->exclusiveOwner == client_) it->second.file->exclusiveOwner = 0;
        it = s_.opens.erase(it);
      } else {
        ++it;
      }
    }
    return btr::kOk;
  }
};

}  // namespace

MemoryRecordStore::MemoryRecordStore() : state_(std::make_unique<State>()) {}
MemoryRecordStore::~MemoryRecordStore() = default;

std::int16_t MemoryRecordStore::CreateFile(std::string_view name, const RecordFileLayout& layout) {
  // Unlike Create, which parses a layout from a buffer, this takes a built layout and only checks
  // it.
  if (const std::int16_t st = recengine::CheckLayout(layout); st != 0) return st;
  return PutEmptyFile(*state_, name, layout);
}

bool MemoryRecordStore::HasFile(std::string_view name) const {
  return state_->files.find(name) != state_->files.end();
}

std::size_t MemoryRecordStore::RecordCount(std::string_view name) const {
  auto it = state_->files.find(name);
  // A missing file counts 0 records. The count uses the live data, which includes a running
  // transaction's changes.
  return it == state_->files.end() ? 0 : it->second->data.records.size();
}

MemoryRecordEngine::MemoryRecordEngine(std::shared_ptr<MemoryRecordStore> store, int clientId)
    : store_(std::move(store)), clientId_(clientId) {}

std::int16_t MemoryRecordEngine::BTRCALL(std::int16_t operation, std::uint8_t* positionBlock,
                                         std::uint8_t* dataBuffer, std::uint32_t& dataLength,
                                         std::uint8_t* keyBuffer, std::uint8_t keyLength,
                                         std::int8_t keyNumber) {
  // Run, from EngineCall, presumably finds the open instance through FindOpen and dispatches the
  // operation to the overrides above.
  Call call(store_->state(), clientId_, positionBlock, dataBuffer, dataLength, keyBuffer, keyLength,
            keyNumber);
  return call.Run(operation);
}

}  // namespace zt
