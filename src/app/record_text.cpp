#include "app/record_text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "platform/codepage.h"

namespace zt {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// UTF-8 text as code page 850; false when a character has no code page 850 byte (or the
// text is no UTF-8), rather than keeping a "?" for it.
bool ToCp850(std::string_view utf8, std::string& out) {
  // Bytes below 0x80 are taken as they are, without calling the converter.
  if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return (c & 0x80) == 0; })) {
    out += utf8;  // plain ASCII, the same in both
    return true;
  }
  // Counts the '?' characters, relying on each character that has no code page 850 byte to show up
  // as one '?' more than the input held.
  const std::string converted = Utf8ToCp850(utf8);
  if (std::count(converted.begin(), converted.end(), '?') !=
      std::count(utf8.begin(), utf8.end(), '?'))
    return false;
  out += converted;
  return true;
}

std::string_view TrimTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Largest unsigned value of that width, for example 2 gives 65535. 8 or more gives all ones,
// because shifting 64 bits by 64 is undefined.
std::uint64_t MaxOfBytes(std::size_t bytes) {
  return bytes >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * bytes)) - 1;
}

// The values of a CSV line, unquoted.
bool SplitCsv(std::string_view line, char separator, std::vector<std::string>& values,
              std::string& error) {
  // Starts with one empty value, so an empty line yields one empty value and each separator opens
  // another; "a,,b" gives a, empty, b.
  values.assign(1, std::string());
  bool quoted = false;
  bool wasQuoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c != '"')
        values.back() += c;
      else if (i + 1 < line.size() && line[i + 1] == '"')
        values.back() += line[++i];
      else
        quoted = false;
    } else if (c == separator) {
      values.emplace_back();
      wasQuoted = false;
    } else if (c == '"' && values.back().empty() && !wasQuoted) {
      quoted = wasQuoted = true;
    } else {
      values.back() += c;
    }
  }
  // A quoted value cannot span lines, since callers split the data on '\n'.
  if (quoted) error = "a quoted value is not closed on its line";
  return !quoted;
}

}  // namespace

bool RecordFromFixedLine(std::string_view line, std::size_t recordLength, std::string& record,
                         std::string& error) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  record.clear();
  std::size_t at = 0;
  while (at < line.size()) {
    // When no backslash remains, escape is npos and substr takes the rest of the line.
    const std::size_t escape = line.find('\\', at);
    const std::string_view text = line.substr(at, escape - at);
    if (!ToCp850(text, record)) {
      error = "a character that code page 850 lacks (or text that is no UTF-8)";
      return false;
    }
    if (escape == std::string_view::npos) break;
    if (escape + 1 < line.size() && line[escape + 1] == '\\') {
      record += '\\';
      at = escape + 2;
    } else if (escape + 3 < line.size() && line[escape + 1] == 'x' &&
               HexValue(line[escape + 2]) >= 0 && HexValue(line[escape + 3]) >= 0) {
      record += static_cast<char>(HexValue(line[escape + 2]) * 16 + HexValue(line[escape + 3]));
      at = escape + 4;
    } else {
      error = "a backslash that is neither \\\\ nor \\xNN";
      return false;
    }
  }
  // The limit counts code page 850 bytes after conversion, not UTF-8 bytes.
  if (record.size() > recordLength) {
    error = "the line holds " + std::to_string(record.size()) + " bytes, the record " +
            std::to_string(recordLength);
    return false;
  }
  // Blank filling mirrors FixedLineFromRecord dropping trailing blanks, so a record survives a
  // round trip.
  record.resize(recordLength, ' ');
  return true;
}

std::string FixedLineFromRecord(std::string_view record) {
  std::string line;
  // Bytes below 0x20 and byte 0x7F are written in upper-case hex, for example byte 9 as \x09.
  // Every other byte goes through Cp850ToUtf8 alone.
  for (char c : TrimTrailingBlanks(record)) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (c == '\\') {
      line += "\\\\";
    } else if (byte < 0x20 || byte == 0x7F) {
      line += "\\x";
      line += kHex[byte >> 4];
      line += kHex[byte & 15];
    } else {
      line += Cp850ToUtf8(std::string_view(&c, 1));
    }
  }
  return line;
}

