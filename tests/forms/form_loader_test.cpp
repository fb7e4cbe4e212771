/*
 * Tests the form-definition loader. ParseFormDefinition turns file text into a FormDefinition of
 * forms, fields and browse lists, and FindForm, FindField and FindBrowse look entries up by
 * 1-based number. LoadFormDefinition finds the program's file in the FORMS folder under the
 * session root and stores the result in rt().forms.definition. A rejected file clears the
 * definition and yields a message in the session language. That message wraps the specific problem
 * in FormFileUnusable together with the file name. Each test gets a fresh temporary folder and
 * runtime from the fixture, so files written by one test never reach another.
 */
#include "forms/form_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "locale/messages.h"
#include "support/temp_dir.h"
#include "support/test_runtime.h"

namespace zt {
namespace {

class FormLoaderTest : public ::testing::Test {
 protected:
  FormLoaderTest() {
    // Points the session at the temporary folder, so the form file and the LOCALE translation file
    // are read from files the test itself writes there.
    rt().session.RootDir = dir.Path();
    rt().session.ProgramName = "ZENTARIO";
    // CAT selects the Catalan messages that the rejection table builds with
    // MessageLanguage::Catalan; single tests switch to SPA afterwards.
    rt().session.Language = "CAT";
  }
  Runtime& rt() { return t.rt; }

  // Parses a file text; the test fails when the loader rejects it.
  FormDefinition Parse(const std::string& text) {
    FormDefinition def;
    std::string error;
    EXPECT_TRUE(ParseFormDefinition(rt(), text, "T.QFM", def, error)) << error;
    return def;
  }
  // The loader's message for a file it must reject.
  std::string Reject(const std::string& text) {
    FormDefinition def;
    // A nonzero count before the call lets the next check prove that a failed parse resets the
    // definition rather than leaving it untouched.
    def.FormCount = 99;
    std::string error;
    EXPECT_FALSE(ParseFormDefinition(rt(), text, "T.QFM", def, error)) << text;
    EXPECT_EQ(def.FormCount, 0) << "a rejected file leaves the definition empty";
    EXPECT_TRUE(def.forms.empty());
    return error;
  }

