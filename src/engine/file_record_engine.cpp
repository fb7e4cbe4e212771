// The record manager on disk: BTRCALL over record databases and their lock files.
#include "engine/file_record_engine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <utility>

#include "engine/engine_call.h"
#include "engine/record_database.h"
#include "engine/record_file_layout.h"
#include "engine/record_lock_file.h"
#include "platform/files.h"

namespace zt {

namespace {

// These are the first four bytes of every position block this engine fills. Together with the
// engine id at offset 4 and the open id at offset 8, they let FindOpen reject zeroed or foreign
// blocks.
constexpr std::uint8_t kMagic[4] = {'Z', 't', 'R', 'f'};

// Tells the position blocks of the engines of one process apart.
std::atomic<std::uint32_t> nextEngineId{1};

// A record lock held by one open: openId is that open's key in State::opens, and multiple marks a
// lock that a later single lock does not release.
struct RecordLock {
  std::uint32_t openId = 0;
  bool multiple = false;
};

// One program's connection to one record file, shared by the program's opens of it.
struct SharedFile {
  RecordDatabase db;
  RecordLockFile locks;
  // The open byte stays locked while this count is above zero.
  int opens = 0;
  // While this count is above zero the open byte is held exclusively; otherwise it is held shared.
  int exclusiveOpens = 0;
  std::map<std::uint32_t, RecordLock> recordLocks;  // position -> the open holding it
  bool inTransaction = false;                       // this program's transaction changed it
  // Room reused by every call, so that walking a file allocates nothing.
  RecordDatabase::Found found;
  // wanted is the sort key a Get searches for; scratch takes the found record's key for the
  // GetEqual comparison.
  std::string wanted;
  std::string scratch;
};

// One open of a file by this program. Its Currency base keeps a position per open, even when
// several opens share one SharedFile.
struct OpenFile : Currency {
  std::shared_ptr<SharedFile> file;
  bool exclusive = false;
  bool readOnly = false;
};

using FileId = std::pair<dev_t, ino_t>;

// Syncs the folder so the new directory entry is durable. EINVAL from fsync counts as success.
bool SyncFolderOf(const std::string& path) {
  const std::string folder = FolderOf(path);
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
  ::close(fd);
  return ok;
}

// Removes the database together with its -wal, -shm and -journal companions; unlink results are
// not checked, so a file that is already gone is no error.
void RemoveDatabaseFiles(const std::string& path) {
  ::unlink(path.c_str());
  ::unlink((path + "-wal").c_str());
  ::unlink((path + "-shm").c_str());
  ::unlink((path + "-journal").c_str());
}

// For example, ENOSPC gives kDiskFull, and any error not listed gives kIoError.
std::int16_t StatusOfErrno(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return btr::kDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
      return btr::kAccessDenied;
    case ENOENT:
    case ENOTDIR:
      return btr::kFileNotFound;
    default:
      return btr::kIoError;
  }
}

}  // namespace

// Per-engine state shared by every Call. files maps a device and inode pair to a weak SharedFile,
// so another open of the same file under any path reuses the live connection, and the entry
// expires when the last open ends.
struct FileRecordEngine::State {
  // Written into every position block, so blocks from another engine in the process fail FindOpen.
  std::uint32_t engineId = nextEngineId++;
  std::map<std::uint32_t, OpenFile> opens;
  // Open ids are handed out upward from 1, and a closed open's id is erased from opens, so its
  // stale block fails FindOpen.
  std::uint32_t nextOpenId = 1;
  std::map<FileId, std::weak_ptr<SharedFile>> files;
  // Touch begins a database transaction on a file only while this is set.
  bool transaction = false;
  std::vector<std::shared_ptr<SharedFile>> touched;  // files the transaction changed
};

