#pragma once
// Owning handles of a SQLite connection and of its prepared statements, and the record
// manager's status for a SQLite result.
#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace zt {

// Status codes for SQLite results: busy -> file in use (85), full disk -> 18, read-only
// or no permission -> access denied (46), not a database -> not a record file (30), a
// unique index -> duplicate key (5), anything else (a write over the process's file size
// limit among them) -> I/O error (2).
std::int16_t StatusOfSqlite(int result);

class SqliteStatement {
 public:
  SqliteStatement() = default;
  ~SqliteStatement();
  SqliteStatement(SqliteStatement&& other) noexcept;
  SqliteStatement& operator=(SqliteStatement&& other) noexcept;
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  // Prepared once and kept for reuse. The SQLite result code.
  int Prepare(sqlite3* db, std::string_view sql);
  bool Prepared() const { return stmt_ != nullptr; }

  void Bind(int index, std::string_view blob);
  void Bind(int index, std::int64_t value);
  // SQLITE_ROW, SQLITE_DONE or an error.
  int Step();
  std::int64_t Integer(int column) const;
  std::string Blob(int column) const;
  // The same into out, reusing its room.
  void Blob(int column, std::string& out) const;
  // Ends the run so that the statement holds no snapshot of the file until its next run.
  void Reset();

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// Resets a statement when the scope ends, whatever way it ends.
class StatementRun {
 public:
  explicit StatementRun(SqliteStatement& statement) : statement_(statement) {}
  ~StatementRun() { statement_.Reset(); }
  StatementRun(const StatementRun&) = delete;
  StatementRun& operator=(const StatementRun&) = delete;

 private:
  SqliteStatement& statement_;
};

class SqliteConnection {
 public:
  SqliteConnection() = default;
  ~SqliteConnection();
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  // Opens an existing database (readOnly: for reading only) or creates a new one. The
  // SQLite result code.
  int Open(const std::string& path, bool create, bool readOnly);
  // Runs statements that return no rows. The SQLite result code.
  int Execute(const char* sql);
  void Close();
  sqlite3* Handle() const { return db_; }
  bool ReadOnly() const;
  // The result code of the last failure on this connection, and its status (see
  // StatusOfSqlite).
  int LastResult() const;
  std::int16_t LastStatus() const;

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace zt
