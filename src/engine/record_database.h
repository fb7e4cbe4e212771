#pragma once
// One record file kept as a SQLite database: a table of records whose row id is the record's
// physical position (never reused, so a position always leads back to its record or to
// none), one index per key over the comparable form of the key's bytes (ordered as
// SortKey orders them, duplicates by position, which is the order of insertion), the file's
// layout and its record count. The database runs in write-ahead-log mode, so readers are
// never blocked by a writer, and every commit is flushed to disk before it is reported.
// Each read runs on its own: no snapshot of the file is kept between calls, so every call
// sees what other programs committed before it. The statements are prepared once per
// connection.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/file_record_engine.h"
#include "engine/record_engine.h"
#include "engine/sqlite_handle.h"

namespace zt {

class RecordDatabase {
 public:
  RecordDatabase();
  ~RecordDatabase();
  RecordDatabase(const RecordDatabase&) = delete;
  RecordDatabase& operator=(const RecordDatabase&) = delete;

  // Writes a record file at path, an empty file no program uses yet (the caller puts it in
  // its place), with the records of feed when there is one (see CreateRecordFile,
  // file_record_engine.h). Status as BTRCALL's.
  static std::int16_t Create(const std::string& path, const RecordFileLayout& layout,
                             const RecordFeed& feed, std::uint32_t& failedRecord);

  // Opens a record file. Status: 0; 12 not found; 30 not a record file; 46 not readable;
  // 2 otherwise.
  std::int16_t Open(const std::string& path);
  const RecordFileLayout& Layout() const { return layout_; }
  // The file can only be read (its permissions, or a read-only file system).
  bool ReadOnly() const;

  struct Found {
    std::uint32_t position = 0;
    std::string record;
  };
  // Reads along a key. op: Get Equal .. Get Last (Get Equal finds the first record whose
  // key is not below sortKey; the caller compares). Next and Previous go on from the entry
  // (sortKey, position). Status 0 with the record, 9 when none.
  std::int16_t ReadByKey(std::int16_t op, std::size_t key, std::string_view sortKey,
                         std::uint32_t position, Found& found);
  // Reads in the order of positions. op: Step First / Last / Next / Previous or Get Direct
  // (the record at position). Status 0 with the record, 9 when none (43 for Get Direct).
  std::int16_t ReadByPosition(std::int16_t op, std::uint32_t position, Found& found);

  std::int16_t RecordCount(std::uint32_t& count);
  std::int16_t Insert(std::string_view record, std::uint32_t& position);
  // Status 8 when no record is at position.
  std::int16_t Update(std::uint32_t position, std::string_view record);
  std::int16_t Delete(std::uint32_t position);

  // A write transaction; only one connection at a time holds one (85 otherwise).
  std::int16_t Begin();
  std::int16_t Commit();
  void Rollback();
  bool InTransaction() const;

  // Checks the whole file: SQLite's own check of every page and index, then the layout,
  // the record lengths, the record count and each key index against the records. Adds
  // one line per problem; status 0 when the file is sound.
  std::int16_t Check(std::vector<std::string>& problems);

  struct Statements;

 private:
  std::string SlotSql(std::size_t slot) const;
  SqliteStatement& Statement(std::size_t slot);
  std::int16_t Read(SqliteStatement& statement, Found& found, std::int16_t none);
  std::int16_t Write(SqliteStatement& statement);

  SqliteConnection db_;
  RecordFileLayout layout_;
  std::vector<SqliteStatement> statements_;
};

}  // namespace zt
