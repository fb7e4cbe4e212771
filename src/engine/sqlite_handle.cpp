/*
 * Owning wrappers: SqliteConnection holds a sqlite3 handle and closes it, SqliteStatement holds a
 * prepared statement and finalizes it, and StatementRun resets a statement when its scope ends.
 * Connections open with extended result codes, so StatusOfSqlite reduces each code to its low byte
 * before choosing a record-manager status. Statements are prepared on a connection's Handle(),
 * bound, stepped and read by column, then reset.
 */
#include "engine/sqlite_handle.h"

#include <sqlite3.h>

#include <utility>

#include "engine/record_engine.h"

namespace zt {

std::int16_t StatusOfSqlite(int result) {
  // The low byte of an extended result code is its primary code.
  switch (result & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
      return btr::kOk;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return btr::kFileInUse;
    case SQLITE_FULL:
      return btr::kDiskFull;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return btr::kAccessDenied;
    case SQLITE_NOTADB:
      return btr::kNotRecordFile;
    case SQLITE_CONSTRAINT:
      // The full extended code is compared, so only a unique-index violation gives a duplicate
      // key. Any other constraint code, NOT NULL for example, gives an I/O error.
      return result == SQLITE_CONSTRAINT_UNIQUE ? btr::kDuplicateKey : btr::kIoError;
    default:
      return btr::kIoError;
  }
}

SqliteStatement::~SqliteStatement() {
  sqlite3_finalize(stmt_);
}

// The moved-from object holds null, and finalizing null is a harmless no-op in SQLite.
SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : stmt_(std::exchange(other.stmt_, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(stmt_);
    stmt_ = std::exchange(other.stmt_, nullptr);
  }
  return *this;
}

int SqliteStatement::Prepare(sqlite3* db, std::string_view sql) {
  // Preparing again finalizes the earlier statement first. SQLite leaves the pointer null when
  // preparing fails, so Prepared() reports false.
  sqlite3_finalize(stmt_);
  stmt_ = nullptr;
  // PERSISTENT tells SQLite the statement will be kept and reused many times.
  return sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                            &stmt_, nullptr);
}

void SqliteStatement::Bind(int index, std::string_view blob) {
  // SQLITE_STATIC means SQLite does not copy the bytes. The caller's buffer must stay alive until
  // it is rebound or the run ends.
  sqlite3_bind_blob(stmt_, index, blob.data(), static_cast<int>(blob.size()), SQLITE_STATIC);
}

void SqliteStatement::Bind(int index, std::int64_t value) {
  sqlite3_bind_int64(stmt_, index, value);
}

int SqliteStatement::Step() {
  return sqlite3_step(stmt_);
}

std::int64_t SqliteStatement::Integer(int column) const {
  return sqlite3_column_int64(stmt_, column);
}

std::string SqliteStatement::Blob(int column) const {
  std::string out;
  Blob(column, out);
  return out;
}

void SqliteStatement::Blob(int column, std::string& out) const {
  const void* bytes = sqlite3_column_blob(stmt_, column);
  const int size = sqlite3_column_bytes(stmt_, column);
  // A NULL column and an empty blob both give an empty out.
  if (bytes == nullptr || size <= 0)
    out.clear();
  else
    out.assign(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

void SqliteStatement::Reset() {
  if (stmt_ == nullptr) return;
  // Resetting keeps the bound values for the next run.
  sqlite3_reset(stmt_);
}

SqliteConnection::~SqliteConnection() {
  Close();
}

int SqliteConnection::Open(const std::string& path, bool create, bool readOnly) {
  Close();
  // Before SQLite's first use in the process: no statistics of its memory, which would
  // take a lock around every allocation.
  static const int configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  (void)configured;
  // A read-only open never adds CREATE unless create is also passed.
  int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
  if (create) flags |= SQLITE_OPEN_CREATE;
  // One connection is used by one thread at a time.
  flags |= SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
  // EXRESCODE makes every result here an extended code, which is why StatusOfSqlite masks to the
  // low byte.
  const int result = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
  // SQLite may allocate a handle even when opening fails; Close releases it and leaves db_ null.
  if (result != SQLITE_OK) Close();
  return result;
}

int SqliteConnection::Execute(const char* sql) {
  return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

void SqliteConnection::Close() {
  // close_v2 defers the real close while statements remain unfinalized.
  if (db_ != nullptr) sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool SqliteConnection::ReadOnly() const {
  return db_ != nullptr && sqlite3_db_readonly(db_, "main") == 1;
}

int SqliteConnection::LastResult() const {
  // With no connection the result is SQLITE_MISUSE, which StatusOfSqlite turns into an I/O error.
  return db_ == nullptr ? SQLITE_MISUSE : sqlite3_extended_errcode(db_);
}

std::int16_t SqliteConnection::LastStatus() const {
  return StatusOfSqlite(LastResult());
}

}  // namespace zt
