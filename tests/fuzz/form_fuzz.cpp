// Form definition loader and the drawing of what it loaded. Input: a window title (a
// FuzzedDataProvider string), the number of the form to draw (last byte), then the form
// file's bytes. Properties:
//   - a loaded definition written back in the file's syntax loads again as the same
//     definition (numbers as decimals, texts quoted unless they hold a quote, in which
//     case they were read unquoted and are written so, after a tab if they start with a
//     blank, a quote or an apostrophe);
//   - DrawForm of a loaded form writes only where the title, the two heading rows, the
//     labels and the values go (positions clamped to the 80 x 25 screen, long texts running
//     on to the following rows), and a label that nothing drawn later covers stands at its
//     place exactly.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/runtime.h"
#include "forms/form_definition.h"
#include "forms/form_loader.h"
#include "forms/form_loop.h"
#include "platform/environment.h"
#include "platform/memory_console.h"
#include "support/fuzz_support.h"

namespace {

constexpr int kRows = zt::BufferedConsole::kRows;
constexpr int kColumns = zt::BufferedConsole::kColumns;
constexpr int kCells = kRows * kColumns;

std::string Text(const std::string& text) {
  if (text.find('"') == std::string::npos) return "\"" + text + "\"";
  // It was read unquoted, so it can be written so; a leading blank, quote or apostrophe came
  // after a tab, which unquoted texts drop (a blank or quote first would read differently,
  // and an apostrophe first makes the form's line a comment).
  return text[0] == '"' || text[0] == ' ' || text[0] == '\'' ? "\t" + text : text;
}

std::string Serialise(const zt::FormDefinition& def) {
  std::string out = std::to_string(def.FormCount) + "," + std::to_string(def.MaxFields) + "\r\n";
  for (int n = 1; n <= def.FormCount; ++n) {
    const zt::Form& form = def.forms[static_cast<std::size_t>(n)];
    out += Text(form.KeyList);
    for (int v : {form.FieldCount, form.NextForm, form.WindowTop, form.WindowLeft,
                  form.WindowBottom, form.WindowRight})
      out += "," + std::to_string(v);
    out += "\r\n";
    for (int j = 1; j <= form.FieldCount; ++j) {
      const zt::FormField& f = form.fields[static_cast<std::size_t>(j)];
      out += std::to_string(f.Row) + "," + std::to_string(f.Column) + "," + Text(f.Label);
      for (int v : {f.Width, f.LineLength, f.ExtraWidth, f.Flags, f.Kind, f.BrowseNumber})
        out += "," + std::to_string(v);
      out += "," + Text(f.Options) + "\r\n";
    }
  }
  out += std::to_string(def.BrowseCount) + "\r\n";
  for (int k = 1; k <= def.BrowseCount; ++k) {
    const zt::BrowseDefinition& b = def.browses[static_cast<std::size_t>(k)];
    for (int v : {b.FileHandle, b.KeyNumber, b.WindowTop, b.WindowLeft, b.WindowBottom,
                  b.WindowRight, b.FilterForm})
      out += std::to_string(v) + ",";
    out += Text(b.Header) + "," + std::to_string(b.NestedBrowse) + "\r\n";
  }
  return out;
}

bool SameField(const zt::FormField& a, const zt::FormField& b) {
  return a.Row == b.Row && a.Column == b.Column && a.Width == b.Width &&
         a.LineLength == b.LineLength && a.ExtraWidth == b.ExtraWidth && a.Flags == b.Flags &&
         a.Kind == b.Kind && a.BrowseNumber == b.BrowseNumber && a.Label == b.Label &&
         a.Options == b.Options && a.Value == b.Value;
}

bool SameDefinition(const zt::FormDefinition& a, const zt::FormDefinition& b) {
  if (a.FormCount != b.FormCount || a.MaxFields != b.MaxFields || a.BrowseCount != b.BrowseCount ||
      a.forms.size() != b.forms.size() || a.browses.size() != b.browses.size())
    return false;
  for (std::size_t n = 1; n < a.forms.size(); ++n) {
    const zt::Form& x = a.forms[n];
    const zt::Form& y = b.forms[n];
    if (x.KeyList != y.KeyList || x.FieldCount != y.FieldCount || x.NextForm != y.NextForm ||
        x.WindowTop != y.WindowTop || x.WindowLeft != y.WindowLeft ||
        x.WindowBottom != y.WindowBottom || x.WindowRight != y.WindowRight ||
        x.fields.size() != y.fields.size())
      return false;
    for (std::size_t j = 1; j < x.fields.size(); ++j)
      if (!SameField(x.fields[j], y.fields[j])) return false;
  }
  for (std::size_t k = 1; k < a.browses.size(); ++k) {
    const zt::BrowseDefinition& x = a.browses[k];
    const zt::BrowseDefinition& y = b.browses[k];
    if (x.FileHandle != y.FileHandle || x.KeyNumber != y.KeyNumber || x.WindowTop != y.WindowTop ||
        x.WindowLeft != y.WindowLeft || x.WindowBottom != y.WindowBottom ||
        x.WindowRight != y.WindowRight || x.FilterForm != y.FilterForm || x.Header != y.Header ||
        x.NestedBrowse != y.NestedBrowse)
      return false;
  }
  return true;
}

// A run of cells that one write covers: from a clamped cursor position onwards, the last
// cell taking whatever runs past the end of the screen.
struct Span {
  int start = 0;
  int length = 0;
  int End() const { return std::min(start + length, kCells); }
};

int Clamp16(long value) {
  return static_cast<int>(std::clamp<long>(value, -32768, 32767));
}

Span At(long row, long column, long length) {
  const int r = std::clamp(Clamp16(row), 1, kRows);
  const int c = std::clamp(Clamp16(column), 1, kColumns);
  return {(r - 1) * kColumns + (c - 1), static_cast<int>(std::clamp<long>(length, 0, 1L << 20))};
}

// Everything DrawForm may write for a form, in drawing order (the labels first, then the
// values); values are over-estimated where their text is not known beforehand.
std::vector<Span> LabelSpans(const zt::Form& form) {
  std::vector<Span> spans;
  for (std::size_t j = 1; j < form.fields.size(); ++j) {
    const zt::FormField& f = form.fields[j];
    spans.push_back(At(f.Row, f.Column, static_cast<long>(f.Label.size())));
  }
  return spans;
}

std::vector<Span> ValueSpans(const zt::Form& form) {
  std::vector<Span> spans;
  for (std::size_t j = 1; j < form.fields.size(); ++j) {
    const zt::FormField& f = form.fields[j];
    const long column = Clamp16(static_cast<long>(f.Column) + static_cast<long>(f.Label.size()));
    if ((f.Flags & zt::kHidden) != 0) continue;
    if (f.Kind == zt::kPercentKind) {
      spans.push_back(At(f.Row, column, 16));
    } else if (!f.Options.empty()) {
      spans.push_back(At(f.Row, column, static_cast<long>(f.Width) + f.ExtraWidth));
    } else if (f.LineLength > 0) {
      for (long start = 0, k = 0; start < f.Width; start += f.LineLength, ++k)
        spans.push_back(At(f.Row + k, column, std::min<long>(f.LineLength, f.Width - start)));
    } else {
      spans.push_back(At(f.Row, column, f.Width));
    }
  }
  return spans;
}

void CheckDrawing(const zt::FormDefinition& def, const std::string& title, int formNumber) {
  zt::MemoryConsole console;
  zt::MapEnvironment env;
  zt::Runtime rt(console, env);
  rt.session.Language = "CAT";
  rt.session.Title = title;
  rt.locale.numberSettingsLoaded = true;  // the operator's settings would be read from a file
  rt.forms.definition = def;

  const zt::Cell sentinel{0xFE, 0x5A};
  for (int row = 1; row <= kRows; ++row)
    for (int column = 1; column <= kColumns; ++column) console.WriteCell(row, column, sentinel);
  zt::DrawForm(rt, static_cast<std::int16_t>(formNumber));

  const zt::Form& form = def.forms[static_cast<std::size_t>(formNumber)];
  std::vector<bool> drawn(kCells, false);
  auto mark = [&drawn](const Span& s) {
    for (int p = s.start; p < s.End(); ++p) drawn[static_cast<std::size_t>(p)] = true;
  };
  for (int p = 0; p < 3 * kColumns; ++p)
    drawn[static_cast<std::size_t>(p)] = true;  // title, headings
  const std::vector<Span> labels = LabelSpans(form);
  const std::vector<Span> values = ValueSpans(form);
  for (const Span& s : labels) mark(s);
  for (const Span& s : values) mark(s);
  for (int p = 0; p < kCells; ++p) {
    if (drawn[static_cast<std::size_t>(p)]) continue;
    FUZZ_CHECK(console.ReadCell(p / kColumns + 1, p % kColumns + 1) == sentinel);
  }

  for (std::size_t i = 0; i < labels.size(); ++i) {
    const Span& s = labels[i];
    if (s.length == 0 || s.start + s.length > kCells) continue;
    auto overlaps = [&s](const Span& t) {
      return t.length > 0 && t.start < s.End() && s.start < t.End();
    };
    if (std::any_of(labels.begin() + static_cast<long>(i) + 1, labels.end(), overlaps) ||
        std::any_of(values.begin(), values.end(), overlaps))
      continue;
    const std::string& label = form.fields[i + 1].Label;
    for (int k = 0; k < s.length; ++k) {
      const int p = s.start + k;
      FUZZ_CHECK(console.ReadCell(p / kColumns + 1, p % kColumns + 1).ch ==
                 static_cast<std::uint8_t>(label[static_cast<std::size_t>(k)]));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string title = in.ConsumeRandomLengthString(100);
  const int formChoice = in.ConsumeIntegral<std::uint8_t>();
  const std::string file = in.ConsumeRemainingBytesAsString();

  zt::MemoryConsole console;
  zt::MapEnvironment env;
  zt::Runtime rt(console, env);
  rt.session.Language = "CAT";  // labels exactly as written; translation has its own target

  zt::FormDefinition def;
  std::string error;
  if (!zt::ParseFormDefinition(rt, file, "ZENTARIO.QFM", def, error)) {
    FUZZ_CHECK(!error.empty());
    FUZZ_CHECK(def.FormCount == 0 && def.forms.empty() && def.browses.empty());
    return 0;
  }
  FUZZ_CHECK(def.FormCount >= 0 && def.forms.size() == static_cast<std::size_t>(def.FormCount) + 1);
  FUZZ_CHECK(def.browses.size() == static_cast<std::size_t>(def.BrowseCount) + 1);
  if (def.FormCount == 0) {
    // The file ended before its first form: loaded as it is, with nothing to draw.
    FUZZ_CHECK(def.BrowseCount == 0 && error.empty());
    return 0;
  }
  for (std::size_t n = 1; n < def.forms.size(); ++n) {
    const zt::Form& form = def.forms[n];
    FUZZ_CHECK(form.FieldCount >= 0 && form.FieldCount <= def.MaxFields);
    FUZZ_CHECK(form.fields.size() == static_cast<std::size_t>(form.FieldCount) + 1);
    for (std::size_t j = 1; j < form.fields.size(); ++j)
      FUZZ_CHECK(form.fields[j].Value ==
                 std::string(static_cast<std::size_t>(form.fields[j].Width), ' '));
  }

  const std::string again = Serialise(def);
  zt::FormDefinition reloaded;
  FUZZ_CHECK(zt::ParseFormDefinition(rt, again, "ZENTARIO.QFM", reloaded, error));
  FUZZ_CHECK(SameDefinition(def, reloaded));

  CheckDrawing(def, title, 1 + formChoice % def.FormCount);
  return 0;
}