namespace {

// One call.
class Call : public EngineCall {
 public:
  // A Call lives for one BTRCALL. FindOpen fills openId_ and open_, so File and Layout may only be
  // used after Run has passed that check.
  Call(FileRecordEngine::State& state, std::uint8_t* positionBlock, std::uint8_t* data,
       std::uint32_t& dataLength, std::uint8_t* key, std::uint8_t keyLength, std::int8_t keyNumber)
      : EngineCall(positionBlock, data, dataLength, key, keyLength, keyNumber), s_(state) {}

 private:
  FileRecordEngine::State& s_;
  std::uint32_t openId_ = 0;
  OpenFile* open_ = nullptr;

  SharedFile& File() { return *open_->file; }
  const RecordFileLayout& Layout() { return open_->file->db.Layout(); }

  bool FindOpen() override {
    // Block layout: bytes 0 to 3 hold the magic, 4 to 7 the engine id and 8 to 11 the open id,
    // both little-endian.
    if (pb_ == nullptr || std::memcmp(pb_, kMagic, 4) != 0 || GetLe32(pb_ + 4) != s_.engineId)
      return false;
    openId_ = GetLe32(pb_ + 8);
    auto it = s_.opens.find(openId_);
    if (it == s_.opens.end()) return false;
    open_ = &it->second;
    return true;
  }

  bool HeldByOther() override { return File().locks.HeldByOther(RecordLockFile::kTransactionByte); }
  bool ReadOnly() override {
    // Changes are refused when this open was read-only, when the database is read-only, or when
    // the lock file is not writable.
    return open_->readOnly || File().db.ReadOnly() || !File().locks.Writable();
  }
  // Unlock, whatever its bias, drops every record lock of this open, single and multiple alike.
  void Unlock() override { ReleaseLocks(false); }

  bool ValidKey(std::int16_t key) {
    return key >= 0 && static_cast<std::size_t>(key) < Layout().keys.size();
  }

  void SortKeyOf(std::size_t key, std::string_view record, std::string& out) {
    recengine::RecordSortKey(Layout(), key, record, out);
  }

  // Record locks ---------------------------------------------------------------------

  void Release(std::map<std::uint32_t, RecordLock>::iterator it) {
    // Unlocks the record's byte before erasing its entry; callers pass it++ so that their own
    // iterator stays valid.
    File().locks.Unlock(RecordLockFile::RecordByte(it->first));
    File().recordLocks.erase(it);
  }

  void ReleaseLocks(bool singleOnly, std::uint32_t except = 0) {
    auto& locks = File().recordLocks;
    for (auto it = locks.begin(); it != locks.end();) {
      // Only this open's locks are released. singleOnly keeps the multiple locks, and except keeps
      // the record being locked so it is not dropped and retaken.
      if (it->second.openId == openId_ && (!singleOnly || !it->second.multiple) &&
          it->first != except)
        Release(it++);
      else
        ++it;
    }
  }

  // Locks the record for this open (a single lock lets go of the open's previous one).
  std::int16_t TakeLock(std::uint32_t position) {
    // A read without a lock bias takes no lock and leaves existing locks alone.
    if (lock_ == LockKind::None) return btr::kOk;
    auto& locks = File().recordLocks;
    // A position already in recordLocks needs no new lock file call.
    if (!locks.count(position)) {
      const std::int16_t st =
          File().locks.Lock(RecordLockFile::RecordByte(position), true, btr::kRecordInUse);
      if (st != btr::kOk) return st;
    }
    // With a single lock held on 7, locking 9 releases 7 only after 9 is secured, so failing to
    // get 9 leaves 7 held.
    if (lock_ == LockKind::Single) ReleaseLocks(true, position);
    locks[position] = {openId_, lock_ == LockKind::Multiple};
    return btr::kOk;
  }

  // Update and Delete: a record another program holds is not changed. Returns whether this
  // call took the lock for the change (and lets go of it afterwards).
  std::int16_t LockForChange(std::uint32_t position, bool& tookLock) {
    tookLock = false;
    // A lock already in recordLocks covers the change. tookLock stays false, and DropLock later
    // releases that entry.
    if (File().recordLocks.count(position)) return btr::kOk;
    const std::int16_t st =
        File().locks.Lock(RecordLockFile::RecordByte(position), true, btr::kRecordInUse);
    tookLock = st == btr::kOk;
    return st;
  }