  test::TempDir dir;
  test::TestRuntime t;
};

// One form of two fields, each line a record or a field.
const char* const kTwoFields =
    "1,20\r\n"
    "d,2,0,0,0,0,0\r\n"
    "5,2,\"Nom:\",10,0,0,1,0,0,\r\n"
    "6,2,\"Tipus:\",5,0,3,0,6,2,\"|A,Alfa|B,Beta\"\r\n";

// The values are read in order. First come the form count and the field maximum, then each form
// record: key list, field count, then five numbers. Then come the ten values of each field: row,
// column, label, width, one unchecked number, extra width, flags, kind, browse number and options.
// Field 1's trailing comma supplies its empty options.
TEST_F(FormLoaderTest, ReadsFormsFieldsAndValuesAsBlanks) {
  FormDefinition def = Parse(kTwoFields);
  ASSERT_EQ(def.FormCount, 1);
  EXPECT_EQ(def.MaxFields, 20);
  EXPECT_EQ(def.BrowseCount, 0);
  const Form* form = FindForm(def, 1);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->KeyList, "d");
  ASSERT_EQ(form->FieldCount, 2);
  const FormField* f1 = FindField(def, 1, 1);
  const FormField* f2 = FindField(def, 1, 2);
  ASSERT_TRUE(f1 && f2);
  EXPECT_EQ(f1->Row, 5);
  EXPECT_EQ(f1->Column, 2);
  EXPECT_EQ(f1->Label, "Nom:");
  EXPECT_EQ(f1->Width, 10);
  EXPECT_EQ(f1->Flags, 1);
  EXPECT_EQ(f1->Options, "");
  // A field's value starts as blanks as wide as the field, so a width of 10 gives ten blanks.
  EXPECT_EQ(f1->Value, std::string(10, ' '));
  EXPECT_EQ(f2->Label, "Tipus:");
  EXPECT_EQ(f2->ExtraWidth, 3);
  EXPECT_EQ(f2->Kind, 6);
  EXPECT_EQ(f2->BrowseNumber, 2);
  EXPECT_EQ(f2->Options, "|A,Alfa|B,Beta");
  EXPECT_EQ(f2->Value, "     ");
  EXPECT_EQ(FindField(def, 1, 3), nullptr);
  EXPECT_EQ(FindForm(def, 2), nullptr);
}

// Files that must load like kTwoFields, or differ from it in one field's label.
struct SyntaxCase {
  const char* name;
  const char* text;
  const char* label1;   // expected label of field 1
  std::int16_t width2;  // expected width of field 2
};

// Commas, blanks and line ends all separate values, and a record may span lines or share one. In
// "one value per line", the empty line gives field 1 its empty options.
TEST_F(FormLoaderTest, SyntaxCases) {
  const SyntaxCase cases[] = {
      {"all on one line",
       "1,20,d,2,0,0,0,0,0,5,2,\"Nom:\",10,0,0,1,0,0,,6,2,\"Tipus:\",5,0,3,0,6,2,\"|A,Alfa|B,"
       "Beta\"",
       "Nom:", 5},
      {"one value per line",
       "1\r\n20\r\nd\r\n2\r\n0\r\n0\r\n0\r\n0\r\n0\r\n5\r\n2\r\nNom:\r\n10\r\n0\r\n0\r\n1\r\n0\r\n"
       "0\r\n\r\n6\r\n2\r\nTipus:\r\n5\r\n0\r\n3\r\n0\r\n6\r\n2\r\n\"|A,Alfa|B,Beta\"\r\n",
       "Nom:", 5},
      {"comments and indented comments before records",
       "' header\r\n1,20\r\n   ' the form\r\n'x\r\nd,2,0,0,0,0,0\r\n"
       "5,2,\"Nom:\",10,0,0,1,0,0,\r\n6,2,\"Tipus:\",5,0,3,0,6,2,\"|A,Alfa|B,Beta\"\r\n",
       "Nom:", 5},
      {"numbers separated by blanks, blanks around values",
       "1 20\r\nd, 2 0 0 0 0 0\r\n5 2 \"Nom:\" 10 0 0 1 0 0 ,\r\n"
       "  6 ,2, Tipus:,5 0 3 0 6 2,\"|A,Alfa|B,Beta\"\r\n",
       "Nom:", 5},
      {"quoted label with a comma keeps it",
       "1,20\r\nd,2,0,0,0,0,0\r\n5,2,\"Nom, curt:\",10,0,0,1,0,0,\r\n"
       "6,2,\"Tipus:\",5,0,3,0,6,2,\"|A,Alfa|B,Beta\"\r\n",
       "Nom, curt:", 5},
      {"quoted label over two lines",
       "1,20\r\nd,2,0,0,0,0,0\r\n5,2,\"Nom\r\nllarg\",10,0,0,1,0,0,\r\n"
       "6,2,\"Tipus:\",5,0,3,0,6,2,\"|A,Alfa|B,Beta\"\r\n",
       "Nom\r\nllarg", 5},
      {"unquoted label keeps its trailing blanks and drops tabs",
       "1,20\r\nd,2,0,0,0,0,0\r\n5,2,No\tm:  ,10,0,0,1,0,0,\r\n"
       "6,2,\"Tipus:\",5,0,3,0,6,2,\"|A,Alfa|B,Beta\"\r\n",
       "Nom:  ", 5},
      {"lines ended by LF only",
       "1,20\nd,2,0,0,0,0,0\n5,2,\"Nom:\",10,0,0,1,0,0,\n6,2,\"Tipus:\",5,0,3,0,6,2,\"|A,Alfa|B,"
       "Beta\"\n",
       "Nom:", 5},
      {"no line end after the last value",
       "1,20\r\nd,2,0,0,0,0,0\r\n5,2,\"Nom:\",10,0,0,1,0,0,\r\n"
       "6,2,\"Tipus:\",5,0,3,0,6,2,\"|A,Alfa|B,Beta\"",
       "Nom:", 5},
      // Without quotes the comma cuts the label: "curt:" becomes the width (0), every later
      // value of the field shifts by one, and field 2 starts one value early.
      {"unquoted label with a comma shifts the record",
       "1,20\r\nd,2,0,0,0,0,0\r\n5,2,Nom, curt:,10,0,0,1,0,0,\r\n"
       "6,2,\"Tipus:\",5,0,3,0,6,2,\"|A,Alfa|B,Beta\"\r\n",
       "Nom", 0},
  };
  for (const SyntaxCase& c : cases) {
    SCOPED_TRACE(c.name);
    FormDefinition def = Parse(c.text);
    const FormField* f1 = FindField(def, 1, 1);
    const FormField* f2 = FindField(def, 1, 2);
    ASSERT_TRUE(f1 && f2);
    EXPECT_EQ(f1->Label, c.label1);
    EXPECT_EQ(f2->Width, c.width2);
    // Only cases that load like kTwoFields get the full comparison; the shifted case would fail it
    // by design.
    if (c.width2 == 5) {
      EXPECT_EQ(f1->Width, 10);
      EXPECT_EQ(f1->Flags, 1);
      EXPECT_EQ(f2->Label, "Tipus:");
      EXPECT_EQ(f2->Options, "|A,Alfa|B,Beta");
      EXPECT_EQ(f2->BrowseNumber, 2);
    }
  }
}

// Comment lines are skipped only where a record begins. Once a field is half read, an apostrophe
// line is data like any other.
TEST_F(FormLoaderTest, CommentInsideARecordIsReadAsValues) {
  // Between two fields the comment line gives field 2 its first two values.
  FormDefinition def = Parse(
      "1,20\r\nd,2,0,0,0,0,0\r\n5,2,\"Nom:\",10,0,0,1,0,0,\r\n' 9\r\n"
      "\"Tipus:\",5,0,3,0,6,2,\r\n");
  const FormField* f2 = FindField(def, 1, 2);
  ASSERT_NE(f2, nullptr);
  EXPECT_EQ(f2->Row, 0);  // the apostrophe read as a number
  EXPECT_EQ(f2->Column, 9);
  EXPECT_EQ(f2->Label, "Tipus:");
  EXPECT_EQ(f2->Width, 5);
}

// The first form's key list is quoted because it holds a comma. Its field count of 0 means the
// second form's record follows directly. Browse records carry nine values: file handle, key
// number, four window numbers, filter form, header and nested browse.
TEST_F(FormLoaderTest, SecondFormAndBrowseDefinitions) {
  FormDefinition def = Parse(
      "2,3\r\n"
      "\"d,1b\",0,2,5,10,12,60\r\n"
      "\"d,1b,3e00\",1,2,0,0,0,0\r\n1,1,\"A:\",4,0,0,0,0,1,\r\n"
      "' browse lists\r\n2\r\n"
      "3,1,4,10,20,70,2,\"Clients\",2\r\n"
      "3,2,4,10,20,70,0,\"Clients, per nom\",0\r\n"
      "' trailing comment\r\n");
  ASSERT_EQ(def.FormCount, 2);
  const Form* f1 = FindForm(def, 1);
  ASSERT_NE(f1, nullptr);
  EXPECT_EQ(f1->KeyList, "d,1b");
  EXPECT_EQ(f1->FieldCount, 0);
  EXPECT_EQ(f1->WindowTop, 5);
  EXPECT_EQ(f1->WindowLeft, 10);
  EXPECT_EQ(f1->WindowBottom, 12);
  EXPECT_EQ(f1->WindowRight, 60);
  const Form* f2 = FindForm(def, 2);
  ASSERT_NE(f2, nullptr);
  EXPECT_EQ(f2->KeyList, "d,1b,3e00");
  EXPECT_EQ(f2->NextForm, 2);
  ASSERT_EQ(def.BrowseCount, 2);
  const BrowseDefinition* b1 = FindBrowse(def, 1);
  const BrowseDefinition* b2 = FindBrowse(def, 2);
  ASSERT_TRUE(b1 && b2);
  EXPECT_EQ(b1->FileHandle, 3);
  EXPECT_EQ(b1->KeyNumber, 1);
  EXPECT_EQ(b1->WindowTop, 4);
  EXPECT_EQ(b1->WindowRight, 70);
  EXPECT_EQ(b1->FilterForm, 2);
  EXPECT_EQ(b1->Header, "Clients");
  EXPECT_EQ(b1->NestedBrowse, 2);
  EXPECT_EQ(b2->Header, "Clients, per nom");
  EXPECT_EQ(FindBrowse(def, 3), nullptr);
  // Browse numbers start at 1, so 0 and any number past the count both find nothing.
  EXPECT_EQ(FindBrowse(def, 0), nullptr);
}

// Each number is held in 16 bits. 70000 clamps to 32767 and -70000 to -32768. 7.5 rounds to the
// even 8, and the non-number abc reads as 0.
TEST_F(FormLoaderTest, NumbersOutsideSixteenBitsSaturate) {
  FormDefinition def = Parse("1,20\r\nd,1,0,0,0,0,0\r\n70000,-70000,\"A\",7.5,0,0,0,0,abc,\r\n");
  const FormField* f = FindField(def, 1, 1);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Row, 32767);
  EXPECT_EQ(f->Column, -32768);
  EXPECT_EQ(f->Width, 8);  // halves to even
  EXPECT_EQ(f->BrowseNumber, 0);
}

