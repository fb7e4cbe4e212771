#pragma once
// Records as lines of text, for the record file tool. Text on this side is UTF-8; inside a
// record it is code page 850.
//
// Fixed-width lines: a line is the record's bytes from its first, filled with blanks to
// the record length; a byte that is no printable character is written \xNN (two hex
// digits), and a backslash \\. Bytes past the record length are refused, so nothing is
// cut silently.
//
// CSV: a header line names the fields of the columns (any of the description's fields, in
// any order); the separator is ";" when the header holds one, else ",". A value may be in
// double quotes (a quote inside doubled). Text fields are filled with blanks; binary fields
// take a decimal number that fits them (nothing: 0). Bytes of no named field are blanks.
#include <string>
#include <string_view>
#include <vector>

#include "app/record_description.h"

namespace zt {

// False with the reason when the line is no record of recordLength bytes.
bool RecordFromFixedLine(std::string_view line, std::size_t recordLength, std::string& record,
                         std::string& error);
// The line of a record, without its trailing blanks.
std::string FixedLineFromRecord(std::string_view record);

struct CsvColumns {
  std::vector<const RecordField*> fields;
  char separator = ',';
};
bool ReadCsvHeader(std::string_view line, const RecordDescription& description, CsvColumns& columns,
                   std::string& error);
bool RecordFromCsvLine(std::string_view line, const CsvColumns& columns, std::size_t recordLength,
                       std::string& record, std::string& error);
// A header of every field, and a record's line under it.
std::string CsvHeader(const RecordDescription& description);
std::string CsvLineFromRecord(std::string_view record, const RecordDescription& description);

}  // namespace zt
