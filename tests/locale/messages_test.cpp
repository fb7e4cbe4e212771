#include "locale/messages.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>

#include "locale/file_problem_text.h"
#include "platform/codepage.h"

namespace zt {
namespace {

constexpr MessageLanguage kLanguages[] = {MessageLanguage::Catalan, MessageLanguage::Spanish,
                                          MessageLanguage::Galician, MessageLanguage::Occitan};

// The words of a text: runs of ASCII letters, lower-cased (accented letters split words,
// which is enough to find English ones).
std::set<std::string> Words(std::string_view text) {
  std::set<std::string> words;
  std::string word;
  for (char c : std::string(text) + " ") {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      word += static_cast<char>(c | 0x20);
    } else if (!word.empty()) {
      words.insert(word);
      word.clear();
    }
  }
  return words;
}

// "%1" to "%9" as they occur in a text.
std::multiset<char> Placeholders(std::string_view text) {
  std::multiset<char> found;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9') found.insert(text[i + 1]);
  }
  return found;
}

// Every message in the four languages: written, in letters code page 850 has, with the same
// arguments in each language, and none left in English.
TEST(Messages, EveryMessageIsWrittenInTheFourLanguages) {
  const std::set<std::string> english = {
      "the",      "cannot",    "be",        "is",        "not",    "of",      "to",       "and",
      "it",       "which",     "file",      "folder",    "please", "enlarge", "needs",    "least",
      "now",      "written",   "opened",    "used",      "locked", "lock",    "another",  "seconds",
      "denied",   "operation", "permitted", "read",      "only",   "space",   "left",     "disk",
      "too",      "large",     "such",      "directory", "link",   "links",   "symbolic", "input",
      "output",   "busy",      "empty",     "count",     "field",  "fields",  "line",     "quoted",
      "closing",  "quote",     "settings",  "changes",   "saved",  "values",  "press",    "key",
      "continue", "waiting",   "wait",      "there",     "run",    "up",      "answer",   "could",
      "has",      "have",      "with",      "without",   "this"};
  for (std::size_t i = 0; i < static_cast<std::size_t>(MessageId::Count); ++i) {
    const MessageId id = static_cast<MessageId>(i);
    const std::multiset<char> arguments = Placeholders(MessageSource(MessageLanguage::Catalan, id));
    for (MessageLanguage language : kLanguages) {
      const std::string_view source = MessageSource(language, id);
      SCOPED_TRACE("message " + std::to_string(i) + " in language " +
                   std::to_string(static_cast<int>(language)) + ": " + std::string(source));
      EXPECT_FALSE(source.empty());
      EXPECT_EQ(Utf8ToCp850(source).find('?'), std::string::npos) << "a letter code page 850 lacks";
      EXPECT_EQ(Placeholders(source), arguments);
      for (const std::string& word : Words(source)) {
        EXPECT_EQ(english.count(word), 0u) << "English word: " << word;
      }
    }
  }
}

TEST(Messages, LanguageOfTheSessionCode) {
  EXPECT_EQ(LanguageOf("SPA"), MessageLanguage::Spanish);
  EXPECT_EQ(LanguageOf("GLG"), MessageLanguage::Galician);
  EXPECT_EQ(LanguageOf("OCI"), MessageLanguage::Occitan);
  EXPECT_EQ(LanguageOf("SPANISH"), MessageLanguage::Spanish);  // three characters looked at
  for (const char* other : {"CAT", "", "   ", "spa", "EN", "ENG"}) {
    EXPECT_EQ(LanguageOf(other), MessageLanguage::Catalan) << other;
  }
}

TEST(Messages, ArgumentsTakeTheirPlacesInCodePage850) {
  EXPECT_EQ(
      MessageText(MessageLanguage::Spanish, MessageId::TerminalTooSmall, {"80", "24", "60", "20"}),
      "Este programa necesita un terminal de al menos 80 x 24 (ahora es de 60 x 20). "
      "Ampl\xA1"
      "elo, por favor.");
  // An argument is put in as it is, even when it holds a "%1" itself; a missing one is empty.
  EXPECT_EQ(MessageText(MessageLanguage::Catalan, MessageId::FileNotWritten, {"a%2b"}),
            "No es pot escriure el fitxer a%2b: .");
  EXPECT_EQ(MessageText(MessageLanguage::Occitan, MessageId::FileLocked),
            "FICH\xD4R BLOQUEJAT. ESPERATZ UN MOMENT.");
}

// File names are the system's bytes: UTF-8 "Gestió" must come out as the same letters, not
// as its two bytes read as code page 850.
TEST(FileProblemText, NamesTheFileInItsOwnLettersWithTheReason) {
  FileProblem problem;
  problem.failure = FileFailure::System;
  problem.errorNumber = EACCES;
  problem.path = "/srv/Gesti\xC3\xB3/Vorn.ini";
  EXPECT_EQ(FileNotWrittenText(MessageLanguage::Spanish, problem),
            "No se puede escribir el fichero /srv/Gesti\xA2/Vorn.ini: permiso denegado.");
  problem.path = "/srv/Gesti\xF3/Vorn.ini";  // Latin-1, from an older system
  EXPECT_EQ(FileNotWrittenText(MessageLanguage::Catalan, problem),
            "No es pot escriure el fitxer /srv/Gesti\xA2/Vorn.ini: perm\xA1s denegat.");
}

TEST(FileProblemText, EachFailureHasItsReason) {
  struct Case {
    FileFailure failure;
    int errorNumber;
    const char* other;
    int seconds;
    std::string expected;  // in Catalan
  };
  const Case cases[] = {
      {FileFailure::NotRegularFile, 0, "", 0, "no \x82s un fitxer normal"},
      {FileFailure::LinkToNothing, 0, "/srv/On\xC3\xA9s.ini", 0,
       "\x82s un enlla\x87 simb\x95lic a /srv/On\x82s.ini, que no existeix"},
      {FileFailure::LockHeld, 0, "", 10, "un altre programa l'ha tingut bloquejat durant 10 s"},
      {FileFailure::CannotLock, ENOLCK, "", 0,
       std::string("no es pot bloquejar: ") + std::strerror(ENOLCK)},
      {FileFailure::System, EROFS, "", 0, "sistema de fitxers nom\x82s de lectura"},
      {FileFailure::System, EPERM, "", 0, "operaci\xA2 no permesa"},
      {FileFailure::System, ENOSPC, "", 0, "no queda espai al disc"},
      {FileFailure::System, EDQUOT, "", 0, "no queda espai al disc"},
      // What the program does not word itself keeps the C library's text.
      {FileFailure::System, EXDEV, "", 0, std::strerror(EXDEV)},
  };
  for (const Case& c : cases) {
    FileProblem problem;
    problem.failure = c.failure;
    problem.errorNumber = c.errorNumber;
    problem.other = c.other;
    problem.seconds = c.seconds;
    EXPECT_EQ(FileProblemReason(MessageLanguage::Catalan, problem), c.expected);
  }
}

}  // namespace
}  // namespace zt
