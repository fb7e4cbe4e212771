/*
 * Implements RecordDatabase over SQLite. Create builds a complete file in one unjournaled
 * transaction and flushes it. Open checks the application id and the layout row, registers
 * record_key against the stored layout and sizes a table of statement slots. Every later read and
 * write goes through Statement, which prepares a slot's SQL from SlotSql on first use: the fixed
 * slots first, then eight key queries per key. Key columns are computed by record_key from the
 * record bytes, and triggers keep the file row's record count in step with inserts and deletes.
 */
#include "engine/record_database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "engine/record_file_layout.h"

namespace zt {

namespace {

// "ZtRf": tells our record files from other SQLite databases.
constexpr std::int64_t kApplicationId = 0x5A745266;
// Written as the database's user_version by Create.
constexpr int kFormatVersion = 1;
// A writer waits this long for another program's short write to end; a longer hold (a
// transaction) is reported as the file being in use.
constexpr int kBusyMilliseconds = 2000;

// Statement slots: the fixed ones, then kKeyQueries per key: one per operation from Get Next
// to Get Last, in the order of their codes.
enum Slot : std::size_t {
  kStepFirstSlot,
  kStepLastSlot,
  kStepNextSlot,
  kStepPreviousSlot,
  kDirectSlot,
  kCountSlot,
  kInsertSlot,
  kUpdateSlot,
  kDeleteSlot,
  kBeginSlot,
  kCommitSlot,
  kRollbackSlot,
  // The number of fixed slots, and the first key slot. With two keys, statements_ holds 12 + 2 × 8
  // = 28 slots.
  kFixedSlots
};
// Eight, from Get Next (6) to Get Last (13). Get Equal (5) has no slot of its own.
constexpr std::size_t kKeyQueries = btr::kGetLast - btr::kGetNext + 1;

// Ends in a space, so a WHERE or ORDER BY clause can be appended directly.
const char* const kRecordColumns = "SELECT pos, data FROM records ";

std::string KeyColumn(std::size_t key) {
  return "key" + std::to_string(key);
}

// The comparable form of a key of the record: record_key(key number, record).
void RecordKeyFunction(sqlite3_context* context, int, sqlite3_value** args) {
  // The layout pointer given at registration; it must stay valid while the connection can run the
  // function.
  const auto* layout = static_cast<const RecordFileLayout*>(sqlite3_user_data(context));
  const sqlite3_int64 key = sqlite3_value_int64(args[0]);
  // A key number outside the layout makes the SQL statement fail instead of reading past the keys.
  if (key < 0 || static_cast<std::size_t>(key) >= layout->keys.size()) {
    sqlite3_result_error(context, "no such key", -1);
    return;
  }
  const void* bytes = sqlite3_value_blob(args[1]);
  const int size = sqlite3_value_bytes(args[1]);
  // sqlite3_value_blob returns a null pointer for an empty blob, so the view is then made empty.
  const std::string_view record(static_cast<const char*>(bytes),
                                bytes != nullptr ? static_cast<std::size_t>(size) : 0);
  const auto k = static_cast<std::size_t>(key);
  const std::string sort = recengine::SortKey(*layout, k, recengine::RawKey(*layout, k, record));
  // SQLITE_TRANSIENT makes SQLite copy the bytes, since sort is destroyed on return.
  sqlite3_result_blob(context, sort.data(), static_cast<int>(sort.size()), SQLITE_TRANSIENT);
}

int RegisterKeyFunction(sqlite3* db, const RecordFileLayout* layout) {
  // Marked deterministic because it feeds generated columns and indexes, which SQLite allows only
  // for deterministic functions.
  return sqlite3_create_function_v2(
      db, "record_key", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
      const_cast<RecordFileLayout*>(layout), RecordKeyFunction, nullptr, nullptr, nullptr);
}

std::string Tables(const RecordFileLayout& layout) {
  // The file table holds exactly one row (id 1) with the Stat bytes and the count. Positions are
  // AUTOINCREMENT row ids, capped so they fit 32 bits.
  std::string sql =
      "CREATE TABLE file(id INTEGER PRIMARY KEY CHECK (id = 1), layout BLOB NOT NULL, "
      "records INTEGER NOT NULL);"
      "CREATE TABLE records(pos INTEGER PRIMARY KEY AUTOINCREMENT CHECK (pos <= 4294967295), "
      "data BLOB NOT NULL";
  for (std::size_t k = 0; k < layout.keys.size(); ++k)
    sql += ", " + KeyColumn(k) + " BLOB AS (record_key(" + std::to_string(k) + ", data)) VIRTUAL";
  return sql + ");";
}

std::string Indexes(const RecordFileLayout& layout) {
  std::string sql;
  for (std::size_t k = 0; k < layout.keys.size(); ++k) {
    const std::string column = KeyColumn(k);
    // Keys without duplicates get a unique index, so an insert or update that repeats such a key
    // fails with a constraint error.
    sql += recengine::AllowsDuplicates(layout, k) ? "CREATE INDEX " : "CREATE UNIQUE INDEX ";
    sql += column + "_index ON records(" + column + ");";
  }
  return sql;
}

// The count Stat reports, kept by the same statement that adds or removes a record.
const char* const kCountTriggers =
    "CREATE TRIGGER record_added AFTER INSERT ON records BEGIN "
    "UPDATE file SET records = records + 1; END;"
    "CREATE TRIGGER record_removed AFTER DELETE ON records BEGIN "
    "UPDATE file SET records = records - 1; END;";

// The first record (by position) whose unique key an earlier record holds; 0 when none.
std::uint32_t FirstDuplicate(sqlite3* db, const RecordFileLayout& layout) {
  std::uint32_t first = 0;
  for (std::size_t k = 0; k < layout.keys.size(); ++k) {
    if (recengine::AllowsDuplicates(layout, k)) continue;
    const std::string column = KeyColumn(k);
    SqliteStatement query;
    // lag gives each row the key of the row before it in (key, pos) order, so a row equal to its
    // predecessor is a later holder of the key. With key "a" at positions 3 and 7, row 7 matches
    // and min(pos) is 7.
    if (query.Prepare(db, "SELECT min(pos) FROM (SELECT pos, " + column + " AS here, lag(" +
                              column + ") OVER (ORDER BY " + column +
                              ", pos) AS before FROM records) WHERE here = before") != SQLITE_OK)
      continue;
    if (query.Step() == SQLITE_ROW) {
      const auto position = static_cast<std::uint32_t>(query.Integer(0));
      // min over no rows is NULL, read as 0. The smallest position found over all unique keys is
      // kept.
      if (position != 0 && (first == 0 || position < first)) first = position;
    }
    query.Reset();
  }
  return first;
}

std::string KeyQuery(std::int16_t op, std::size_t key, bool unique) {
  const std::string k = KeyColumn(key);
  // Both orders follow the index: the key, then the position. Duplicates therefore come back in
  // insertion order.
  const std::string up = " ORDER BY " + k + ", pos LIMIT 1";
  const std::string down = " ORDER BY " + k + " DESC, pos DESC LIMIT 1";
  const std::string select = kRecordColumns;
  switch (op) {
    case btr::kGetEqual:
    case btr::kGetGreaterOrEqual:
      // Get Equal shares this query; the caller rejects a found key that differs.
      return select + "WHERE " + k + " >= ?1" + up;
    case btr::kGetGreater:
      return select + "WHERE " + k + " > ?1" + up;
    case btr::kGetLess:
      return select + "WHERE " + k + " < ?1" + down;
    case btr::kGetLessOrEqual:
      return select + "WHERE " + k + " <= ?1" + down;
    case btr::kGetFirst:
      return select + up;
    case btr::kGetLast:
      return select + down;
    case btr::kGetNext:
      // The entry after (?1, ?2). A unique key holds at most one entry of the key ?1 (the
      // current record's, or one made after it was deleted): one seek and a step over it.
      // Duplicates may be many: the rest of the current key's, else the next key, each part
      // one seek.
      if (unique) return select + "WHERE " + k + " >= ?1 AND (" + k + " > ?1 OR pos > ?2)" + up;
      // The first branch finds a later duplicate of the same key, the second the next larger key.
      // UNION ALL with the outer LIMIT 1 prefers the first branch's row.
      return "SELECT pos, data FROM (" + select + "WHERE " + k +
             " = ?1 AND pos > ?2 ORDER BY pos LIMIT 1) UNION ALL SELECT pos, data FROM (" + select +
             "WHERE " + k + " > ?1" + up + ") LIMIT 1";
    default:  // Get Previous
      if (unique) return select + "WHERE " + k + " <= ?1 AND (" + k + " < ?1 OR pos < ?2)" + down;
      return "SELECT pos, data FROM (" + select + "WHERE " + k +
             " = ?1 AND pos < ?2 ORDER BY pos DESC LIMIT 1) UNION ALL SELECT pos, data FROM (" +
             select + "WHERE " + k + " < ?1" + down + ") LIMIT 1";
  }
}

// The key query of op among a key's slots. Get Equal runs Get Greater or Equal's: the
// caller compares the key found.
std::size_t KeyQueryIndex(std::int16_t op) {
  // Get Greater (8) maps to 8 - 6 = 2, and Get Equal (5) maps to Get Greater or Equal's index 3.
  return static_cast<std::size_t>((op == btr::kGetEqual ? btr::kGetGreaterOrEqual : op) -
                                  btr::kGetNext);
}

}  // namespace

RecordDatabase::RecordDatabase() = default;
RecordDatabase::~RecordDatabase() {
  statements_.clear();  // before the connection they belong to
  db_.Close();
}

std::int16_t RecordDatabase::Create(const std::string& path, const RecordFileLayout& layout,
                                    const RecordFeed& feed, std::uint32_t& failedRecord) {
  // Stays 0 unless one record is to blame. It holds the ordinal of the record being fed, or the
  // first duplicate's position after an index fails.
  failedRecord = 0;
  SqliteConnection db;
  int result = db.Open(path, true, false);
  if (result != SQLITE_OK) return StatusOfSqlite(result);
  result = RegisterKeyFunction(db.Handle(), &layout);
  // No program sees the file before it is complete and flushed, and a failure throws it
  // away: no journal, no flush until the end. The indexes are made after the records, in
  // one sorted pass each.
  const std::string start =
      "PRAGMA page_size = 4096; PRAGMA journal_mode = OFF;"
      "PRAGMA synchronous = OFF; PRAGMA cache_size = -65536;"
      "PRAGMA application_id = " +
      std::to_string(kApplicationId) + "; PRAGMA user_version = " + std::to_string(kFormatVersion) +
      "; BEGIN;" + Tables(layout);
  if (result == SQLITE_OK) result = db.Execute(start.c_str());
  SqliteStatement insert;
  if (result == SQLITE_OK)
    result = insert.Prepare(db.Handle(), "INSERT INTO file(id, layout, records) VALUES (1, ?1, 0)");
  // The file row starts with a count of 0; the real count is written once the feed is done.
  const std::string stat = recengine::StatBytes(layout, 0);
  if (result == SQLITE_OK) {
    insert.Bind(1, stat);
    result = insert.Step() == SQLITE_DONE ? SQLITE_OK : db.LastResult();
    insert.Reset();
  }
  if (result != SQLITE_OK) return StatusOfSqlite(result);
  std::uint32_t count = 0;
  if (feed) {
    if ((result = insert.Prepare(db.Handle(), "INSERT INTO records(data) VALUES (?1)")) !=
        SQLITE_OK)
      return StatusOfSqlite(result);
    std::string record;
    for (;;) {
      const std::int16_t st = feed(record);
      // The feed ends with End of File. Any other non-zero status aborts creation and is returned
      // unchanged.
      if (st == btr::kEndOfFile) break;
      if (st != btr::kOk) return st;
      // failedRecord is the 1-based ordinal of the record being stored, so a wrong length or a
      // failed insert names it. It is cleared once every record is in.
      failedRecord = ++count;
      if (record.size() != layout.recordLength) return btr::kInvalidRecordLength;
      insert.Bind(1, record);
      result = insert.Step();
      insert.Reset();
      if (result != SQLITE_DONE) return db.LastStatus();
    }
    failedRecord = 0;
  }
  const std::string end = Indexes(layout);
  // A unique index built over existing duplicates fails with a constraint error. That is reported
  // as Duplicate Key, naming the first later holder.
  if ((result = db.Execute(end.c_str())) != SQLITE_OK) {
    // The low byte of an extended result code is its primary code, so every constraint variant is
    // caught.
    if ((result & 0xFF) != SQLITE_CONSTRAINT) return StatusOfSqlite(result);
    failedRecord = FirstDuplicate(db.Handle(), layout);
    return btr::kDuplicateKey;
  }
  // The count is written once, and the triggers are created only afterwards, so the bulk inserts
  // never ran them. WAL is set after COMMIT because the journal mode cannot change inside a
  // transaction.
  const std::string finish = "UPDATE file SET records = " + std::to_string(count) + ";" +
                             kCountTriggers + "COMMIT; PRAGMA journal_mode = WAL;";
  if ((result = db.Execute(finish.c_str())) != SQLITE_OK) return StatusOfSqlite(result);
  // The statement is finalized before its connection closes, as in the destructor.
  insert = SqliteStatement();
  db.Close();
  // Flushed before the caller puts it in place.
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return btr::kIoError;
  const bool flushed = ::fsync(fd) == 0;
  ::close(fd);
  return flushed ? btr::kOk : btr::kIoError;
}

std::int16_t RecordDatabase::Open(const std::string& path) {
  struct stat info {};
  // A missing file or a missing directory on the path is Not Found; any other stat failure is
  // Access Denied.
  if (::stat(path.c_str(), &info) != 0)
    return errno == ENOENT || errno == ENOTDIR ? btr::kFileNotFound : btr::kAccessDenied;
  // Directories and other non-regular files are refused before SQLite opens them.
  if (!S_ISREG(info.st_mode)) return btr::kNotRecordFile;
  int result = db_.Open(path, false, false);
  if (result != SQLITE_OK)
    return (result & 0xFF) == SQLITE_CANTOPEN ? btr::kAccessDenied : StatusOfSqlite(result);
  sqlite3_busy_timeout(db_.Handle(), kBusyMilliseconds);
  SqliteStatement query;
  result = query.Prepare(db_.Handle(), "PRAGMA application_id");
  if (result != SQLITE_OK) return StatusOfSqlite(result);
  result = query.Step();
  if (result != SQLITE_ROW) return StatusOfSqlite(result);
  // A database with a different application id is some other SQLite file.
  if (query.Integer(0) != kApplicationId) return btr::kNotRecordFile;
  query.Reset();
  result = query.Prepare(db_.Handle(), "SELECT layout FROM file WHERE id = 1");
  // A missing file table or missing row also marks another kind of database.
  if (result != SQLITE_OK) return btr::kNotRecordFile;
  if (query.Step() != SQLITE_ROW) return btr::kNotRecordFile;
  const std::string stat = query.Blob(0);
  query.Reset();
  if (recengine::ParseLayout(reinterpret_cast<const std::uint8_t*>(stat.data()),
                             static_cast<std::uint32_t>(stat.size()), layout_) != btr::kOk)
    return btr::kNotRecordFile;
  // record_key is bound to the layout_ member itself, so the object must keep one address while
  // open; copying is deleted.
  result = RegisterKeyFunction(db_.Handle(), &layout_);
  // These settings need a writable connection, so a read-only one skips them.
  if (result == SQLITE_OK && !db_.ReadOnly()) {
    // The log and its index stay beside the file when the last program closes it (emptied),
    // so that a program that may only read the file can still open it.
    int persist = 1;
    sqlite3_file_control(db_.Handle(), "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    // FULL makes each commit flush to disk. journal_size_limit cuts the log back to 1 MiB when it
    // is reset.
    result = db_.Execute(
        "PRAGMA synchronous = FULL; PRAGMA journal_size_limit = 1048576; PRAGMA cache_size = "
        "-65536");
  }
  if (result != SQLITE_OK) return StatusOfSqlite(result);
  // Slots start unprepared, and Statement prepares each on first use, so key queries never run
  // cost nothing.
  statements_.resize(kFixedSlots + kKeyQueries * layout_.keys.size());
  return btr::kOk;
}

bool RecordDatabase::ReadOnly() const {
  return db_.ReadOnly();
}

std::string RecordDatabase::SlotSql(std::size_t slot) const {
  const std::string select = kRecordColumns;
  switch (slot) {
    case kStepFirstSlot:
      return select + "ORDER BY pos LIMIT 1";
    case kStepLastSlot:
      return select + "ORDER BY pos DESC LIMIT 1";
    case kStepNextSlot:
      return select + "WHERE pos > ?2 ORDER BY pos LIMIT 1";
    case kStepPreviousSlot:
      return select + "WHERE pos < ?2 ORDER BY pos DESC LIMIT 1";
    case kDirectSlot:
      return select + "WHERE pos = ?2";
    case kCountSlot:
      return "SELECT records FROM file WHERE id = 1";
    case kInsertSlot:
      return "INSERT INTO records(data) VALUES (?1)";
    case kUpdateSlot:
      return "UPDATE records SET data = ?1 WHERE pos = ?2";
    case kDeleteSlot:
      return "DELETE FROM records WHERE pos = ?2";
    case kBeginSlot:
      return "BEGIN IMMEDIATE";
    case kCommitSlot:
      return "COMMIT";
    case kRollbackSlot:
      return "ROLLBACK";
    default: {
      // The reverse of ReadByKey's numbering: slot 22 gives key (22 - 12) / 8 = 1 and op 6 + 10 %
      // 8 = 8, Get Greater.
      const std::size_t key = (slot - kFixedSlots) / kKeyQueries;
      const auto op = static_cast<std::int16_t>(btr::kGetNext + (slot - kFixedSlots) % kKeyQueries);
      return KeyQuery(op, key, !recengine::AllowsDuplicates(layout_, key));
    }
  }
}

SqliteStatement& RecordDatabase::Statement(std::size_t slot) {
  SqliteStatement& statement = statements_[slot];
  // A failed prepare leaves the slot unprepared. Callers check Prepared and return I/O Error, and
  // the next use tries again.
  if (!statement.Prepared()) statement.Prepare(db_.Handle(), SlotSql(slot));
  return statement;
}

std::int16_t RecordDatabase::Read(SqliteStatement& statement, Found& found, std::int16_t none) {
  if (!statement.Prepared()) return btr::kIoError;
  StatementRun run(statement);
  const int result = statement.Step();
  // No row gives the caller's none status: End of File, or Invalid Record Address for Get Direct.
  if (result == SQLITE_DONE) return none;
  if (result != SQLITE_ROW) return db_.LastStatus();
  // The CHECK on pos keeps every position within 32 bits, so the cast loses nothing.
  found.position = static_cast<std::uint32_t>(statement.Integer(0));
  statement.Blob(1, found.record);
  return btr::kOk;
}

std::int16_t RecordDatabase::ReadByKey(std::int16_t op, std::size_t key, std::string_view sortKey,
                                       std::uint32_t position, Found& found) {
  const std::size_t slot = kFixedSlots + key * kKeyQueries + KeyQueryIndex(op);
  SqliteStatement& statement = Statement(slot);
  if (!statement.Prepared()) return btr::kIoError;
  // First and Last take no key value. Only Next and Previous also use the position, as ?2.
  if (op != btr::kGetFirst && op != btr::kGetLast) statement.Bind(1, sortKey);
  if (op == btr::kGetNext || op == btr::kGetPrevious) statement.Bind(2, std::int64_t{position});
  return Read(statement, found, btr::kEndOfFile);
}

std::int16_t RecordDatabase::ReadByPosition(std::int16_t op, std::uint32_t position, Found& found) {
  // Any other op, Get Direct included, reads the single record at position.
  const std::size_t slot = op == btr::kStepFirst      ? kStepFirstSlot
                           : op == btr::kStepLast     ? kStepLastSlot
                           : op == btr::kStepNext     ? kStepNextSlot
                           : op == btr::kStepPrevious ? kStepPreviousSlot
                                                      : kDirectSlot;
  SqliteStatement* statement = &Statement(slot);
  if (!statement->Prepared()) return btr::kIoError;
  // The step and direct queries all take the position as ?2.
  if (op != btr::kStepFirst && op != btr::kStepLast) statement->Bind(2, std::int64_t{position});
  return Read(*statement, found,
              op == btr::kGetDirect ? btr::kInvalidRecordAddress : btr::kEndOfFile);
}

std::int16_t RecordDatabase::RecordCount(std::uint32_t& count) {
  SqliteStatement& statement = Statement(kCountSlot);
  if (!statement.Prepared()) return btr::kIoError;
  StatementRun run(statement);
  const int result = statement.Step();
  // No row means the file row is gone, which counts as an I/O error.
  if (result != SQLITE_ROW) return result == SQLITE_DONE ? btr::kIoError : StatusOfSqlite(result);
  count = static_cast<std::uint32_t>(statement.Integer(0));
  return btr::kOk;
}

std::int16_t RecordDatabase::Write(SqliteStatement& statement) {
  if (!statement.Prepared()) return btr::kIoError;
  StatementRun run(statement);
  const int result = statement.Step();
  return result == SQLITE_DONE ? btr::kOk : db_.LastStatus();
}

std::int16_t RecordDatabase::Insert(std::string_view record, std::uint32_t& position) {
  SqliteStatement& statement = Statement(kInsertSlot);
  if (!statement.Prepared()) return btr::kIoError;
  statement.Bind(1, record);
  const std::int16_t status = Write(statement);
  if (status == btr::kOk)
    position = static_cast<std::uint32_t>(sqlite3_last_insert_rowid(db_.Handle()));
  return status;
}

std::int16_t RecordDatabase::Update(std::uint32_t position, std::string_view record) {
  SqliteStatement& statement = Statement(kUpdateSlot);
  if (!statement.Prepared()) return btr::kIoError;
  statement.Bind(1, record);
  statement.Bind(2, std::int64_t{position});
  const std::int16_t status = Write(statement);
  // sqlite3_changes counts only rows the UPDATE itself changed, not trigger work, so 0 means no
  // record was at position.
  if (status == btr::kOk && sqlite3_changes(db_.Handle()) == 0) return btr::kInvalidPositioning;
  return status;
}

std::int16_t RecordDatabase::Delete(std::uint32_t position) {
  SqliteStatement& statement = Statement(kDeleteSlot);
  if (!statement.Prepared()) return btr::kIoError;
  statement.Bind(2, std::int64_t{position});
  const std::int16_t status = Write(statement);
  // The count trigger's update is not counted either, so 0 changes means no record was at
  // position.
  if (status == btr::kOk && sqlite3_changes(db_.Handle()) == 0) return btr::kInvalidPositioning;
  return status;
}

std::int16_t RecordDatabase::Begin() {
  // Immediate: the write lock is taken now, so that a transaction never fails half-way for
  // want of it.
  return Write(Statement(kBeginSlot));
}

std::int16_t RecordDatabase::Commit() {
  // A failed COMMIT can leave the transaction open, so it is rolled back rather than left holding
  // the write lock.
  const std::int16_t status = Write(Statement(kCommitSlot));
  if (status != btr::kOk) Rollback();
  return status;
}

void RecordDatabase::Rollback() {
  // ROLLBACK with no open transaction would fail, and a failed COMMIT may already have ended it.
  if (InTransaction()) Write(Statement(kRollbackSlot));
}

bool RecordDatabase::InTransaction() const {
  // Autocommit is off only while a BEGIN is open; a closed connection has no transaction.
  return db_.Handle() != nullptr && sqlite3_get_autocommit(db_.Handle()) == 0;
}

std::int16_t RecordDatabase::Check(std::vector<std::string>& problems) {
  // Only the problems this call adds decide its status.
  const std::size_t before = problems.size();
  SqliteStatement query;
  int result = query.Prepare(db_.Handle(), "PRAGMA integrity_check");
  // integrity_check returns a single "ok" row when the file is sound, otherwise one row per
  // problem.
  while (result == SQLITE_OK || result == SQLITE_ROW) {
    if ((result = query.Step()) != SQLITE_ROW) break;
    const std::string line = query.Blob(0);
    if (line != "ok") problems.push_back(line);
  }
  query.Reset();
  if (result != SQLITE_DONE) {
    problems.push_back(std::string("integrity check failed: ") + sqlite3_errstr(result));
    return StatusOfSqlite(result);
  }
  std::uint64_t rows = 0;
  std::int64_t highest = 0;
  result = query.Prepare(db_.Handle(), "SELECT pos, length(data) FROM records ORDER BY pos");
  while (result == SQLITE_OK || result == SQLITE_ROW) {
    if ((result = query.Step()) != SQLITE_ROW) break;
    ++rows;
    const std::int64_t position = query.Integer(0);
    const std::int64_t length = query.Integer(1);
    // Rows come in position order, so highest ends as the largest position present.
    highest = position;
    if (position < 1 || position > std::numeric_limits<std::uint32_t>::max())
      problems.push_back("record position " + std::to_string(position) + " out of range");
    if (length != layout_.recordLength)
      problems.push_back("record at position " + std::to_string(position) + " has " +
                         std::to_string(length) + " bytes, not " +
                         std::to_string(layout_.recordLength));
  }
  query.Reset();
  if (result != SQLITE_DONE) return StatusOfSqlite(result);
  std::uint32_t count = 0;
  if (const std::int16_t status = RecordCount(count); status != btr::kOk) return status;
  if (count != rows)
    problems.push_back("record count says " + std::to_string(count) + ", the file holds " +
                       std::to_string(rows));
  // sqlite_sequence holds the largest position AUTOINCREMENT has recorded, which should never be
  // below one present.
  result = query.Prepare(db_.Handle(), "SELECT seq FROM sqlite_sequence WHERE name = 'records'");
  if (result == SQLITE_OK && query.Step() == SQLITE_ROW && query.Integer(0) < highest)
    problems.push_back("the next position would reuse one in use");
  query.Reset();
  // I/O Error when any line was added, even though every query itself ran.
  return problems.size() == before ? btr::kOk : btr::kIoError;
}

}  // namespace zt