  void DropLock(std::uint32_t position, bool tookLock) {
    // After a successful change the record's lock goes either way: a recorded lock is erased with
    // its byte, and a byte taken only for the change is unlocked.
    auto it = File().recordLocks.find(position);
    if (it != File().recordLocks.end())
      Release(it);
    else if (tookLock)
      File().locks.Unlock(RecordLockFile::RecordByte(position));
  }

  // Transactions -----------------------------------------------------------------------

  // Before the first change of a file inside the program's transaction: the file's write
  // lock and the transaction byte, which tells other programs to keep off. `first` says
  // whether this call began it, so that a change refused at once can undo it.
  std::int16_t Touch(bool& first) {
    first = false;
    // Nothing happens outside a transaction, and a file already touched in this transaction needs
    // no second Begin.
    if (!s_.transaction || File().inTransaction) return btr::kOk;
    if (const std::int16_t st =
            File().locks.Lock(RecordLockFile::kTransactionByte, true, btr::kFileInUse);
        st != btr::kOk)
      return st;
    if (const std::int16_t st = File().db.Begin(); st != btr::kOk) {
      // Releases the transaction byte taken just above, so a failed Begin does not leave the file
      // marked.
      File().locks.Unlock(RecordLockFile::kTransactionByte);
      return st;
    }
    File().inTransaction = true;
    // touched keeps the SharedFile alive until End or Abort Transaction, even if every open of it
    // closes first.
    s_.touched.push_back(open_->file);
    first = true;
    return btr::kOk;
  }

  void Untouch() {
    File().db.Rollback();
    File().locks.Unlock(RecordLockFile::kTransactionByte);
    File().inTransaction = false;
    // The back of touched is this file, because Touch pushed it earlier in the same call.
    s_.touched.pop_back();
  }

  std::int16_t BeginTransaction() override {
    // A transaction cannot be begun while one is already running.
    if (s_.transaction) return btr::kInvalidOperation;
    s_.transaction = true;
    return btr::kOk;
  }

  std::int16_t EndTransaction(bool abort) override {
    if (!s_.transaction) return btr::kInvalidOperation;
    std::int16_t status = btr::kOk;
    // Files are committed in the order they were touched. After the first failed commit, every
    // later file is rolled back. Every file's transaction byte is released either way. For
    // example, if the second of three commits fails, the third is rolled back and the second's
    // status is returned.
    for (auto& file : s_.touched) {
      if (abort || status != btr::kOk)
        file->db.Rollback();
      else
        status = file->db.Commit();
      file->locks.Unlock(RecordLockFile::kTransactionByte);
      file->inTransaction = false;
    }
    s_.touched.clear();
    s_.transaction = false;
    return status;
  }

  // Reading --------------------------------------------------------------------------

  void SetCurrent(std::uint32_t position, std::int16_t keyNumber, std::string_view record) {
    // The sort key lets Next and Previous continue from this record's place in the index even
    // after it is deleted. An invalid key number leaves the sort key empty.
    open_->hasCurrent = true;
    open_->position = position;
    open_->keyNumber = keyNumber;
    open_->sortKey.clear();
    if (ValidKey(keyNumber)) SortKeyOf(static_cast<std::size_t>(keyNumber), record, open_->sortKey);
  }

  std::int16_t Deliver(const RecordDatabase::Found& found, std::int16_t keyNumber, bool withKey) {
    // The lock comes first, so a record in use leaves the currency where it was and returns
    // nothing.
    if (const std::int16_t st = TakeLock(found.position); st != btr::kOk) return st;
    const std::string& rec = found.record;
    SetCurrent(found.position, keyNumber, rec);
    if (withKey && ValidKey(keyNumber))
      ReturnKey(Layout(), static_cast<std::size_t>(keyNumber), rec);
    // A data buffer that is too short still counts as a read: the lock and the currency stay, and
    // kDataBufferTooShort is returned.
    return ReturnData(rec);
  }

