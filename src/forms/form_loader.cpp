#include "forms/form_loader.h"

#include <algorithm>
#include <cstddef>

#include "config/numeric_text.h"
#include "forms/form_definition.h"
#include "forms/forms_runtime.h"
#include "locale/messages.h"
#include "locale/translate.h"
#include "platform/charset_codec.h"
#include "platform/files.h"

namespace zt {
namespace {

// The widest value a field can have: the whole 80 x 25 screen.
constexpr std::int16_t kMaxFieldWidth = 2000;

bool IsLineEnd(char c) {
  return c == '\r' || c == '\n';
}

// Reads values by the file's rules: values separated by commas or line ends (numbers also
// by blanks), texts in double quotes running over commas and lines. A line ends with CR LF;
// a lone CR or LF also ends one, since files edited on Linux lose their CRs.
class ValueReader {
 public:
  explicit ValueReader(std::string_view data) : data_(data) {}

  bool AtEnd() const { return pos_ >= data_.size(); }
  std::size_t Position() const { return pos_; }
  bool Failed() const { return failed_; }
  std::size_t FailedAt() const { return failedAt_; }

  // At the beginning of a record: passes over whole lines whose first non-blank character
  // is an apostrophe.
  void SkipCommentLines() {
    while (!AtEnd()) {
      std::size_t p = pos_;
      while (p < data_.size() && data_[p] == ' ') ++p;
      if (p >= data_.size() || data_[p] != '\'') return;
      while (p < data_.size() && !IsLineEnd(data_[p])) ++p;
      pos_ = p;
      ConsumeLineEnd();
    }
  }

  std::int16_t Number() {
    std::string withoutTabs;
    return Int16Value(NumberText(withoutTabs));
  }

  // The number, and its text as the file writes it ("0" when it is empty), for messages:
  // a count of 70000 is held as 32767 but reported as 70000.
  std::int16_t Number(std::string& written) {
    std::string withoutTabs;
    const std::string_view text = NumberText(withoutTabs);
    written = text.empty() ? std::string_view("0") : text;
    return Int16Value(text);
  }

  std::string Text() {
    SkipBlanks();
    std::string text;
    if (!AtEnd() && data_[pos_] == '"') {
      const std::size_t close = data_.find('"', pos_ + 1);
      if (close == std::string_view::npos) {
        // Taking the rest of the file as one text would hide the fault: report it.
        if (!failed_) failedAt_ = pos_;
        failed_ = true;
        pos_ = data_.size();
        return text;
      }
      text.assign(data_.substr(pos_ + 1, close - pos_ - 1));
      pos_ = close + 1;
    } else {
      while (!AtEnd() && data_[pos_] != ',' && !IsLineEnd(data_[pos_])) {
        if (data_[pos_] != '\t') text.push_back(data_[pos_]);
        ++pos_;
      }
    }
    EndValue();
    return text;
  }

  // 1-based line number of a position, for messages.
  std::size_t LineAt(std::size_t position) const {
    const std::string_view before = data_.substr(0, std::min(position, data_.size()));
    std::size_t line = 1;
    for (std::size_t i = 0; i < before.size(); ++i) {
      if (before[i] == '\n' ||
          (before[i] == '\r' && (i + 1 >= before.size() || before[i + 1] != '\n')))
        ++line;
    }
    return line;
  }

 private:
  // The text of a number value, tabs left out: a view of the data unless it has tabs, else
  // kept in withoutTabs.
  std::string_view NumberText(std::string& withoutTabs) {
    SkipBlanks();
    const std::size_t start = pos_;
    bool tabs = false;
    while (!AtEnd() && data_[pos_] != ',' && data_[pos_] != ' ' && !IsLineEnd(data_[pos_])) {
      tabs = tabs || data_[pos_] == '\t';
      ++pos_;
    }
    std::string_view text = data_.substr(start, pos_ - start);
    EndValue();
    if (!tabs) return text;
    for (char c : text) {
      if (c != '\t') withoutTabs.push_back(c);
    }
    return withoutTabs;
  }

  void SkipBlanks() {
    while (!AtEnd() && data_[pos_] == ' ') ++pos_;
  }

  void ConsumeLineEnd() {
    if (AtEnd()) return;
    if (data_[pos_] == '\r') {
      ++pos_;
      if (!AtEnd() && data_[pos_] == '\n') ++pos_;
    } else if (data_[pos_] == '\n') {
      ++pos_;
    }
  }

  // After a value: blanks and tabs, then one comma or one line end.
  void EndValue() {
    while (!AtEnd() && (data_[pos_] == ' ' || data_[pos_] == '\t')) ++pos_;
    if (AtEnd()) return;
    if (data_[pos_] == ',')
      ++pos_;
    else
      ConsumeLineEnd();
  }

  std::string_view data_;
  std::size_t pos_ = 0;
  bool failed_ = false;
  std::size_t failedAt_ = 0;
};

class Loader {
 public:
  Loader(LocaleRuntime& rt, std::string_view data, std::string_view fileName, FormDefinition& def,
         std::string& error)
      : rt_(rt), in_(data), fileName_(fileName), def_(def), error_(error) {}

