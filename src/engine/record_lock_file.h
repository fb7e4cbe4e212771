#pragma once
// The locks programs hold on one record file, kept as byte-range locks on a small file
// beside it ("CLIENTS.DAT-lck"). They are open-file-description locks: each connection
// opens the file for itself, so two connections conflict even inside one process, and the
// kernel drops a connection's locks when it closes the file or its process ends however it
// ends, so a killed program never leaves a stale lock. The bytes: one marks a transaction
// that has changed the file, one is shared by every open (exclusive for an exclusive open),
// and each record position has a byte of its own. The file itself stays empty.
#include <cstdint>
#include <string>

namespace zt {

class RecordLockFile {
 public:
  RecordLockFile() = default;
  ~RecordLockFile();
  RecordLockFile(const RecordLockFile&) = delete;
  RecordLockFile& operator=(const RecordLockFile&) = delete;

  // The lock file of a record file: its path with "-lck" appended.
  static std::string PathFor(const std::string& recordFile);

  // Opens (creating when missing) the lock file. False when it can be neither opened nor
  // made; a lock file that can only be read gives read locks only (Writable false).
  bool Open(const std::string& path);
  bool Writable() const { return writable_; }
  // Open made the file.
  bool Made() const { return made_; }

  static constexpr std::uint64_t kTransactionByte = 0;
  static constexpr std::uint64_t kOpenByte = 1;
  static std::uint64_t RecordByte(std::uint32_t position) { return kFirstRecordByte + position; }

  // Non-blocking lock of one byte, exclusive or shared; the same connection's earlier lock on
  // it is converted. Status 0 when taken, `held` when another connection holds it, 46 for an
  // exclusive lock on a lock file that may only be read, 2 when locking fails otherwise.
  std::int16_t Lock(std::uint64_t byte, bool exclusive, std::int16_t held);
  void Unlock(std::uint64_t byte);
  // Whether another connection holds a lock on the byte that an exclusive one would meet.
  bool HeldByOther(std::uint64_t byte);

 private:
  static constexpr std::uint64_t kFirstRecordByte = 16;
  int fd_ = -1;
  bool writable_ = false;
  bool made_ = false;
};

}  // namespace zt