TEST_F(FormLoaderTest, BadFilesAreRejectedWithAMessage) {
  auto Problem = [](MessageId id, std::initializer_list<std::string_view> args = {}) {
    return MessageText(MessageLanguage::Catalan, id, args);
  };
  struct BadCase {
    const char* text;
    std::string problem;  // what is wrong, after the file's name
  };
  const BadCase cases[] = {
      {"", Problem(MessageId::FormFileEmpty)},
      {"' only a comment\r\n", Problem(MessageId::FormFileEmpty)},
      {"0,16\r\n", Problem(MessageId::FormCountWrong, {"0"})},
      {"-3,16\r\n", Problem(MessageId::FormCountWrong, {"-3"})},
      {"1,-1\r\nd,0,0,0,0,0,0\r\n", Problem(MessageId::FieldMaximumWrong, {"-1"})},
      {"1,4\r\nd,5,0,0,0,0,0\r\n", Problem(MessageId::FormFieldsWrong, {"1", "2", "5", "4"})},
      {"1,4\r\nd,-2,0,0,0,0,0\r\n", Problem(MessageId::FormFieldsWrong, {"1", "2", "-2", "4"})},
      {"1,4\r\nd,1,0,0,0,0,0\r\n1,1,\"Nom:,10,0,0,0,0,0,\r\n",
       Problem(MessageId::QuoteNotClosed, {"3"})},
      {"1,4\r\n\"d,1b,0,0,0,0,0\r\n", Problem(MessageId::QuoteNotClosed, {"2"})},
      {"1,4\r\nd,1,0,0,0,0,0\r\n1,1,A,-5,0,0,0,0,0,\r\n",
       Problem(MessageId::FieldWidthWrong, {"1", "1", "3", "-5"})},
      {"1,4\r\nd,1,0,0,0,0,0\r\n1,1,A,32767,0,0,0,0,0,\r\n",
       Problem(MessageId::FieldWidthWrong, {"1", "1", "3", "32767"})},
      {"1,4\r\nd,0,0,0,0,0,0\r\n-1\r\n", Problem(MessageId::BrowseCountWrong, {"-1"})},
      {"1,4\r\nd,0,0,0,0,0,0\r\n1\r\n1,1,1,1,5,5,0,\"H,0\r\n",
       Problem(MessageId::QuoteNotClosed, {"4"})},
      // Numbers are quoted as the file writes them, not as the 16 bits that hold them.
      {"-70000,16\r\n", Problem(MessageId::FormCountWrong, {"-70000"})},
      {"1,-1e9\r\n", Problem(MessageId::FieldMaximumWrong, {"-1e9"})},
      {"1,20\r\nd,70000,0,0,0,0,0\r\n",
       Problem(MessageId::FormFieldsWrong, {"1", "2", "70000", "20"})},
      {"1,20\r\nd,1,0,0,0,0,0\r\n1,1,A,70000,0,0,0,0,0,\r\n",
       Problem(MessageId::FieldWidthWrong, {"1", "1", "3", "70000"})},
      {"1,20\r\nd,1,0,0,0,0,0\r\n1,1,A,-0070000,0,0,0,0,0,\r\n",
       Problem(MessageId::FieldWidthWrong, {"1", "1", "3", "-0070000"})},
      {"1,4\r\nd,0,0,0,0,0,0\r\n-99999\r\n", Problem(MessageId::BrowseCountWrong, {"-99999"})},
  };
  // Every bad case must produce the same outer message built from its problem, so only the reason
  // differs between cases.
  for (const BadCase& c : cases) {
    EXPECT_EQ(Reject(c.text), MessageText(MessageLanguage::Catalan, MessageId::FormFileUnusable,
                                          {"T.QFM", c.problem}))
        << c.text;
  }
  // The words themselves, in the session language.
  EXPECT_EQ(Reject("0,16\r\n"),
            "No es pot fer servir el fitxer de formularis T.QFM: el nombre de formularis \x82s 0.");
  // The language is changed after the fixture is built, so the loader reads it on each call rather
  // than once.
  rt().session.Language = "SPA";
  EXPECT_EQ(Reject(""),
            "No se puede usar el fichero de formularios T.QFM: el fichero est\xA0 vac\xA1o.");
}