  // A file that ends early keeps what it has read: the forms, fields and browse lists
  // before its end, with the counts of what was read.
  bool Run() {
    def_ = FormDefinition{};
    in_.SkipCommentLines();
    if (in_.AtEnd()) return Fail(MessageId::FormFileEmpty);
    std::string formCount;
    std::string maxFields;
    const std::int16_t forms = in_.Number(formCount);
    def_.MaxFields = in_.Number(maxFields);
    if (forms < 1) return Fail(MessageId::FormCountWrong, {formCount});
    if (def_.MaxFields < 0) return Fail(MessageId::FieldMaximumWrong, {maxFields});
    def_.forms.emplace_back();    // entry 0
    def_.browses.emplace_back();  // entry 0
    for (int n = 1; n <= forms; ++n) {
      in_.SkipCommentLines();
      if (in_.AtEnd()) return true;
      if (!ReadForm(n, maxFields)) return false;
    }
    // A file may end after its forms: it has no browse lists.
    in_.SkipCommentLines();
    if (in_.AtEnd()) return true;
    std::string written;
    const std::int16_t browseCount = in_.Number(written);
    if (!CheckText()) return false;
    if (browseCount < 0) return Fail(MessageId::BrowseCountWrong, {written});
    for (int k = 1; k <= browseCount; ++k) {
      in_.SkipCommentLines();
      if (in_.AtEnd()) return true;
      if (!ReadBrowse()) return false;
    }
    return true;
  }

 private:
  bool ReadForm(int n, const std::string& maxFields) {
    const std::size_t start = in_.Position();
    Form form;
    std::string fieldCount;
    form.KeyList = in_.Text();
    const std::int16_t fields = in_.Number(fieldCount);
    form.NextForm = in_.Number();
    form.WindowTop = in_.Number();
    form.WindowLeft = in_.Number();
    form.WindowBottom = in_.Number();
    form.WindowRight = in_.Number();
    if (!CheckText()) return false;
    if (fields < 0 || fields > def_.MaxFields) {
      return Fail(MessageId::FormFieldsWrong,
                  {std::to_string(n), std::to_string(in_.LineAt(start)), fieldCount, maxFields});
    }
    form.fields.emplace_back();  // entry 0
    for (int j = 1; j <= fields && !in_.AtEnd(); ++j) {
      const std::size_t fieldStart = in_.Position();
      FormField field;
      std::string width;
      field.Row = in_.Number();
      field.Column = in_.Number();
      field.Label = in_.Text();
      field.Width = in_.Number(width);
      field.LineLength = in_.Number();
      field.ExtraWidth = in_.Number();
      field.Flags = in_.Number();
      field.Kind = in_.Number();
      field.BrowseNumber = in_.Number();
      field.Options = in_.Text();
      if (!CheckText()) return false;
      if (field.Width < 0 || field.Width > kMaxFieldWidth) {
        return Fail(MessageId::FieldWidthWrong, {std::to_string(j), std::to_string(n),
                                                 std::to_string(in_.LineAt(fieldStart)), width});
      }
      AssignValue(field, "");
      field.Label = TranslateText(field.Label);
      field.Options = TranslateText(field.Options);
      form.fields.push_back(std::move(field));
      ++form.FieldCount;
    }
    def_.forms.push_back(std::move(form));
    ++def_.FormCount;
    return true;
  }

  bool ReadBrowse() {
    BrowseDefinition browse;
    browse.FileHandle = in_.Number();
    browse.KeyNumber = in_.Number();
    browse.WindowTop = in_.Number();
    browse.WindowLeft = in_.Number();
    browse.WindowBottom = in_.Number();
    browse.WindowRight = in_.Number();
    browse.FilterForm = in_.Number();
    browse.Header = in_.Text();
    browse.NestedBrowse = in_.Number();
    if (!CheckText()) return false;
    browse.Header = TranslateText(browse.Header);
    def_.browses.push_back(std::move(browse));
    ++def_.BrowseCount;
    return true;
  }

  // An empty text stays empty: an empty option list must never become a list.
  std::string TranslateText(const std::string& text) {
    return text.empty() ? text : Translate(rt_, text);
  }

  bool CheckText() {
    if (!in_.Failed()) return true;
    return Fail(MessageId::QuoteNotClosed, {std::to_string(in_.LineAt(in_.FailedAt()))});
  }

  // What is wrong, worded in the session language, after the file's name.
  bool Fail(MessageId problem, std::initializer_list<std::string_view> args = {}) {
    def_ = FormDefinition{};
    error_ = MessageText(rt_, MessageId::FormFileUnusable,
                         {FileNameText(fileName_), MessageText(rt_, problem, args)});
    return false;
  }

  LocaleRuntime& rt_;
  ValueReader in_;
  std::string_view fileName_;
  FormDefinition& def_;
  std::string& error_;
};

}  // namespace

std::string FormDefinitionPath(const LocaleRuntime& rt) {
  return ResolvePath(rt.session.RootDir + "FORMS\\" + rt.session.ProgramName + ".QFM");
}

bool ParseFormDefinition(LocaleRuntime& rt, std::string_view contents, std::string_view fileName,
                         FormDefinition& def, std::string& error) {
  error.clear();
  return Loader(rt, contents, fileName, def, error).Run();
}

bool LoadFormDefinition(FormsRuntime& rt, std::string& error) {
  error.clear();
  const std::string path = FormDefinitionPath(rt);
  std::string contents;
  if (!ReadWholeFile(path, contents)) {
    rt.forms.definition = FormDefinition{};
    error = MessageText(rt, MessageId::FormFileNotOpened, {FileNameText(path)});
    return false;
  }
  // Parse into a fresh definition so a failed load leaves nothing half-filled.
  FormDefinition loaded;
  if (!ParseFormDefinition(rt, contents, path, loaded, error)) {
    rt.forms.definition = FormDefinition{};
    return false;
  }
  rt.forms.definition = std::move(loaded);
  return true;
}

}  // namespace zt
