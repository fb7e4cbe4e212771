// Language file lookup. Input: a language choice (last byte), the text looked up, a record
// (key and the Galician, Occitan and Spanish values) and the file's bytes, all but the last
// as FuzzedDataProvider strings. Properties:
//   - Catalan gives the text itself and never touches the file;
//   - a text holding a byte that the file does not hold, or a language that is none of the
//     three translated ones, gives the text itself;
//   - a record put in front of any file, quoted (values without double quotes) or plain
//     (values without commas, line ends, tabs, quotes or leading blanks), is found: its
//     key gives the value of the session language;
//   - the lookup through the file gives what the same rules give over its bytes, and a
//     missing file is created empty.
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "app/runtime.h"
#include "locale/translate.h"
#include "platform/environment.h"
#include "platform/memory_console.h"
#include "support/fuzz_support.h"

namespace {

const char* const kLanguages[] = {"CAT", "SPA", "GLG", "OCI", "ENG", "SP", "", "CATALA", "SPANISH"};

bool Quotable(const std::string& value) {
  return value.find_first_of(std::string("\"\x1a", 2)) == std::string::npos;
}

bool Plain(const std::string& value) {
  return value.find_first_of(std::string(",\r\n\t\"\x1a", 6)) == std::string::npos &&
         (value.empty() || value[0] != ' ');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string language =
      kLanguages[in.ConsumeIntegral<std::uint8_t>() % (sizeof kLanguages / sizeof kLanguages[0])];
  const std::string text = in.ConsumeRandomLengthString(40);
  const std::string key = in.ConsumeRandomLengthString(40);
  const std::string galician = in.ConsumeRandomLengthString(40);
  const std::string occitan = in.ConsumeRandomLengthString(40);
  const std::string spanish = in.ConsumeRandomLengthString(40);
  const std::string file = in.ConsumeRemainingBytesAsString();

  const std::string result = zt::TranslateFromText(file, language, text);
  const std::string code = language.substr(0, 3);
  const bool translated = code == "SPA" || code == "GLG" || code == "OCI";
  if (!translated) FUZZ_CHECK(result == text);
  const std::string_view content = std::string_view(file).substr(0, file.find('\x1a'));
  for (char c : text) {
    if (content.find(c) == std::string_view::npos) {
      FUZZ_CHECK(result == text);
      break;
    }
  }

  const std::string& wanted = code == "SPA" ? spanish : code == "GLG" ? galician : occitan;
  if (Quotable(key) && Quotable(galician) && Quotable(occitan) && Quotable(spanish)) {
    const std::string record =
        "\"" + key + "\",\"" + galician + "\",\"" + occitan + "\",\"" + spanish + "\"\r\n";
    FUZZ_CHECK(zt::TranslateFromText(record + file, language, key) == (translated ? wanted : key));
    // The same record over four lines.
    const std::string lines =
        "\"" + key + "\"\r\n\"" + galician + "\"\r\n\"" + occitan + "\"\r\n\"" + spanish + "\"\r\n";
    FUZZ_CHECK(zt::TranslateFromText(lines + file, language, key) == (translated ? wanted : key));
  }
  if (Plain(key) && Plain(galician) && Plain(occitan) && Plain(spanish)) {
    const std::string record = key + "," + galician + "," + occitan + "," + spanish + "\r\n";
    FUZZ_CHECK(zt::TranslateFromText(record + file, language, key) == (translated ? wanted : key));
  }

  // Through the file.
  zt::MemoryConsole console;
  zt::MapEnvironment env;
  zt::Runtime rt(console, env);
  rt.session.RootDir = zt::fuzz::ScratchDir();
  rt.session.ProgramName = "ZENTARIO";
  rt.session.Language = language;
  const std::string folder = rt.session.RootDir + "LOCALE";
  const std::string path = folder + "/ZENTARIO.LNG";
  static const bool made = [&folder] {
    return zt::fuzz::Exists(folder) || ::mkdir(folder.c_str(), 0700) == 0;
  }();
  FUZZ_CHECK(made);
  std::remove(path.c_str());
  if (code == "CAT") {
    FUZZ_CHECK(zt::Translate(rt, text) == text);
    FUZZ_CHECK(!zt::fuzz::Exists(path));
    return 0;
  }
  FUZZ_CHECK(zt::Translate(rt, text) == text);  // no file yet: created empty
  std::string created;
  FUZZ_CHECK(zt::fuzz::ReadFile(path, created) && created.empty());
  zt::fuzz::WriteFile(path, file);
  FUZZ_CHECK(zt::Translate(rt, text) == result);
  return 0;
}