// A file that ends early keeps what it has read; the counts are those of what was read.
TEST_F(FormLoaderTest, FileEndingEarlyLoadsWhatItHas) {
  struct Case {
    const char* name;
    std::string text;
    int forms;
    std::vector<int> fields;  // per form read
    int browses;
  };
  const std::string form1 = "1,4\r\nd,2,0,0,0,0,0\r\n1,1,A,3,0,0,0,0,0,\r\n2,1,B,3,0,0,0,0,0,\r\n";
  const Case cases[] = {
      {"only the form count", "3\r\n", 0, {}, 0},
      {"header only", "3,4\r\n' no forms\r\n", 0, {}, 0},
      {"one form of three", "3,4\r\nd,1,2,0,0,0,0\r\n1,1,A,3,0,0,0,0,0,\r\n", 1, {1}, 0},
      {"form cut after its key list", "1,4\r\nd", 1, {0}, 0},
      {"one field of 30000", "1,30000\r\nd,30000,0,0,0,0,0\r\n1,1,A,3,0,0,0,0,0,\r\n", 1, {1}, 0},
      {"field cut inside its values",
       "1,4\r\nd,2,0,0,0,0,0\r\n1,1,A,3,0,0,0,0,0,\r\n2,1,B",
       1,
       {2},
       0},
      {"browse count without records", form1 + "1\r\n", 1, {2}, 0},
      {"browse count without records, LF", "1,4\nd,0,0,0,0,0,0\n1\n", 1, {0}, 0},
      {"one browse list of three", form1 + "3\r\n1,1,1,1,5,5,0,H,0\r\n' end\r\n", 1, {2}, 1},
      {"browse cut inside its values", form1 + "2\r\n1,1,1,1,5,5,0,H,0\r\n4,2,1", 1, {2}, 2},
  };
  for (const Case& c : cases) {
    const FormDefinition def = Parse(c.text);
    ASSERT_EQ(def.FormCount, c.forms) << c.name;
    // Each vector has an unused slot 0 plus one slot per entry read, so form n sits at index n. An
    // empty result still has size 1.
    ASSERT_EQ(def.forms.size(), static_cast<std::size_t>(c.forms) + 1) << c.name;
    for (int n = 1; n <= c.forms; ++n) {
      const Form& form = def.forms[static_cast<std::size_t>(n)];
      EXPECT_EQ(form.FieldCount, c.fields[static_cast<std::size_t>(n - 1)]) << c.name;
      EXPECT_EQ(form.fields.size(), static_cast<std::size_t>(form.FieldCount) + 1) << c.name;
    }
    EXPECT_EQ(def.BrowseCount, c.browses) << c.name;
    EXPECT_EQ(def.browses.size(), static_cast<std::size_t>(c.browses) + 1) << c.name;
  }
  // What was read is kept as read; missing values of a record cut short are 0 or empty.
  FormDefinition def = Parse(form1 + "2\r\n1,1,1,1,5,5,0,H,0\r\n4,2,1");
  EXPECT_EQ(FindField(def, 1, 2)->Label, "B");
  EXPECT_EQ(FindField(def, 1, 2)->Value, "   ");
  EXPECT_EQ(FindBrowse(def, 1)->Header, "H");
  EXPECT_EQ(FindBrowse(def, 2)->FileHandle, 4);
  EXPECT_EQ(FindBrowse(def, 2)->WindowTop, 1);
  EXPECT_EQ(FindBrowse(def, 2)->WindowLeft, 0);
  EXPECT_EQ(FindBrowse(def, 2)->Header, "");
  // Here field 2 stops right after its label, so its width is 0 and its value has no blanks at
  // all.
  def = Parse("1,4\r\nd,2,0,0,0,0,0\r\n1,1,A,3,0,0,0,0,0,\r\n2,1,B");
  EXPECT_EQ(FindField(def, 1, 2)->Width, 0);
  EXPECT_EQ(FindField(def, 1, 2)->Value, "");
}

