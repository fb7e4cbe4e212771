/*
 * Runs the zentario-records commands through a single RecordClient bound to a FileRecordEngine.
 * Run checks the arguments and dispatches to Create, Import, Dump or Check. Failures go to err_ as
 * "zentario-records: subject: reason" with status 1, and a command line it does not understand
 * gives status 2. Import draws records one by one from DataLines, which converts fixed-width or
 * CSV data. It either builds a new file in one pass or inserts into an existing one inside a
 * transaction, so a failure leaves nothing imported.
 */
#include "app/record_tool.h"

#include <charconv>

#include "app/record_description.h"
#include "app/record_text.h"
#include "engine/file_record_engine.h"
#include "engine/record_client.h"
#include "engine/record_file_layout.h"
#include "platform/files.h"

namespace zt {

const char* const kRecordToolHelp =
    "Usage: zentario-records COMMAND ARGUMENTS\n"
    "\n"
    "Makes, lists and checks the record files the suite's programs share.\n"
    "\n"
    "  create FILE DESCRIPTION        make an empty record file (never over an existing one)\n"
    "  import FILE DESCRIPTION DATA   add the records of DATA, all or none (the file is made\n"
    "                                 first when missing): CSV when DATA ends in .csv, else\n"
    "                                 one record a line\n"
    "  dump FILE [--key N] [--csv DESCRIPTION]\n"
    "                                 list the records along key N (default 0), one a line,\n"
    "                                 or as CSV with the description's fields\n"
    "  check FILE                     check the whole file; exit status 1 when damaged\n"
    "\n"
    "A DESCRIPTION is a text file of lines:\n"
    "  record 200                     the record length in bytes\n"
    "  field NAME POSITION LENGTH     a text field (position counted from 1)\n"
    "  field NAME POSITION LENGTH binary\n"
    "                                 an unsigned number of 1, 2, 4 or 8 bytes\n"
    "  key NAME[+NAME...] [duplicates] [nocase]\n"
    "                                 keys 0, 1, ... in this order; nocase sorts letters\n"
    "                                 without regard to case and accents\n"
    "  # a comment\n"
    "\n"
    "Text is UTF-8 in DATA and in what is listed, code page 850 in the file. A record line\n"
    "holds the record's bytes from its first, blank-filled; other bytes than characters are\n"
    "written \\xNN, a backslash \\\\. A CSV file starts with a header naming its columns'\n"
    "fields; its separator is \";\" when the header holds one, else \",\".\n";

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;

// Turns the engine statuses the tool expects into messages; any other status is shown by its
// number.
std::string StatusText(std::int16_t status) {
  switch (status) {
    case btr::kFileNotFound:
      return "no such file";
    case btr::kNotRecordFile:
      return "not a record file";
    case btr::kAccessDenied:
      return "permission denied";
    case btr::kFileInUse:
      return "in use by another program";
    case btr::kDiskFull:
      return "the disk is full";
    case btr::kDuplicateKey:
      return "a record with the same unique key is already there";
    case btr::kFileExists:
      return "the file already exists";
    case btr::kInvalidKeyLength:
      return "a key is longer than 255 bytes or ends past the record";
    case btr::kIoError:
      return "input/output error";
    default:
      return "status " + std::to_string(status);
  }
}

// The tool's own status for a data line that is no record.
constexpr std::int16_t kBadLine = -1;

// The records of a data file, one a call.
struct DataLines {
  // Keeps a view of data and a reference to description, so both must outlive it.
  DataLines(std::string_view data, const RecordDescription& description, bool csv)
      : data(data), description(description), csv(csv) {}

  // btr::kOk with the next record, btr::kEndOfFile at the end, kBadLine (error says why).
  std::int16_t Next(std::string& record) {
    // Each call resumes at at, splits off the next '\n'-ended line and returns after one record or
    // one error.
    while (at < data.size()) {
      std::size_t end = data.find('\n', at);
      if (end == std::string_view::npos) end = data.size();
      const std::string_view line = data.substr(at, end - at);
      at = end + 1;
      ++lineNumber;
      // With csv the first line is always the header, even when blank. A blank header has one
      // empty name and fails.
      if (csv && lineNumber == 1) {
        if (!ReadCsvHeader(line, description, columns, error)) return kBadLine;
        continue;
      }
      // Empty lines are skipped but still counted, so lineNumber stays the line's number in the
      // file.
      if (line.empty() || line == "\r") continue;
      const std::size_t length = description.layout.recordLength;
      const bool ok = csv ? RecordFromCsvLine(line, columns, length, record, error)
                          : RecordFromFixedLine(line, length, record, error);
      return ok ? btr::kOk : kBadLine;
    }
    return btr::kEndOfFile;
  }

