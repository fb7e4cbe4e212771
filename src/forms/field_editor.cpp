// EditField: the editing loop of one field (free text or a choice from an option list).
#include "forms/field_editor.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "config/blanks.h"
#include "forms/edit_options.h"
#include "forms/edit_text_ops.h"
#include "forms/forms_runtime.h"
#include "platform/keycodes.h"
#include "screen/key_input.h"
#include "screen/key_set.h"
#include "screen/styles.h"
#include "screen/windows.h"

namespace zt {

namespace {

constexpr std::int16_t kCtrlC = 3;
constexpr std::int16_t kCtrlV = 22;
constexpr std::int16_t kCtrlY = 25;
constexpr std::int16_t kCtrlF4 = 24832;
constexpr std::int16_t kAltF4 = 27392;
constexpr std::int16_t kCtrlLeft = 29440;
constexpr std::int16_t kCtrlRight = 29696;
constexpr std::int16_t kCtrlHome = 30464;

constexpr char32_t kLeftMarker = 0x25C4;
constexpr char32_t kRightMarker = 0x25BA;

// Saturates to the int16 range: 40000 gives 32767.
std::int16_t Clamp16(long value) {
  return static_cast<std::int16_t>(std::clamp<long>(value, std::numeric_limits<std::int16_t>::min(),
                                                    std::numeric_limits<std::int16_t>::max()));
}

class FieldEditor {
 public:
  // row, column and lineLength are written back through the references, so the caller sees the
  // resolved values. A non-empty option list puts the editor in choice mode, with its width taken
  // from the longest option text.
  FieldEditor(FormsRuntime& rt, std::int16_t& row, std::int16_t& column, std::int16_t& lineLength,
              std::string& text, std::int16_t& cursor)
      : rt_(rt), text_(text), cursorArg_(cursor) {
    // 0 means "where the cursor is"; the place is relative to the current window.
    if (row == 0) row = Clamp16(long{rt.console.CursorRow()} - WindowFirstRow(rt) + 1);
    if (column == 0) {
      column = Clamp16(long{rt.console.CursorColumn()} - WindowFirstColumn(rt) + 1);
    }
    length_ = static_cast<int>(text.size());
    // A lineLength of 0 or less means one row one wider than the text: a 10-character text gets
    // 11.
    if (lineLength <= 0) lineLength = Clamp16(long{length_} + 1);
    row_ = row;
    column_ = column;
    // At least 1, since Draw, ShowCursor and Click divide by it.
    lineLength_ = std::max<int>(lineLength, 1);
    end_ = length_ + 1;
    // The cursor runs from 1 to end_, where end_ is the place just after the last character.
    cursor_ = std::clamp<int>(cursor, 1, end_);
    options_ = edit::ParseOptions(rt.forms.CurrentOptions);
    optionMode_ = !options_.empty();
    if (optionMode_) {
      for (const auto& option : options_) {
        optionWidth_ = std::max(optionWidth_, static_cast<int>(option.text.size()));
      }
      selected_ = edit::SelectedOption(options_, text_);
    }
  }

  std::int16_t Run();

 private:
  enum class Step { Continue, Leave };

  // A non-zero HiddenInputChar makes Draw show that character instead of the text, and typing then
  // draws nothing.
  bool Hidden() const { return rt_.screen.HiddenInputChar != 0; }
  void Locate(long row, long column) {
    std::int16_t r = Clamp16(row);
    std::int16_t c = Clamp16(column);
    LocateInWindow(rt_, r, c);
  }
  // Screen place of the field's first character.
  int ScreenTop() const { return row_ + WindowFirstRow(rt_) - 1; }
  int ScreenLeft() const { return column_ + WindowFirstColumn(rt_) - 1; }
  // A marker off the screen would land on the field itself (or wrap): leave it out.
  bool LeftMarkerOnScreen() const { return ScreenLeft() - 1 >= 1; }
  // The right marker goes at ScreenLeft + optionWidth_, one column past the widest option text;
  // the left marker goes one column before the field.
  bool RightMarkerOnScreen() const { return ScreenLeft() + optionWidth_ <= rt_.console.Columns(); }

  void Draw();
  void ShowCursor();
  std::int16_t ReadEditorKey();
  Step Click(std::int16_t& key);
  Step FreeTextKey(std::int16_t key);
  Step OptionKey(std::int16_t key);
  void TypeCharacter(char ch);
  void Copy();
  void Paste();
  std::string TakePasteText();
  // Translates and filters a leaving key; false when the key is swallowed.
  bool Leaving(std::int16_t& key);