TEST_F(FormLoaderTest, FileEndingAfterItsFormsHasNoBrowseLists) {
  FormDefinition def = Parse("1,4\r\nd,0,0,0,0,0,0\r\n' end\r\n");
  EXPECT_EQ(def.BrowseCount, 0);
  // Nothing after a browse count of 0 is read as a browse definition.
  def = Parse("1,4\r\nd,0,0,0,0,0,0\r\n0\r\n' more\r\n1,2,3\r\n");
  EXPECT_EQ(def.BrowseCount, 0);
  EXPECT_EQ(FindBrowse(def, 1), nullptr);
}

TEST_F(FormLoaderTest, LoadsTheProgramsFileFromTheFormsFolder) {
  // Written in lower case, yet found under the upper-case FORMS/ZENTARIO.QFM name built from the
  // program name.
  dir.Write("forms/zentario.qfm", kTwoFields);  // found regardless of case
  std::string error;
  ASSERT_TRUE(LoadFormDefinition(rt(), error)) << error;
  EXPECT_TRUE(error.empty());
  EXPECT_EQ(rt().forms.definition.FormCount, 1);
  EXPECT_EQ(FindField(rt().forms.definition, 1, 2)->Label, "Tipus:");
}

// With no file in the folder, the open failure quotes the full path, root plus FORMS/ZENTARIO.QFM,
// and no forms are loaded.
TEST_F(FormLoaderTest, MissingOrBadFileNamesTheFileAndLeavesNoForms) {
  std::string error;
  EXPECT_FALSE(LoadFormDefinition(rt(), error));
  EXPECT_NE(error.find("FORMS/ZENTARIO.QFM"), std::string::npos) << error;
  EXPECT_EQ(error, "No es pot obrir el fitxer de formularis " + dir.Path() + "FORMS/ZENTARIO.QFM.");
  EXPECT_EQ(rt().forms.definition.FormCount, 0);

  // The same error string is reused. The second call must overwrite it with the unclosed-quote
  // reason and still leave no forms.
  dir.Write("FORMS/ZENTARIO.QFM", "1,4\r\nd,1,0,0,0,0,0\r\n1,1,\"Nom:,10\r\n");
  EXPECT_FALSE(LoadFormDefinition(rt(), error));
  EXPECT_NE(error.find(dir.Path() + "FORMS/ZENTARIO.QFM"), std::string::npos) << error;
  EXPECT_NE(error.find("no es tanca"), std::string::npos) << error;
  EXPECT_EQ(FindForm(rt().forms.definition, 1), nullptr);
}

