/*
 * Converts a CalculatorState to and from its comma-separated text file, and finds, loads and saves
 * that file. Formatting writes the fields in a fixed order: window position and values, then
 * flags, then the two quoted operators, then one line per tape entry. Parsing splits the text into
 * lines and fields and reads the same positions back. Any field that is missing, unquoted where
 * quotes are required, not wholly numeric, or out of range keeps its default. Loading creates the
 * file before reading it, and saving writes a side file that is then renamed over the target.
 */
#include "tools/calculator_state.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <vector>

#include "config/numeric_text.h"
#include "platform/files.h"
#include "platform/state_folder.h"

namespace zt {

namespace {

// The largest value that 15 significant digits can write without exceeding a double.
constexpr double kLargestWritable = 1.79769313486231e308;

// quoted is set only for text that was read between double quotes; number readers reject such
// fields, and the operator readers require them.
struct Field {
  std::string text;
  bool quoted = false;
};

// Leading blanks are skipped. A quoted field runs to the next quote (or to the line end), and
// anything after the closing quote up to the comma is dropped. An unquoted field loses its
// trailing blanks. For example, ` "+" , 3` gives {"+", quoted} and {"3"}.
std::vector<Field> SplitFields(std::string_view line) {
  std::vector<Field> fields;
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && line[i] == ' ') ++i;
    Field field;
    if (i < line.size() && line[i] == '"') {
      field.quoted = true;
      std::size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos) close = line.size();
      field.text = std::string(line.substr(i + 1, close - i - 1));
      i = close + 1;
      std::size_t comma = i < line.size() ? line.find(',', i) : std::string_view::npos;
      i = comma == std::string_view::npos ? line.size() : comma;
    } else {
      std::size_t comma = line.find(',', i);
      if (comma == std::string_view::npos) comma = line.size();
      field.text = std::string(line.substr(i, comma - i));
      while (!field.text.empty() && field.text.back() == ' ') field.text.pop_back();
      i = comma;
    }
    fields.push_back(std::move(field));
    // Each comma adds one field, so "a,,b" gives three fields and an empty line gives one empty
    // unquoted field.
    if (i >= line.size()) break;
    ++i;  // past the comma
  }
  return fields;
}

// Splits at LF and strips one trailing CR, so CR LF and LF-only files read alike; a final newline
// adds no empty line, and empty text gives no lines.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// A whole field that is a decimal number (optional sign, digits with an optional point,
// optional exponent with E or D); anything else is not a number. Too large saturates.
std::optional<double> NumberField(const std::vector<Field>& fields, std::size_t index) {
  if (index >= fields.size() || fields[index].quoted) return std::nullopt;
  std::string text = fields[index].text;
  // A zero-length prefix means nothing number-like starts the field.
  std::size_t i = DecimalPrefixLength(text);
  if (i == 0) return std::nullopt;
  auto isDigit = [&](std::size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    // strtod accepts only E, so a D exponent is rewritten: "1.5D2" reads as 150.
    text[i] = 'E';
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (!isDigit(i)) return std::nullopt;
    while (isDigit(i)) ++i;
  }
  // Trailing text such as "12x" makes the whole field unreadable rather than reading 12.
  if (i != text.size()) return std::nullopt;
  double value = std::strtod(text.c_str(), nullptr);
  // "1E999" becomes the largest finite double with its sign, never an infinity.
  if (std::isinf(value)) value = std::copysign(std::numeric_limits<double>::max(), value);
  return value;
}

void ReadInt16(const std::vector<Field>& fields, std::size_t index, std::int16_t low,
               std::int16_t high, std::int16_t& target) {
  std::optional<double> value = NumberField(fields, index);
  if (!value) return;
  std::int16_t whole = ToInt16(*value);
  // An out-of-range value is ignored, so a windowLeft of 56 keeps the start value 1.
  if (whole >= low && whole <= high) target = whole;
}

void ReadFlag(const std::vector<Field>& fields, std::size_t index, bool& target) {
  std::optional<double> value = NumberField(fields, index);
  // Any nonzero whole value counts as true; the file itself writes -1 for true.
  if (value) target = ToInt16(*value) != 0;
}

void ReadDouble(const std::vector<Field>& fields, std::size_t index, double& target) {
  std::optional<double> value = NumberField(fields, index);
  if (value) target = *value;
}

bool IsTapeOperator(char ch) {
  // The blank is allowed because totals are printed with a blank operator.
  return std::string_view("+-*/=%R ").find(ch) != std::string_view::npos;
}

const char* FlagText(bool flag) {
  return flag ? "-1" : "0";
}

// The format has no escape, so quotes and line breaks are dropped; either would end the field or
// split the record.
std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (char ch : text) {
    if (ch != '"' && ch != '\r' && ch != '\n') quoted += ch;  // a quote would end the field
  }
  return quoted + "\"";
}

}  // namespace