  std::int16_t Get(std::int16_t op) override {
    if (!ValidKey(keyNumber_)) return btr::kInvalidKeyNumber;
    const auto k = static_cast<std::size_t>(keyNumber_);
    std::string& wanted = File().wanted;
    wanted.clear();
    std::uint32_t position = 0;
    RecordDatabase::Found& found = File().found;
    if (op == btr::kGetEqual || (op >= btr::kGetGreater && op <= btr::kGetLessOrEqual)) {
      // Searches by key read the key's full layout length from the key buffer and build the wanted
      // sort key from it.
      std::string raw(reinterpret_cast<const char*>(key_), recengine::KeyLength(Layout(), k));
      wanted = recengine::SortKey(Layout(), k, raw);
    } else if (op == btr::kGetNext || op == btr::kGetPrevious) {
      if (!open_->hasCurrent) return btr::kInvalidPositioning;
      wanted = open_->sortKey;
      position = open_->position;
      // When the key differs from the currency's, the current record is reread to get its sort key
      // in the new index; if the record is gone, positioning fails.
      if (open_->keyNumber != keyNumber_) {
        if (File().db.ReadByPosition(btr::kGetDirect, position, found) != btr::kOk)
          return btr::kInvalidPositioning;
        SortKeyOf(k, found.record, wanted);
      }
    }
    // Other Get operations reach ReadByKey with an empty wanted and position 0.
    const std::int16_t st = File().db.ReadByKey(op, k, wanted, position, found);
    if (op == btr::kGetEqual && st == btr::kOk) {
      std::string& got = File().scratch;
      SortKeyOf(k, found.record, got);
      // A found record whose sort key differs from wanted counts as not found.
      if (got != wanted) return btr::kKeyNotFound;
    }
    // An Equal search that runs past the last entry is reported as key not found rather than end
    // of file.
    if (op == btr::kGetEqual && st == btr::kEndOfFile) return btr::kKeyNotFound;
    if (st != btr::kOk) return st;
    return Deliver(found, keyNumber_, true);
  }

  std::int16_t Step(std::int16_t op) override {
    if ((op == btr::kStepNext || op == btr::kStepPrevious) && !open_->hasCurrent)
      return btr::kInvalidPositioning;
    RecordDatabase::Found& found = File().found;
    const std::int16_t st = File().db.ReadByPosition(op, open_->position, found);
    if (st != btr::kOk) return st;
    // The currency's key number is carried over, and the key buffer is left unchanged.
    return Deliver(found, open_->keyNumber, false);
  }

  std::int16_t GetPosition() override {
    if (!open_->hasCurrent) return btr::kInvalidPositioning;
    // The record must still exist, so after a Delete, while the currency sits on a gap, Get
    // Position fails.
    if (File().db.ReadByPosition(btr::kGetDirect, open_->position, File().found) != btr::kOk)
      return btr::kInvalidPositioning;
    return ReturnPosition(open_->position);
  }

  std::int16_t GetDirect() override {
    if (dataLength_ < 4) return btr::kDataBufferTooShort;
    if (!ValidKey(keyNumber_)) return btr::kInvalidKeyNumber;
    RecordDatabase::Found& found = File().found;
    // The position comes from the first four bytes of the data buffer, which the record then
    // overwrites.
    const std::int16_t st = File().db.ReadByPosition(btr::kGetDirect, GetLe32(data_), found);
    if (st != btr::kOk) return st;
    return Deliver(found, keyNumber_, true);
  }

  std::int16_t Stat() override {
    std::uint32_t count = 0;
    if (const std::int16_t st = File().db.RecordCount(count); st != btr::kOk) return st;
    return ReturnData(recengine::StatBytes(Layout(), count));
  }

  // Changing -------------------------------------------------------------------------

