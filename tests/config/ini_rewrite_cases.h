/*
 * This table holds the single-key rewrite cases: each row gives input text, a section, a key and a
 * value, with the exact bytes expected after the write. The rows set where a new key or section
 * goes (after the last non-blank line), what replacing keeps (indentation, spelling, blanks before
 * '='), what an empty value, key or section removes, and how line ends are normalized. Lines
 * builds CR LF text the way the writer emits it. Two test files share the table, so a batch of
 * edits must give the same bytes as writing one key.
 */
#pragma once
// The single-key rewrite's table of cases, shared by the tests of the rewrite and of the
// batch of edits that must give the same bytes.
#include <initializer_list>
#include <string>
#include <vector>

namespace zt::test {

// Lines joined with CR LF after each, as the writer writes them.
inline std::string Lines(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

// The fields are input, section, key and value to write, and the whole expected file after the
// write. An empty value removes every matching key line in the section, and an empty key removes
// the section's header and its '=' lines.
struct RewriteCase {
  const char* name;
  std::string input;
  const char* section;
  const char* key;
  const char* value;
  std::string expected;
};

// The static is built once on first use and returned by reference, so every caller sees the same
// rows without copying them.
inline const std::vector<RewriteCase>& RewriteCases() {
  // The expected texts use CR LF throughout, except when the input has only LF. A file with no CR
  // stays LF-only, while any CR in the input turns every line end into CR LF, including a missing
  // last one.
  static const std::vector<RewriteCase> cases = {
      {"replace keeps indentation, key spelling and blanks before =; drops value and comment",
       Lines({"[Iva0]", "  noM  = 21 ; old", "Locals=16"}), "Iva0", "Nom", "IVA",
       Lines({"[Iva0]", "  noM  =IVA", "Locals=16"})},
      {"header with blanks and lower case matches", Lines({"[ iva0 ]  ; c", "Nom=x"}), "Iva0",
       "Nom", "IVA", Lines({"[ iva0 ]  ; c", "Nom=IVA"})},
      {"added key goes after the section's last non-blank line",
       Lines({"[Iva0]", "Nom=IVA", "", "; ret", "[Ret0]", "Locals=15"}), "Iva0", "Serie", "A",
       Lines({"[Iva0]", "Nom=IVA", "Serie=A", "", "; ret", "[Ret0]", "Locals=15"})},
      {"missing section goes after the last non-blank line, trailing blanks follow",
       Lines({"[Usuari]", "Idioma=CAT", "", "  ; end"}), "Iva1", "Nom", "IGIC",
       Lines({"[Usuari]", "Idioma=CAT", "[Iva1]", "Nom=IGIC", "", "  ; end"})},
      {"key twice in the section: both replaced", Lines({"[A]", "k=1", "x=2", "K = 3"}), "A", "k",
       "9", Lines({"[A]", "k=9", "x=2", "K =9"})},
      {"key twice in the section: both removed by an empty value",
       Lines({"[A]", "k=1", "x=2", "k=3"}), "A", "k", "", Lines({"[A]", "x=2"})},
      {"section twice: added to the first, replaced in the second",
       Lines({"[A]", "x=1", "[B]", "y=2", "[A]", "k=old"}), "A", "k", "new",
       Lines({"[A]", "x=1", "k=new", "[B]", "y=2", "[A]", "k=new"})},
      {"a header right after the section ends it without reopening it",
       Lines({"[A]", "[A]", "k=1"}), "A", "k", "2", Lines({"[A]", "k=2", "[A]", "k=1"})},
      {"last line without line end gets one", "[A]\r\nk=1", "A", "k", "2", Lines({"[A]", "k=2"})},
      {"empty file gets the header and the key", "", "Iva0", "Nom", "IVA",
       Lines({"[Iva0]", "Nom=IVA"})},
      {"blanks-only value keeps the key", Lines({"[A]", "k=1"}), "A", "k", "   ",
       Lines({"[A]", "k=   "})},
      {"blank and comment lines at the top are kept", Lines({"", "; top", "", "[A]", "x=1"}), "A",
       "k", "v", Lines({"", "; top", "", "[A]", "x=1", "k=v"})},
      {"key lines before any section are left alone", Lines({"k=1", "[A]"}), "A", "k", "2",
       Lines({"k=1", "[A]", "k=2"})},
      {"removing a missing key adds nothing", Lines({"[A]", "x=1", ""}), "A", "k", "",
       Lines({"[A]", "x=1", ""})},
      {"removal keeps the blank lines around the removed line",
       Lines({"[A]", "x=1", "", "k=1", "", "[B]"}), "A", "k", "",
       Lines({"[A]", "x=1", "", "", "[B]"})},
      {"empty key removes the header and the = lines of the section",
       Lines({"[A]", "; c", "x=1", "note", "", "[B]", "y=2"}), "A", "", "",
       Lines({"; c", "note", "", "[B]", "y=2"})},
      {"empty section removes every non-blank line",
       Lines({"", "[A]", "x=1", "  ; c", "note", "   "}), "", "k", "v",
       Lines({"", "  ; c", "   "})},
      {"a key behind a semicolon is no key line", Lines({"[A]", "k;=1"}), "A", "k", "2",
       Lines({"[A]", "k;=1", "k=2"})},
      {"value may hold = and ;", Lines({"[A]", "k=1"}), "A", "k", "a=b;c",
       Lines({"[A]", "k=a=b;c"})},
      {"CR alone ends a line", "[A]\rk=1\r", "A", "k", "2", Lines({"[A]", "k=2"})},
      {"an LF-only file stays LF-only", "[A]\nk=1\n", "A", "k", "2", "[A]\nk=2\n"},
      {"LF-only: added key and section, last line end added", "[A]\nx=1\n\n; end", "B", "k", "2",
       "[A]\nx=1\n[B]\nk=2\n\n; end\n"},
      {"mixed line ends all become CR LF", "[A]\nk=1\r\nx=2\r", "A", "k", "2",
       Lines({"[A]", "k=2", "x=2"})},
      {"LF CR is two line ends", "[A]\n\rk=1\n", "A", "k", "2", Lines({"[A]", "", "k=2"})},
      {"a line of CR alone is a file of CR LF", "[A]\rk=1", "A", "k", "2", Lines({"[A]", "k=2"})},
      {"Ctrl-Z ends the data", "[A]\r\nk=1\r\n\x1a[B]\r\n", "A", "k", "2", Lines({"[A]", "k=2"})},
      {"name and value are written as passed", Lines({"[B]"}), " Iva0 ", "Nom ", "\"x\"",
       Lines({"[B]", "[ Iva0 ]", "Nom =\"x\""})},
      {"a tab before the bracket is no header", Lines({"\t[A]", "k=1"}), "A", "k", "2",
       Lines({"\t[A]", "k=1", "[A]", "k=2"})},
  };
  return cases;
}

}  // namespace zt::test