std::string FormatFileNumber(double value) {
  // NaN has no readable form, so it is written as 0; infinities are clamped to kLargestWritable so
  // the text reads back as a finite value.
  if (std::isnan(value)) return "0";
  if (std::isinf(value)) value = std::copysign(kLargestWritable, value);
  // Negative zero compares equal to 0, so "-0" is never written.
  if (value == 0) return "0";
  char buffer[40];
  // %.15G switches to an exponent only for exponents below -4 or at least 15: 1e20 gives "1E+20",
  // while 123.5 stays "123.5".
  std::snprintf(buffer, sizeof buffer, "%.15G", value);
  std::string text = buffer;
  // Plain numbers below 1 are written without the zero before the point: .5, -.25
  if (text.rfind("0.", 0) == 0) {
    text.erase(0, 1);
  } else if (text.rfind("-0.", 0) == 0) {
    text.erase(1, 1);
  }
  return text;
}

std::string FormatCalculatorFile(const CalculatorState& state) {
  std::string text;
  text += std::to_string(state.windowLeft) + "," + std::to_string(state.firstShown) + "," +
          FormatFileNumber(state.display) + "," + FormatFileNumber(state.accumulator) + "\r\n";
  text += std::string(FlagText(state.cleared)) + "," + FlagText(state.entering) + "," +
          FlagText(state.point) + "," + std::to_string(state.decimals) + "\r\n";
  text += Quoted(state.lastOperator) + "," + Quoted(state.pendingOperator) + "\r\n";
  for (const TapeEntry& entry : state.tape) {
    text += FormatFileNumber(entry.value) + "," + FlagText(entry.point) + "," +
            std::to_string(entry.decimals) + "," + Quoted(std::string(1, entry.op)) + "\r\n";
  }
  return text;
}

CalculatorState ParseCalculatorFile(std::string_view text) {
  CalculatorState state;
  std::vector<std::string_view> lines = SplitLines(text);
  auto line = [&](std::size_t n) {
    // A missing line gives an empty field list, so every read on it keeps its default.
    return n < lines.size() ? SplitFields(lines[n]) : std::vector<Field>{};
  };

  std::vector<Field> first = line(0);
  ReadInt16(first, 0, 1, kLastWindowLeft, state.windowLeft);
  // windowLeft is accepted from 1 to 55 and firstShown from 2 to 23.
  ReadInt16(first, 1, 2, kTapeHidden, state.firstShown);
  ReadDouble(first, 2, state.display);
  ReadDouble(first, 3, state.accumulator);

  std::vector<Field> second = line(1);
  ReadFlag(second, 0, state.cleared);
  ReadFlag(second, 1, state.entering);
  ReadFlag(second, 2, state.point);
  ReadInt16(second, 3, 0, kMaxDecimals, state.decimals);

  std::vector<Field> third = line(2);
  // lastOperator takes any quoted text, but pendingOperator takes only empty text or one of + - *
  // /.
  if (!third.empty() && third[0].quoted) state.lastOperator = third[0].text;
  if (third.size() > 1 && third[1].quoted &&
      (third[1].text.empty() ||
       (third[1].text.size() == 1 &&
        std::string_view("+-*/").find(third[1].text[0]) != std::string_view::npos))) {
    state.pendingOperator = third[1].text;
  }

  // Only kTapeSize tape lines are read; missing ones leave blank entries.
  for (int i = 0; i < kTapeSize; ++i) {
    std::vector<Field> fields = line(3 + i);
    TapeEntry& entry = state.tape[i];
    ReadDouble(fields, 0, entry.value);
    ReadFlag(fields, 1, entry.point);
    ReadInt16(fields, 2, 0, kMaxDecimals, entry.decimals);
    if (fields.size() > 3 && fields[3].quoted) {
      // An empty quoted operator reads as a blank, and only the first character counts: "=x" gives
      // '='.
      char op = fields[3].text.empty() ? ' ' : fields[3].text[0];
      if (IsTapeOperator(op)) entry.op = op;
    }
  }
  return state;
}

std::string CalculatorFilePath(const LocaleRuntime& rt) {
  const std::string& folder = rt.session.TerminalDir;
  // On Linux TERM names the terminal's type, not a folder: a tape kept in a folder that
  // does not exist would be lost at every closing. It goes to the operator's own folder.
  if (!folder.empty() && !IsFolder(ResolvePath(folder))) {
    const std::string state = UserStateFolder(rt.env);
    if (!state.empty()) return state + "KYBCALC.TMP";
  }
  return ResolvePath(folder + "KYBCALC.TMP");
}

CalculatorState LoadCalculatorState(const std::string& path) {
  if (!FileExists(path)) {
    // Append mode creates the file without truncating it; a failure is ignored, and the read below
    // then decides.
    std::ofstream create(path, std::ios::binary | std::ios::app);
  }
  std::string text;
  // An unreadable file gives the start values, and so does an empty one through the parser.
  if (!ReadWholeFile(path, text)) return CalculatorState{};
  return ParseCalculatorFile(text);
}

bool SaveCalculatorState(const std::string& path, const CalculatorState& state) {
  // Written beside the file and renamed over it, so a failed write never leaves half a tape.
  std::string temporary = path + ".new";
  {
    // trunc discards any side file left behind by an earlier failed save.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << FormatCalculatorFile(state);
    out.flush();
    // Checking after the flush catches write errors; the side file is removed so no stale ".new"
    // remains.
    if (!out) {
      out.close();
      std::remove(temporary.c_str());
      return false;
    }
  }
  // If the rename fails, the old file is left as it was and the side file is removed.
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace zt