bool ReadCsvHeader(std::string_view line, const RecordDescription& description, CsvColumns& columns,
                   std::string& error) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  columns = CsvColumns{};
  // Any ';' in the header picks ';', even one inside quotes.
  columns.separator = line.find(';') != std::string_view::npos ? ';' : ',';
  std::vector<std::string> names;
  if (!SplitCsv(line, columns.separator, names, error)) return false;
  for (const std::string& name : names) {
    const RecordField* field = description.Field(name);
    if (field == nullptr) {
      error = "the header names no field " + name;
      return false;
    }
    columns.fields.push_back(field);
  }
  return true;
}

bool RecordFromCsvLine(std::string_view line, const CsvColumns& columns, std::size_t recordLength,
                       std::string& record, std::string& error) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::vector<std::string> values;
  if (!SplitCsv(line, columns.separator, values, error)) return false;
  if (values.size() != columns.fields.size()) {
    error = std::to_string(values.size()) + " values for " + std::to_string(columns.fields.size()) +
            " columns";
    return false;
  }
  // The record starts all blanks, so bytes of fields not in the header stay blank.
  record.assign(recordLength, ' ');
  for (std::size_t i = 0; i < values.size(); ++i) {
    const RecordField& field = *columns.fields[i];
    const std::string& value = values[i];
    const std::size_t at = field.position - 1u;
    if (field.binary) {
      std::uint64_t number = 0;
      const char* end = value.data() + value.size();
      const auto [ptr, ec] = std::from_chars(value.data(), end, number);
      // An empty value is not checked and leaves number at 0.
      if (!value.empty() &&
          (ec != std::errc() || ptr != end || number > MaxOfBytes(field.length))) {
        error = field.name + " wants a whole number from 0 to " +
                std::to_string(MaxOfBytes(field.length));
        return false;
      }
      // Least significant byte first, so 258 in a 2-byte field becomes bytes 0x02, 0x01.
      for (std::size_t b = 0; b < field.length; ++b)
        record[at + b] = static_cast<char>((number >> (8 * b)) & 0xFF);
      continue;
    }
    std::string text;
    if (!ToCp850(value, text)) {
      error = field.name + " holds a character that code page 850 lacks";
      return false;
    }
    if (text.size() > field.length) {
      error = field.name + " is " + std::to_string(field.length) + " characters long at most";
      return false;
    }
    // Only the text's bytes are written; the rest of the field keeps its blanks.
    record.replace(at, text.size(), text);
  }
  return true;
}

// Unquoted names joined by ',', matching the separator CsvLineFromRecord uses.
std::string CsvHeader(const RecordDescription& description) {
  std::string line;
  for (const RecordField& field : description.fields) {
    if (!line.empty()) line += ',';
    line += field.name;
  }
  return line;
}

std::string CsvLineFromRecord(std::string_view record, const RecordDescription& description) {
  std::string line;
  bool first = true;
  for (const RecordField& field : description.fields) {
    if (!first) line += ',';
    first = false;
    const std::string_view bytes = record.substr(field.position - 1u, field.length);
    if (field.binary) {
      std::uint64_t number = 0;
      // Reads the bytes from the last to the first, so bytes 02 01 rebuild 0x0102 = 258.
      for (std::size_t b = bytes.size(); b-- > 0;)
        number = (number << 8) | static_cast<std::uint8_t>(bytes[b]);
      line += std::to_string(number);
      continue;
    }
    const std::string text = Cp850ToUtf8(TrimTrailingBlanks(bytes));
    // Quotes a value only when it holds a separator, a quote or a line break, and doubles the
    // quotes inside it.
    if (text.find_first_of(",;\"\r\n") == std::string::npos) {
      line += text;
      continue;
    }
    line += '"';
    for (char c : text) {
      if (c == '"') line += '"';
      line += c;
    }
    line += '"';
  }
  return line;
}

}  // namespace zt
