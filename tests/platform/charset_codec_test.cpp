// Code page 850 to and from each terminal charset, as byte tables, and the charset a locale
// names.
#include "platform/charset_codec.h"

#include <gtest/gtest.h>

#include <clocale>
#include <map>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/environment.h"
#include "platform/terminal_charset.h"

namespace zt {
namespace {

constexpr TerminalCharset kUtf8 = TerminalCharset::Utf8;
constexpr TerminalCharset kLatin1 = TerminalCharset::Latin1;
constexpr TerminalCharset kLatin9 = TerminalCharset::Latin9;
constexpr TerminalCharset kAscii = TerminalCharset::Ascii;

TEST(TerminalCharsetTest, CodesetNames) {
  struct Case {
    const char* name;
    TerminalCharset charset;
  };
  const Case cases[] = {
      {"UTF-8", kUtf8},         {"utf8", kUtf8},         {"UTF8", kUtf8},
      {"ISO-8859-1", kLatin1},  {"ISO8859-1", kLatin1},  {"iso88591", kLatin1},
      {"ISO-8859-15", kLatin9}, {"ISO8859-15", kLatin9}, {"ANSI_X3.4-1968", kAscii},
      {"US-ASCII", kAscii},     {"KOI8-R", kAscii},      {"", kAscii},
      {"ISO-8859-2", kAscii},   {"CP1252", kAscii},
  };
  for (const Case& c : cases) EXPECT_EQ(CharsetFromCodeset(c.name), c.charset) << c.name;
}

TEST(TerminalCharsetTest, LocaleFromTheEnvironment) {
  struct Case {
    std::map<std::string, std::string> env;
    TerminalCharset charset;
  };
  const Case cases[] = {
      {{}, kAscii},
      {{{"LANG", "C"}}, kAscii},
      {{{"LANG", "POSIX"}}, kAscii},
      {{{"LANG", "C.UTF-8"}}, kUtf8},
      {{{"LANG", "ca_ES.UTF-8"}}, kUtf8},
      {{{"LANG", "es_ES.ISO-8859-1"}}, kLatin1},
      {{{"LANG", "ca_ES.ISO-8859-15@euro"}}, kLatin9},
      {{{"LANG", "gl_ES.iso885915@euro"}}, kLatin9},
      // LC_ALL before LC_CTYPE before LANG.
      {{{"LANG", "C.UTF-8"}, {"LC_ALL", "C"}}, kAscii},
      {{{"LANG", "C"}, {"LC_CTYPE", "es_ES.ISO-8859-1"}}, kLatin1},
      {{{"LC_ALL", "C.UTF-8"}, {"LC_CTYPE", "C"}, {"LANG", "C"}}, kUtf8},
      // No codeset in the name: the locale itself is asked; one not installed is ASCII.
      {{{"LANG", "xx_NOWHERE"}}, kAscii},
  };
  for (const Case& c : cases) {
    MapEnvironment env(c.env);
    EXPECT_EQ(LocaleCharset(env), c.charset) << (c.env.empty() ? "(empty)" : c.env.begin()->second);
  }
  // Asking leaves the program's own character classes alone.
  EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
}

// Encoder and decoder per charset: code page 850 bytes, what each terminal is sent.
TEST(CharsetCodecTest, TextByCharset) {
  struct Case {
    std::string cp850;
    std::string utf8, latin1, latin9, ascii;
  };
  const Case cases[] = {
      {"abc 12,5 %", "abc 12,5 %", "abc 12,5 %", "abc 12,5 %", "abc 12,5 %"},
      {"SECCI\xE0", "SECCI\xC3\x93", "SECCI\xD3", "SECCI\xD3", "SECCIO"},  // Ó
      {"\x82\x85\x8A\xA2\x87\xA4", "\xC3\xA9\xC3\xA0\xC3\xA8\xC3\xB3\xC3\xA7\xC3\xB1",
       "\xE9\xE0\xE8\xF3\xE7\xF1", "\xE9\xE0\xE8\xF3\xE7\xF1", "eaeocn"},  // éàèóçñ
      {"\x80\x90\xA5\x9A", "\xC3\x87\xC3\x89\xC3\x91\xC3\x9C", "\xC7\xC9\xD1\xDC",
       "\xC7\xC9\xD1\xDC", "CENU"},  // ÇÉÑÜ
      {"\xFA\xA6\xA7", "\xC2\xB7\xC2\xAA\xC2\xBA", "\xB7\xAA\xBA", "\xB7\xAA\xBA", ".ao"},  // ·ªº
      {"\xD5", "\xE2\x82\xAC", "E", "\xA4", "E"},                // € (Alt+E)
      {"\xCF\xAB", "\xC2\xA4\xC2\xBD", "\xA4\xBD", "*?", "*?"},  // ¤½: not in -15
      {"\xC9\xCD\xBB\xB3", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\xE2\x94\x82", "+-+|", "+-+|",
       "+-+|"},  // ╔═╗│ as text: plain lines
      {"a\r\nb\t", "a\r\nb\t", "a\r\nb\t", "a\r\nb\t", "a\r\nb\t"},  // controls stay
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeText(c.cp850, kUtf8), c.utf8) << c.cp850;
    EXPECT_EQ(EncodeText(c.cp850, kLatin1), c.latin1) << c.cp850;
    EXPECT_EQ(EncodeText(c.cp850, kLatin9), c.latin9) << c.cp850;
    EXPECT_EQ(EncodeText(c.cp850, kAscii), c.ascii) << c.cp850;
  }
  for (int byte = 0; byte < 256; ++byte) {
    std::string text = EncodeText(std::string(1, static_cast<char>(byte)), kAscii);
    ASSERT_EQ(text.size(), 1u);
    EXPECT_LT(static_cast<unsigned char>(text[0]), 128) << byte;
    EXPECT_EQ(text.size(), EncodeText(std::string(1, static_cast<char>(byte)), kLatin9).size());
  }
}

TEST(CharsetCodecTest, DecodeByCharset) {
  struct Case {
    TerminalCharset charset;
    std::string bytes;
    std::string cp850;
  };
  const Case cases[] = {
      {kUtf8, "\xC3\xA9 \xE2\x82\xAC", "\x82 \xD5"},
      {kUtf8, "\xE9", "?"},  // not UTF-8
      {kLatin1, "\xE9\xE7\xF1\xC7", "\x82\x87\xA4\x80"},
      {kLatin1, "\xA4", "\xCF"},  // currency sign
      {kLatin9, "\xA4", "\xD5"},  // euro sign
      {kLatin9, "\xA6", "?"},     // Š: no code page 850 byte
      {kAscii, "\xE9", "\x82"},   // an 8-bit terminal under C sends Latin-1
      // A UTF-8 terminal under an 8-bit locale: complete sequences are still UTF-8.
      {kLatin1, "\xC3\xA9", "\x82"},
      {kAscii, "\xC3\xA9t\xC3", "\x82t\xC7"},
      {kLatin1, "a\r\nb", "a\r\nb"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeText(c.bytes, c.charset), c.cp850) << static_cast<int>(c.charset);
  }
  EXPECT_EQ(DecodeByte(0xA4, kLatin9), U'\u20AC');
  EXPECT_EQ(DecodeByte(0xA4, kLatin1), U'\u00A4');
  EXPECT_EQ(DecodeByte(0x41, kLatin9), U'A');
}

TEST(CharsetCodecTest, FileNamesAsCodePage850) {
  const std::pair<std::string, std::string> cases[] = {
      {"/home/anna/Gesti\xC3\xB3/", "/home/anna/Gesti\xA2/"},  // UTF-8 file system
      {"/srv/Gesti\xF3/", "/srv/Gesti\xA2/"},                  // Latin-1 name
      {"/srv/Comptabilitat/Vorn.ini", "/srv/Comptabilitat/Vorn.ini"},
      {"/srv/\xE6\x97\xA5/", "/srv/?/"},  // no code page 850 letter
  };
  for (const auto& [system, cp850] : cases) EXPECT_EQ(FileNameText(system), cp850) << system;
}

TEST(CharsetCodecTest, CellsDrawLinesWithTheDecSetAndShiftBack) {
  struct Case {
    TerminalCharset charset;
    bool dec;
    std::string cp850;
    std::string sent;
  };
  const Case cases[] = {
      {kUtf8, true, "\xDA\xC4\xBF", "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90"},
      // SO before the first line, SI before the first letter after them.
      {kAscii, true, "\xDA\xC4\xBF", "\x0elqk"},
      {kAscii, true, "\xB3 x\xB3", "\x0ex\x0f x\x0ex"},
      {kLatin1, true, "\xBA\x82\xBA", "\x0ex\x0f\xE9\x0ex"},
      {kAscii, true, "\xC9\xCD\xBB\xC8\xCD\xBC\xCC\xB9\xCB\xCA\xCE\xB1",
       "\x0elqkmqjtuwvna"},  // double lines as single ones, shade as checkerboard
      {kAscii, false, "\xDA\xC4\xBF\xB3\xC5\xB1", "+-+|+#"},
      {kLatin9, false, "\xD5\x10\x11", "\xA4><"},  // €, the option markers
  };
  for (const Case& c : cases) {
    CellEncoder encoder(c.charset, c.dec);
    std::string out;
    encoder.ShiftIn(out);  // the state is known from here on
    EXPECT_EQ(out, c.dec && c.charset != kUtf8 ? "\x0f" : "");
    out.clear();
    for (char ch : c.cp850) encoder.Append(out, static_cast<std::uint8_t>(ch));
    EXPECT_EQ(out, c.sent) << c.cp850;
  }
  CellEncoder dec(kAscii, true);
  EXPECT_EQ(dec.EnterSequence(), "\x1b)0");
  EXPECT_EQ(dec.LeaveSequence(), "\x0f\x1b)B");
  CellEncoder utf8(kUtf8, true);
  EXPECT_EQ(utf8.EnterSequence(), "");
  EXPECT_EQ(utf8.LeaveSequence(), "");
}

}  // namespace
}  // namespace zt