  std::string_view data;
  const RecordDescription& description;
  bool csv;
  CsvColumns columns;
  std::size_t at = 0;
  int lineNumber = 0;
  std::string error;
};

class Tool {
 public:
  Tool(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

  // Each command takes an exact number of arguments; any other count is a usage error.
  int Run(const std::vector<std::string>& args) {
    if (args.empty()) return Usage();
    const std::string& command = args[0];
    if (command == "--help" || command == "help") {
      out_ << kRecordToolHelp;
      return 0;
    }
    if (command == "create" && args.size() == 3) return Create(args[1], args[2]);
    if (command == "import" && args.size() == 4) return Import(args[1], args[2], args[3]);
    if (command == "check" && args.size() == 2) return Check(args[1]);
    if (command == "dump" && args.size() >= 2) {
      int key = 0;
      std::string csv;
      // Options after FILE come in flag and value pairs. A flag without a value, an unknown flag
      // or a key outside 0..127 gives usage; a repeated flag overrides the earlier one.
      for (std::size_t i = 2; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) return Usage();
        const std::string& value = args[i + 1];
        if (args[i] == "--key") {
          const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), key);
          if (ec != std::errc() || ptr != value.data() + value.size() || key < 0 || key > 127)
            return Usage();
        } else if (args[i] == "--csv") {
          csv = value;
        } else {
          return Usage();
        }
      }
      return Dump(args[1], key, csv);
    }
    return Usage();
  }

 private:
  std::ostream& out_;
  std::ostream& err_;
  FileRecordEngine engine_;
  // Declared after engine_, so engine_ is already built when file_ binds to it.
  RecordClient file_{engine_};

  int Usage() {
    err_ << "zentario-records: unknown command line; see zentario-records --help\n";
    return kUsage;
  }

  int Fail(const std::string& subject, const std::string& what) {
    err_ << "zentario-records: " << subject << ": " << what << "\n";
    return kFailed;
  }

  // Reports both of its failures itself, so callers only return kFailed.
  bool ReadDescription(const std::string& path, RecordDescription& description) {
    std::string text;
    std::string error;
    if (!ReadWholeFile(path, text)) {
      Fail(path, "cannot be read");
      return false;
    }
    if (!ParseRecordDescription(text, description, error)) {
      Fail(path, error);
      return false;
    }
    return true;
  }

  // Opens the file and reads its layout and record count: 0, else kFailed with the reason told.
  int OpenFile(const std::string& name, std::int8_t mode, RecordFileLayout& layout,
               std::uint32_t& records) {
    if (const std::int16_t st = file_.Open(name, mode); st != btr::kOk)
      return Fail(name, StatusText(st));
    return file_.Stat(layout, records) ? 0 : Fail(name, "its layout cannot be read");
  }

  int Create(const std::string& path, const std::string& descriptionPath) {
    RecordDescription description;
    if (!ReadDescription(descriptionPath, description)) return kFailed;
    const std::string name = ResolvePath(path);
    const std::int16_t st = file_.Create(name, description.layout, btr::kCreateNoReplace);
    if (st != btr::kOk) return Fail(name, StatusText(st));
    out_ << name << ": made, " << description.layout.keys.size() << " keys, records of "
         << description.layout.recordLength << " bytes\n";
    return 0;
  }

  int Import(const std::string& path, const std::string& descriptionPath,
             const std::string& dataPath) {
    RecordDescription description;
    if (!ReadDescription(descriptionPath, description)) return kFailed;
    std::string data;
    const std::string dataName = ResolvePath(dataPath);
    if (!ReadWholeFile(dataName, data)) return Fail(dataName, "cannot be read");
    // Only names ending exactly in ".csv" or ".CSV" are read as CSV, so "data.Csv" is read as
    // fixed-width lines.
    const bool csv = dataName.size() >= 4 && (dataName.substr(dataName.size() - 4) == ".csv" ||
                                              dataName.substr(dataName.size() - 4) == ".CSV");
    DataLines lines(data, description, csv);
    const std::string name = ResolvePath(path);
    // A positive lineNumber blames the data line; 0 blames the record file.
    const auto failed = [&](std::int16_t status, int lineNumber) {
      const std::string what = status == kBadLine ? lines.error : StatusText(status);
      return Fail(lineNumber > 0 ? dataName + " line " + std::to_string(lineNumber) : name,
                  what + "; nothing imported");
    };

    if (!FileExists(name)) {
      // A new file is made whole beside its name and put in place at the end.
      std::vector<int> lineOfRecord;
      std::uint32_t failedRecord = 0;
      const std::int16_t st = CreateRecordFile(
          name, description.layout, false,
          [&](std::string& record) {
            const std::int16_t next = lines.Next(record);
            if (next == btr::kOk) lineOfRecord.push_back(lines.lineNumber);
            return next;
          },
          failedRecord);
      if (st != btr::kOk) {
        // When st is kBadLine, the line DataLines stopped on is taken as the bad one. Otherwise
        // the 1-based failedRecord picks the line, or 0 blames the file.
        const int line = st == kBadLine ? lines.lineNumber
                         : failedRecord > 0 && failedRecord <= lineOfRecord.size()
                             ? lineOfRecord[failedRecord - 1]
                             : 0;
        return failed(st, line);
      }
      // The file is new, so the imported count is also the total.
      out_ << name << ": " << lineOfRecord.size() << " records imported, " << lineOfRecord.size()
           << " in all\n";
      return 0;
    }

    RecordFileLayout layout;
    std::uint32_t before = 0;
    if (OpenFile(name, btr::kOpenNormal, layout, before) != 0) return kFailed;
    // The file is taken to match when StatBytes gives the same result for its layout and for the
    // description's layout.
    if (recengine::StatBytes(layout, 0) != recengine::StatBytes(description.layout, 0))
      return Fail(name, "its records or keys are not those of " + descriptionPath);
    // Every insert runs inside one transaction, so a bad line or a failed insert can abort and
    // undo all of them.
    if (const std::int16_t st = file_.Call(btr::kBeginTransaction); st != btr::kOk)
      return Fail(name, StatusText(st));
    std::uint32_t imported = 0;
    std::string record;
    for (;;) {
      std::int16_t st = lines.Next(record);
      if (st == btr::kEndOfFile) break;
      // A bad line skips the insert and falls into the abort below.
      if (st == btr::kOk) st = file_.Write(btr::kInsert, record);
      if (st != btr::kOk) {
        file_.Call(btr::kAbortTransaction);
        return failed(st, lines.lineNumber);
      }
      ++imported;
    }
    // A failure to end the transaction is blamed on the file, not on a line.
    if (const std::int16_t st = file_.Call(btr::kEndTransaction); st != btr::kOk)
      return failed(st, 0);
    out_ << name << ": " << imported << " records imported, " << before + imported << " in all\n";
    return 0;
  }

  int Dump(const std::string& path, int key, const std::string& descriptionPath) {
    RecordDescription description;
    // The description is read only for CSV output, and only its record length is compared with the
    // file.
    if (!descriptionPath.empty() && !ReadDescription(descriptionPath, description)) return kFailed;
    const std::string name = ResolvePath(path);
    RecordFileLayout layout;
    std::uint32_t records = 0;
    if (OpenFile(name, btr::kOpenReadOnly, layout, records) != 0) return kFailed;
    if (!descriptionPath.empty() && layout.recordLength != description.layout.recordLength)
      return Fail(name, "its records are not those of " + descriptionPath);
    // A file without keys is listed in the order of its records.
    const bool byKey = !layout.keys.empty();
    // The key number is checked only for keyed files; a file without keys ignores --key.
    if (byKey && static_cast<std::size_t>(key) >= layout.keys.size())
      return Fail(name, "has no key " + std::to_string(key));
    if (!descriptionPath.empty()) out_ << CsvHeader(description) << "\n";
    // Reads along the key with GetFirst and GetNext, or in record order with StepFirst and
    // StepNext.
    std::int16_t st = byKey ? file_.Get(btr::kGetFirst, static_cast<std::int16_t>(key))
                            : file_.Call(btr::kStepFirst);
    for (; st == btr::kOk; st = byKey ? file_.Call(btr::kGetNext, static_cast<std::int16_t>(key))
                                      : file_.Call(btr::kStepNext)) {
      const std::string record = file_.Data();
      out_ << (descriptionPath.empty() ? FixedLineFromRecord(record)
                                       : CsvLineFromRecord(record, description))
           << "\n";
    }
    // The loop stops at the first status that is not kOk. Only kEndOfFile means every record was
    // listed; lines already written stay.
    if (st != btr::kEndOfFile) return Fail(name, StatusText(st));
    // Checks the stream state, so an output failure counts as a failure.
    return out_ ? 0 : Fail("output", "cannot be written");
  }

  int Check(const std::string& path) {
    const std::string name = ResolvePath(path);
    RecordFileLayout layout;
    std::uint32_t records = 0;
    // Opens the file first to read its layout and count, and to report an open error by StatusText
    // before the check.
    if (OpenFile(name, btr::kOpenReadOnly, layout, records) != 0) return kFailed;
    std::vector<std::string> problems;
    if (CheckRecordFile(name, problems) != btr::kOk) {
      for (const std::string& problem : problems) err_ << name << ": " << problem << "\n";
      return kFailed;
    }
    out_ << name << ": sound, " << records << " records of " << layout.recordLength << " bytes, "
         << layout.keys.size() << " keys\n";
    return 0;
  }
};

}  // namespace

// Builds a new Tool, so no engine or file state carries from one call to the next.
int RunRecordTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Tool tool(out, err);
  return tool.Run(args);
}

}  // namespace zt