// Each translation line holds a text followed by its versions; with SPA, the fourth value of a
// line is the one taken. Labels, options and browse headers are looked up. Tipus: has no line and
// so stays as written.
TEST_F(FormLoaderTest, LabelsOptionsAndHeadersAreTranslated) {
  rt().session.Language = "SPA";
  dir.Write("LOCALE/ZENTARIO.LNG",
            "\"Nom:\",\"Nome:\",\"Nom:\",\"Nombre:\"\r\n"
            "\"|A,Alfa|B,Beta\",x,y,\"|A,Alpha|B,Bet\"\r\n"
            "Clients,Clientes G,Clients O,Clientes\r\n"
            "d,g,o,s\r\n");
  FormDefinition def = Parse(
      "1,4\r\nd,2,0,0,0,0,0\r\n5,2,\"Nom:\",10,0,0,1,0,0,\r\n"
      "6,2,\"Tipus:\",5,0,3,0,6,2,\"|A,Alfa|B,Beta\"\r\n1\r\n3,1,4,10,20,70,0,Clients,0\r\n");
  EXPECT_EQ(FindField(def, 1, 1)->Label, "Nombre:");
  EXPECT_EQ(FindField(def, 1, 2)->Label, "Tipus:");
  EXPECT_EQ(FindField(def, 1, 2)->Options, "|A,Alpha|B,Bet");
  EXPECT_EQ(FindBrowse(def, 1)->Header, "Clientes");
  EXPECT_EQ(FindForm(def, 1)->KeyList, "d");  // key lists are never translated
}

}  // namespace
}  // namespace zt