  std::int16_t Insert() override {
    // Insert needs exactly one record's length; it takes no record lock.
    if (dataLength_ != Layout().recordLength) return btr::kInvalidRecordLength;
    const std::string record(reinterpret_cast<const char*>(data_), dataLength_);
    bool first = false;
    if (const std::int16_t st = Touch(first); st != btr::kOk) return st;
    std::uint32_t position = 0;
    const std::int16_t st = File().db.Insert(record, position);
    if (st != btr::kOk) {
      // Only a transaction this call began is undone; a file touched earlier keeps its other
      // changes.
      if (first) Untouch();
      return st;
    }
    // With a valid key number the new record becomes current and its key is returned; otherwise
    // the currency stays where it was.
    if (ValidKey(keyNumber_)) {
      SetCurrent(position, keyNumber_, record);
      ReturnKey(Layout(), static_cast<std::size_t>(keyNumber_), record);
    }
    return btr::kOk;
  }

  // Update and Delete: the current record, which must still be there and not be held by
  // another program, changed by `change` inside the program's transaction when one runs.
  // refusal: what the change itself is refused for, once the record is found free.
  template <typename Change>
  std::int16_t ChangeCurrent(std::int16_t refusal, Change change) {
    const std::uint32_t position = open_->position;
    // Rereading first means a record deleted meanwhile gives kInvalidPositioning before any lock
    // is tried.
    if (!open_->hasCurrent ||
        File().db.ReadByPosition(btr::kGetDirect, position, File().found) != btr::kOk)
      return btr::kInvalidPositioning;
    bool tookLock = false;
    std::int16_t st = LockForChange(position, tookLock);
    if (st != btr::kOk) return st;
    bool first = false;
    // The record must be free before a refusal such as a wrong record length is reported, and
    // Touch runs only when the change may go ahead.
    if ((st = refusal) == btr::kOk && (st = Touch(first)) == btr::kOk) {
      st = change(position);
      if (st != btr::kOk && first) Untouch();
    }
    if (st != btr::kOk) {
      // On failure only a lock taken here is dropped; a record lock the open already held stays.
      if (tookLock) File().locks.Unlock(RecordLockFile::RecordByte(position));
      return st;
    }
    DropLock(position, tookLock);
    return btr::kOk;
  }

  std::int16_t Update() override {
    const std::string record(reinterpret_cast<const char*>(data_), dataLength_);
    const std::int16_t refusal =
        dataLength_ != Layout().recordLength ? btr::kInvalidRecordLength : btr::kOk;
    const std::int16_t st = ChangeCurrent(
        refusal, [&](std::uint32_t position) { return File().db.Update(position, record); });
    // The sort key is recomputed from the new record, so Next and Previous follow its new place in
    // the index.
    if (st == btr::kOk) SetCurrent(open_->position, open_->keyNumber, record);
    return st;
  }

  std::int16_t Delete() override {
    // The currency stays on the gap, so Next and Previous go on from here.
    return ChangeCurrent(btr::kOk,
                         [&](std::uint32_t position) { return File().db.Delete(position); });
  }

  // Files ----------------------------------------------------------------------------

