/*
 * Parses description text into a RecordDescription holding the record length, the named fields and
 * the key segments the record engine gets. Each line is cut at '#', split into words and handled
 * by its first word. A key copies the position and length of fields already read, so a field must
 * come before any key that names it. The first bad line stops parsing with a message naming its
 * number. A last pass checks that a length was given and that every field fits in the record.
 */
#include "app/record_description.h"

#include <charconv>
#include <sstream>

#include "locale/folding.h"

namespace zt {

namespace {

// Splits on any run of whitespace that >> skips, so tabs and repeated blanks separate words like a
// single blank.
std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::istringstream in{std::string(line)};
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Accepts only text that from_chars reads whole as a decimal int within [low, high], so "12x", an
// empty string and "+5" all fail.
bool Number(const std::string& text, int low, int high, int& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && value >= low && value <= high;
}

}  // namespace

// Exact, case-sensitive linear search. It returns nullptr when no field has the name. The pointer
// stays usable only until fields grows.
const RecordField* RecordDescription::Field(std::string_view name) const {
  for (const RecordField& field : fields)
    if (field.name == name) return &field;
  return nullptr;
}

// Folds each byte value on its own. A byte whose folded form is not A..Z keeps weight c, so only
// letters can share a weight.
std::array<std::uint8_t, 256> NoCaseCollating() {
  std::array<std::uint8_t, 256> table{};
  for (int c = 0; c < 256; ++c) {
    const std::string byte(1, static_cast<char>(c));
    // Letters become their plain capital; everything else stays itself.
    const char plain = FoldText(byte, true)[0];
    const bool letter = plain >= 'A' && plain <= 'Z';
    table[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(letter ? plain : c);
  }
  return table;
}

bool ParseRecordDescription(std::string_view text, RecordDescription& description,
                            std::string& error) {
  // Resets the output so a failed or repeated parse keeps no fields or keys from an earlier call.
  description = RecordDescription{};
  RecordFileLayout& layout = description.layout;
  int lineNumber = 0;
  // Builds the message from the 1-based number of the line being read, and returns false so each
  // error exit is one expression.
  const auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(lineNumber) + ": " + what;
    return false;
  };
  std::size_t start = 0;
  // Uses <= so the text after the last '\n' is still read as a line. start = end + 1 then passes
  // size() and ends the loop.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    // Everything from the first '#' on is dropped, even inside a word.
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
      line = line.substr(0, hash);
    const std::vector<std::string> words = Words(line);
    if (words.empty()) continue;
    const std::string& what = words[0];
    if (what == "record") {
      int length = 0;
      // A later record line overwrites an earlier length.
      if (words.size() != 2 || !Number(words[1], 1, btr::kMaxRecordLength, length))
        return fail("record wants a length of 1 to " + std::to_string(btr::kMaxRecordLength));
      layout.recordLength = static_cast<std::uint16_t>(length);
    } else if (what == "field") {
      int position = 0;
      int length = 0;
      // The fit inside the record is checked only after all lines are read, so a record line may
      // follow the fields.
      if (words.size() < 4 || words.size() > 5 || !Number(words[2], 1, 65535, position) ||
          !Number(words[3], 1, 255, length) || (words.size() == 5 && words[4] != "binary"))
        return fail("field wants a name, a position, a length (1 to 255) and maybe binary");
      if (description.Field(words[1]) != nullptr) return fail("field " + words[1] + " twice");
      const bool binary = words.size() == 5;
      if (binary && length != 1 && length != 2 && length != 4 && length != 8)
        return fail("a binary field is 1, 2, 4 or 8 bytes long");
      description.fields.push_back({words[1], static_cast<std::uint16_t>(position),
                                    static_cast<std::uint16_t>(length), binary});
    } else if (what == "key") {
      if (words.size() < 2) return fail("key wants its fields, joined by +");
      bool duplicates = false;
      bool noCase = false;
      for (std::size_t i = 2; i < words.size(); ++i) {
        if (words[i] == "duplicates")
          duplicates = true;
        else if (words[i] == "nocase")
          noCase = true;
        else
          return fail("unknown key option " + words[i]);
      }
      std::vector<KeySegment> segments;
      // The added '+' makes every name end at a '+', so "CITY+CODE" yields CITY, then CODE. An
      // empty name, as in "A++B", finds no field and fails.
      std::string names = words[1] + "+";
      for (std::size_t at = 0, plus; (plus = names.find('+', at)) != std::string::npos;
           at = plus + 1) {
        const std::string name = names.substr(at, plus - at);
        const RecordField* field = description.Field(name);
        if (field == nullptr) return fail("no field " + name);
        // Binary segments never get alternate collating, so nocase changes only text segments. The
        // duplicates flag goes on every segment of the key.
        std::uint16_t flags = field->binary ? btr::kSegBinary : 0;
        if (noCase && !field->binary) flags |= btr::kSegAlternateCollating;
        if (duplicates) flags |= btr::kSegDuplicates;
        segments.push_back({field->position, field->length, flags});
      }
      // All nocase keys share the one table stored in the layout.
      if (noCase) {
        layout.collatingName = "NOCASE";
        layout.collating = NoCaseCollating();
      }
      layout.keys.push_back(std::move(segments));
    } else {
      return fail("unknown line " + what);
    }
  }
  // error serves as the failure flag here. Each field past the end overwrites it, so the last such
  // field is named. For example, with record 200, a field at 199 of length 4 ends at 202.
  error.clear();
  if (layout.recordLength == 0) {
    error = "no record length";
    return false;
  }
  for (const RecordField& field : description.fields)
    if (field.position - 1 + field.length > layout.recordLength)
      error = "field " + field.name + " ends past the record";
  return error.empty();
}

}  // namespace zt