  FormsRuntime& rt_;
  std::string& text_;
  std::int16_t& cursorArg_;
  int row_ = 0;
  int column_ = 0;
  // The number of characters per screen row; a longer text wraps onto the following rows.
  int lineLength_ = 1;
  int length_ = 0;
  int end_ = 1;
  int cursor_ = 1;
  std::vector<edit::Option> options_;
  bool optionMode_ = false;
  int optionWidth_ = 0;
  std::size_t selected_ = 0;
  // Where the latest click was (screen row and column) and whether the key came from it.
  bool fromMouse_ = false;
  int clickRow_ = 0;
  int clickColumn_ = 0;
};

void FieldEditor::Draw() {
  // In choice mode text_ is rebuilt from the selected option's code, padded or cut to the field's
  // width, so the caller gets the code back.
  if (optionMode_) text_ = edit::FitToWidth(options_[selected_].code, text_.size());
  if (Hidden()) {
    const char shown = static_cast<char>(rt_.screen.HiddenInputChar);
    const int copies = std::min(lineLength_ - 1, length_);
    // One screen row per lineLength_ characters: a length of 25 with lineLength_ 10 gives rows 0,
    // 1 and 2.
    for (int k = 0; k * lineLength_ < length_; ++k) {
      Locate(long{row_} + k, column_);
      rt_.console.Write(std::string(static_cast<std::size_t>(copies), shown));
    }
  } else if (optionMode_) {
    Locate(row_, column_);
    rt_.console.Write(edit::FitToWidth(options_[selected_].text, optionWidth_));
  } else {
    for (int k = 0; k * lineLength_ < length_; ++k) {
      // The last row's piece may be shorter than lineLength_.
      Locate(long{row_} + k, column_);
      rt_.console.Write(
          std::string_view(text_).substr(static_cast<std::size_t>(k) * lineLength_, lineLength_));
    }
  }
}

void FieldEditor::ShowCursor() {
  long line = (cursor_ - 1) / lineLength_;
  long offset = (cursor_ - 1) % lineLength_;
  // At the end of a full line the cursor stays just after its last character rather than
  // jumping to a line of its own.
  if (cursor_ == end_ && cursor_ > 1 && offset == 0) {
    line = (cursor_ - 2) / lineLength_;
    offset = lineLength_;
  }
  Locate(row_ + line, column_ + offset);
  // A half-height cursor marks insert mode and a full block marks overwrite.
  rt_.console.SetCursorHeight(rt_.forms.editor.insertMode ? 50 : 100);
  rt_.console.SetCursorVisible(true);
}

std::int16_t FieldEditor::ReadEditorKey() {
  for (;;) {
    std::int16_t key = 0;
    std::int16_t button = 0;
    std::int16_t mouseRow = 0;
    std::int16_t mouseColumn = 0;
    ReadKey(rt_, key, button, mouseRow, mouseColumn);
    // Insert toggles the mode and is consumed here; it never reaches the key handlers.
    if (key == keys::kInsert) {
      rt_.forms.editor.insertMode = !rt_.forms.editor.insertMode;
      rt_.console.SetCursorHeight(rt_.forms.editor.insertMode ? 50 : 100);
      continue;
    }
    if (key != 0) {
      fromMouse_ = false;
      return key;
    }
    if (button != 0) {
      fromMouse_ = true;
      clickRow_ = mouseRow;
      clickColumn_ = mouseColumn;
      // A click comes back as a negative key, -(column * 100 + row): column 12, row 5 gives -1205.
      // Its place is also kept for Click.
      return Clamp16(-(long{mouseColumn} * 100 + mouseRow));
    }
    // Neither a key nor a button arrived: wait for input, then read again.
    rt_.console.WaitForInput(-1);
  }
}

FieldEditor::Step FieldEditor::Click(std::int16_t& key) {
  const int top = ScreenTop();
  const int left = ScreenLeft();
  if (!optionMode_) {
    // Rows counted as end_ / lineLength_: length 20, lineLength_ 10 gives end_ 21, so 2 rows.
    const int rows = end_ / lineLength_;
    if (clickRow_ >= top && clickRow_ < top + rows && clickColumn_ >= left &&
        clickColumn_ <= left + lineLength_ - 1) {
      // With top 5, left 10 and lineLength_ 10, a click at row 6, column 13 gives 10 + 3 + 1 = 14,
      // capped at end_.
      cursor_ = std::min(end_, (clickRow_ - top) * lineLength_ + (clickColumn_ - left) + 1);
      return Step::Continue;
    }
    return Step::Leave;
  }
  // In choice mode only the field's row counts, from the left marker's column to the right
  // marker's.
  if (clickRow_ != top || clickColumn_ < left - 1 || clickColumn_ > left + optionWidth_) {
    return Step::Leave;
  }
  // On the markers a click steps through the list; on the text it is an ordinary key 0.
  fromMouse_ = false;
  if (clickColumn_ == left - 1) return OptionKey(keys::kLeft);
  if (clickColumn_ == left + optionWidth_) return OptionKey(keys::kRight);
  key = 0;
  return Step::Leave;
}

void FieldEditor::TypeCharacter(char ch) {
  // In insert mode typing needs the cursor inside the text and a blank at the end. The whole field
  // is redrawn because characters shift.
  if (rt_.forms.editor.insertMode) {
    if (cursor_ < end_ && edit::InsertChar(text_, cursor_, ch)) {
      Draw();
      ++cursor_;
    }
    return;
  }
  // In overwrite mode typing at end_ is ignored.
  if (cursor_ >= end_) return;
  text_[cursor_ - 1] = ch;
  // Only the one character is written; a hidden field keeps showing its mask.
  if (!Hidden()) {
    Locate(long{row_} + (cursor_ - 1) / lineLength_, long{column_} + (cursor_ - 1) % lineLength_);
    rt_.console.Write(std::string_view(&ch, 1));
  }
  ++cursor_;
}

void FieldEditor::Copy() {
  // What is typed blind stays off the clipboards.
  if (Hidden()) return;
  // In choice mode the option's text is copied, not its code; a free text is copied without its
  // surrounding blanks.
  const std::string copied(optionMode_ ? std::string_view(options_[selected_].text)
                                       : TrimBlanks(text_));
  rt_.forms.editor.clipboard = copied;
  rt_.console.CopyToClipboard(copied);
}

std::string FieldEditor::TakePasteText() {
  // A paste from the terminal comes first; otherwise the program's own clipboard.
  if (!rt_.screen.pastedText.empty()) {
    std::string text = std::move(rt_.screen.pastedText);
    // The moved-from string is cleared explicitly so that a terminal paste is used only once.
    rt_.screen.pastedText.clear();
    return text;
  }
  return rt_.forms.editor.clipboard;
}

void FieldEditor::Paste() {
  const std::string cleaned = edit::CleanPastedText(TakePasteText());
  // Text that is empty after cleaning changes nothing. A paste never moves the cursor.
  if (cleaned.empty()) return;
  edit::WriteOver(text_, cursor_, cleaned);
  Draw();
}

bool IsPrintable(std::int16_t key, std::int16_t lowest) {
  // Codes from lowest to 126 and from 128 to 254; 127 and 255 never count. OptionKey passes 33, so
  // a blank steps through the list instead of starting a search.
  return (key >= lowest && key <= 126) || (key >= 128 && key <= 254);
}

FieldEditor::Step FieldEditor::FreeTextKey(std::int16_t key) {
  if (IsPrintable(key, 32)) {
    TypeCharacter(static_cast<char>(key));
    return Step::Continue;
  }
  switch (key) {
    case keys::kLeft:
      if (cursor_ > 1) --cursor_;
      return Step::Continue;
    case keys::kRight:
      if (cursor_ < end_) ++cursor_;
      return Step::Continue;
    case keys::kBackspace:
      if (cursor_ > 1) {
        --cursor_;
        edit::DeleteChar(text_, cursor_);
        Draw();
      }
      return Step::Continue;
    case keys::kDelete:
      if (cursor_ < end_) {
        edit::DeleteChar(text_, cursor_);
        Draw();
      }
      return Step::Continue;
    case keys::kHome:
      cursor_ = 1;
      return Step::Continue;
    case keys::kEnd:
      // End goes just after the last non-blank: "ab  " puts the cursor at 3.
      cursor_ = static_cast<int>(TrimTrailingBlanks(text_).size()) + 1;
      return Step::Continue;
    case kCtrlHome:
    case kCtrlY:
      // Ctrl-Home and Ctrl-Y blank the whole field.
      text_.assign(text_.size(), ' ');
      cursor_ = 1;
      Draw();
      return Step::Continue;
    case keys::kUp:
    case keys::kShiftTab:
      // Up or Shift-Tab on the first row leaves the field; Leaving then turns Shift-Tab into Up.
      if (cursor_ <= lineLength_) return Step::Leave;
      cursor_ -= lineLength_;
      return Step::Continue;
    case keys::kDown:
      // Down leaves when there is no full row below: with end_ 21 and lineLength_ 10, cursor 12 is
      // above 11 and leaves.
      if (cursor_ > end_ - lineLength_) return Step::Leave;
      cursor_ += lineLength_;
      return Step::Continue;
    case kCtrlLeft:
      // A word move with no room left in its direction leaves the field.
      if (cursor_ < 2) return Step::Leave;
      cursor_ = edit::WordLeft(text_, cursor_);
      return Step::Continue;
    case kCtrlRight:
      if (cursor_ >= end_) return Step::Leave;
      cursor_ = edit::WordRight(text_, cursor_);
      return Step::Continue;
    case kCtrlC:
      Copy();
      return Step::Continue;
    case kCtrlV:
      Paste();
      return Step::Continue;
    default:
      return Step::Leave;
  }
}

FieldEditor::Step FieldEditor::OptionKey(std::int16_t key) {
  const std::size_t count = options_.size();
  if (IsPrintable(key, 33)) {
    const std::size_t found =
        edit::SearchByFirstLetter(options_, selected_, static_cast<char>(key));
    if (found != selected_) {
      selected_ = found;
      Draw();
    }
    return Step::Continue;
  }
  switch (key) {
    case ' ':
    case keys::kRight:
      // The selection wraps: the last option steps to the first. count is never 0 here, since
      // choice mode needs a non-empty list.
      selected_ = (selected_ + 1) % count;
      Draw();
      return Step::Continue;
    case keys::kLeft:
      selected_ = (selected_ + count - 1) % count;
      Draw();
      return Step::Continue;
    case keys::kHome:
      // Home and End move cursor_ even in choice mode. It is never shown there but is returned
      // through cursorArg_.
      cursor_ = 1;
      return Step::Continue;
    case keys::kEnd:
      cursor_ = static_cast<int>(TrimTrailingBlanks(text_).size()) + 1;
      return Step::Continue;
    case kCtrlV:
      // A terminal paste has no place in a choice; drop it so it cannot land elsewhere.
      rt_.screen.pastedText.clear();
      return Step::Continue;
    case kCtrlC:
      Copy();
      return Step::Continue;
    case keys::kBackspace:
    case keys::kDelete:
    case kCtrlHome:
    case kCtrlY:
      // Editing keys do nothing in a choice.
      return Step::Continue;
    default:
      return Step::Leave;
  }
}

bool FieldEditor::Leaving(std::int16_t& key) {
  std::int16_t delivered = 0;
  // Keys are translated before the key-set lookup: Shift-Tab to Up, Tab to Enter, Enter to End
  // when End is in the key set, and Ctrl-F4 or Alt-F4 to Esc.
  switch (key) {
    case keys::kShiftTab:
      key = keys::kUp;
      break;
    case keys::kTab:
      key = keys::kEnter;
      break;
    case keys::kEnter:
      if (LookUpKeySet(rt_, keys::kEnd, delivered)) key = keys::kEnd;
      break;
    case kCtrlF4:
    case kAltF4:
      key = keys::kEsc;
      break;
    default:
      break;
  }
  // Without an active key set, every key that reaches here leaves the field.
  if (!KeySetActive(rt_)) return true;
  // A key in the set leaves the field with the code the set delivers for it.
  if (LookUpKeySet(rt_, key, delivered)) {
    key = delivered;
    return true;
  }
  // A click outside the field leaves so that the form can make another field current.
  return fromMouse_;
}

std::int16_t FieldEditor::Run() {
  if (optionMode_) {
    if (LeftMarkerOnScreen()) {
      Locate(row_, long{column_} - 1);
      rt_.console.WriteCodePoint(kLeftMarker);
    }
    if (RightMarkerOnScreen()) {
      Locate(row_, long{column_} + optionWidth_);
      rt_.console.WriteCodePoint(kRightMarker);
    }
    // The cursor stays hidden in choice mode; ShowCursor runs only for free text.
    rt_.console.SetCursorVisible(false);
  }
  // The editing style is set here and replaced by "h" once the loop ends.
  SetStyle(rt_, "u");
  Draw();
  std::int16_t key = 0;
  for (;;) {
    if (!optionMode_) ShowCursor();
    key = ReadEditorKey();
    rt_.console.SetCursorVisible(false);
    Step step = Step::Leave;
    if (fromMouse_) {
      step = Click(key);
    } else {
      step = optionMode_ ? OptionKey(key) : FreeTextKey(key);
    }
    if (step == Step::Continue) continue;
    if (Leaving(key)) break;
    // A swallowed key does not leave; the field is redrawn and the next key is read.
    Draw();
  }
  SetStyle(rt_, "h");
  if (optionMode_) {
    // The markers are wiped with blanks, under the same on-screen checks that drew them.
    if (LeftMarkerOnScreen()) {
      Locate(row_, long{column_} - 1);
      rt_.console.Write(" ");
    }
    if (RightMarkerOnScreen()) {
      Locate(row_, long{column_} + optionWidth_);
      rt_.console.Write(" ");
    }
  }
  Locate(row_, column_);
  // The final cursor goes back to the caller, saturated to 16 bits.
  cursorArg_ = Clamp16(cursor_);
  return key;
}

}  // namespace

void EditField(FormsRuntime& rt, std::int16_t& row, std::int16_t& column, std::int16_t& lineLength,
               std::string& text, std::int16_t& cursor, std::int16_t& key) {
  // The constructor may rewrite row, column and lineLength in the caller through their references.
  FieldEditor editor(rt, row, column, lineLength, text, cursor);
  key = editor.Run();
}

}  // namespace zt