  std::int16_t Open() override {
    const std::string path = NameFromKey();
    if (path.empty()) return btr::kFileNotFound;
    struct stat info {};
    // stat gives the device and inode, which identify the file under whatever name it was opened.
    if (::stat(path.c_str(), &info) != 0) return StatusOfErrno(errno);
    const FileId id{info.st_dev, info.st_ino};
    std::shared_ptr<SharedFile> file;
    // An expired entry, left when every earlier open closed, yields null and so a fresh
    // connection.
    if (auto it = s_.files.find(id); it != s_.files.end()) file = it->second.lock();
    const bool fresh = !file;
    if (fresh) {
      file = std::make_shared<SharedFile>();
      if (!file->locks.Open(RecordLockFile::PathFor(path))) return StatusOfErrno(errno);
    }
    const bool exclusive = keyNumber_ == btr::kOpenExclusive;
    // The open byte: shared by every program's opens, exclusive for an exclusive open.
    if (file->opens == 0 || (exclusive && file->exclusiveOpens == 0)) {
      const std::int16_t st = file->locks.Lock(
          RecordLockFile::kOpenByte, exclusive || file->exclusiveOpens > 0, btr::kFileInUse);
      // On failure nothing is recorded: a fresh SharedFile is dropped, and files and opens are
      // unchanged.
      if (st != btr::kOk) return st;
    }
    if (fresh) {
      if (const std::int16_t st = file->db.Open(path); st != btr::kOk) return st;
    }
    ++file->opens;
    if (exclusive) ++file->exclusiveOpens;
    // Set on every open, which replaces an expired weak entry for the same id.
    s_.files[id] = file;
    const std::uint32_t openId = s_.nextOpenId++;
    OpenFile o;
    o.file = file;
    o.exclusive = exclusive;
    o.readOnly = keyNumber_ == btr::kOpenReadOnly;
    s_.opens.emplace(openId, std::move(o));
    // The whole block is zeroed before the magic and the two ids fill its first 12 bytes.
    std::memset(pb_, 0, btr::kPositionBlockSize);
    std::memcpy(pb_, kMagic, 4);
    PutLe32(pb_ + 4, s_.engineId);
    PutLe32(pb_ + 8, openId);
    return btr::kOk;
  }

  // Ends the open of open_: its record locks go, and its share of the file's open byte.
  void EndOpen() {
    ReleaseLocks(false);
    std::shared_ptr<SharedFile> file = open_->file;
    const bool exclusive = open_->exclusive;
    // The local shared_ptr keeps the SharedFile alive for the counts below after its OpenFile is
    // erased.
    s_.opens.erase(openId_);
    open_ = nullptr;
    --file->opens;
    if (exclusive) --file->exclusiveOpens;
    // When the last open is gone, the open byte is released; when the last exclusive open is gone
    // and others remain, the byte goes back to a shared lock.
    if (file->opens == 0)
      file->locks.Unlock(RecordLockFile::kOpenByte);
    else if (exclusive && file->exclusiveOpens == 0)
      file->locks.Lock(RecordLockFile::kOpenByte, false, btr::kFileInUse);
  }

  std::int16_t Close() override {
    EndOpen();
    // Zeroing the caller's block means it no longer names an open.
    std::memset(pb_, 0, btr::kPositionBlockSize);
    return btr::kOk;
  }

  std::int16_t Reset() override {
    // A running transaction is aborted first; the kInvalidOperation it returns when none runs is
    // ignored.
    EndTransaction(true);
    while (!s_.opens.empty()) {
      // Reset runs without FindOpen, so open_ and openId_ are set here for EndOpen.
      openId_ = s_.opens.begin()->first;
      open_ = &s_.opens.begin()->second;
      EndOpen();
    }
    return btr::kOk;
  }

  std::int16_t Create() override {
    RecordFileLayout layout;
    // The layout comes from the data buffer and the path from the key buffer; a keyNumber_ of
    // kCreateNoReplace refuses an existing file.
    if (const std::int16_t st = recengine::ParseLayout(data_, dataLength_, layout); st != 0)
      return st;
    std::uint32_t failed = 0;
    return CreateRecordFile(NameFromKey(), layout, keyNumber_ != btr::kCreateNoReplace, {}, failed);
  }
};

}  // namespace

FileRecordEngine::FileRecordEngine() : state_(std::make_unique<State>()) {}

FileRecordEngine::~FileRecordEngine() {
  std::uint32_t length = 0;
  std::uint8_t none[btr::kKeyBufferSize] = {};
  // Reset never reads the position block, so null is passed; the zeroed buffers only satisfy Run's
  // null checks. Any transaction is aborted and every open is ended.
  Call(*state_, nullptr, none, length, none, 0, 0).Run(btr::kReset);
}

std::int16_t FileRecordEngine::BTRCALL(std::int16_t operation, std::uint8_t* positionBlock,
                                       std::uint8_t* dataBuffer, std::uint32_t& dataLength,
                                       std::uint8_t* keyBuffer, std::uint8_t keyLength,
                                       std::int8_t keyNumber) {
  // A fresh Call is built for every operation, so everything that lasts between calls lives in
  // State and in the caller's position block.
  Call call(*state_, positionBlock, dataBuffer, dataLength, keyBuffer, keyLength, keyNumber);
  return call.Run(operation);
}

std::int16_t CreateRecordFile(const std::string& path, const RecordFileLayout& layout, bool replace,
                              const RecordFeed& feed, std::uint32_t& failedRecord) {
  failedRecord = 0;
  if (const std::int16_t st = recengine::CheckLayout(layout); st != btr::kOk) return st;
  if (path.empty()) return btr::kFileNotFound;
  // This is an early check; the link below checks again at the moment the file appears.
  if (!replace && ::access(path.c_str(), F_OK) == 0) return btr::kFileExists;
  // Nobody may have the file open while it is replaced; holding the open byte keeps every
  // program off until the new file is in place.
  RecordLockFile locks;
  if (!locks.Open(RecordLockFile::PathFor(path))) return StatusOfErrno(errno);
  if (!locks.Writable()) return btr::kAccessDenied;
  // Taken exclusively, so a program that has the file open makes this fail with kFileInUse.
  if (const std::int16_t st = locks.Lock(RecordLockFile::kOpenByte, true, btr::kFileInUse);
      st != btr::kOk)
    return st;
  // The process id keeps temporaries of different programs apart: data.zt made by process 4321 is
  // built in data.zt.4321.tmp.
  const std::string temporary = path + "." + std::to_string(::getpid()) + ".tmp";
  RemoveDatabaseFiles(temporary);  // a leftover of a create that was killed
  // O_EXCL makes this fail rather than reuse a file that appeared since the cleanup.
  const int fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return StatusOfErrno(errno);
  ::close(fd);
  std::int16_t st = RecordDatabase::Create(temporary, layout, feed, failedRecord);
  if (st == btr::kOk) {
    if (!replace) {
      // Never over a file made meanwhile by another program.
      if (::link(temporary.c_str(), path.c_str()) != 0)
        st = errno == EEXIST ? btr::kFileExists : StatusOfErrno(errno);
    } else {
      // The old file's log must not be applied to the new file.
      ::unlink((path + "-wal").c_str());
      ::unlink((path + "-shm").c_str());
      if (::rename(temporary.c_str(), path.c_str()) != 0) st = StatusOfErrno(errno);
    }
  }
  // The temporary's name is removed whatever happened: after a link the data stays under path, and
  // after a rename the temporary name is already gone.
  RemoveDatabaseFiles(temporary);
  // A lock file made for a file that did not come about goes too (still locked by us, so
  // no program is using it).
  if (st != btr::kOk && locks.Made()) ::unlink(RecordLockFile::PathFor(path).c_str());
  // The folder is synced so the new name survives a crash before success is reported.
  if (st == btr::kOk && !SyncFolderOf(path)) st = btr::kIoError;
  // Opened once, so that its log files are there for programs that may only read it.
  if (st == btr::kOk) st = RecordDatabase().Open(path);
  return st;
}

std::shared_ptr<RecordEngine> MakeFileRecordEngine() {
  return std::make_shared<FileRecordEngine>();
}

// Problems are appended to, never cleared. A failed open adds one line with its status and returns
// that status; otherwise Check reports.
std::int16_t CheckRecordFile(const std::string& path, std::vector<std::string>& problems) {
  RecordDatabase db;
  if (const std::int16_t st = db.Open(path); st != btr::kOk) {
    problems.push_back("cannot be opened as a record file (status " + std::to_string(st) + ")");
    return st;
  }
  return db.Check(problems);
}

}  // namespace zt
