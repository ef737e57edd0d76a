// Profile files read as the Windows profile functions read them, over real files: entries as
// people and Windows write them, binary and missing files, and the size of the buffer.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "posix/PosixSystem.h"
#include "support/PosixProfileWorld.h"
#include "support/PosixScratch.h"

namespace startscreen {
namespace {

using testing::kNoInteger;
using testing::PosixProfile;

struct ReadCase {
  const char* name;
  std::string content;
  const char* section;
  const char* key;
  std::optional<std::string> text;  // none: missing
  int32_t integer;
};

TEST_F(PosixProfile, ReadsEntriesAsWrittenByPeopleAndByWindows) {
  const std::string x254(254, 'x');
  const ReadCase cases[] = {
      {"plain", "[Project]\r\nNumberOfMachines=3\r\n", "Project", "NumberOfMachines", "3", 3},
      {"letter case of names", "[project]\r\nnumberofmachines=3\r\n", "PROJECT", "NumberOfMachines",
       "3", 3},
      {"blanks and tabs", " \t[ Project \t]\t\r\n \tKey \t=\t 12 with blanks \t\r\n", "Project",
       "Key", "12 with blanks", 12},
      {"blanks around the names asked for", "[S]\r\nKey=1\r\n", " S\t", "\tKey ", "1", 1},
      {"blanks inside names", "[S]\r\nNumber Of Machines=4\r\n", "S", "number of machines", "4", 4},
      {"double quotes", "[S]\r\nKey=\"  quoted  \"\r\n", "S", "Key", "  quoted  ", 0},
      {"single quotes", "[S]\r\nKey='-5'\r\n", "S", "Key", "-5", -5},
      {"quotes that do not match", "[S]\r\nKey=\"x'\r\n", "S", "Key", "\"x'", 0},
      {"a lone quote", "[S]\r\nKey=\"\r\n", "S", "Key", "\"", 0},
      {"equals sign in the value", "[S]\r\nKey=a=b\r\n", "S", "Key", "a=b", 0},
      {"comment line", "[S]\r\n;Key=1\r\n  ; Key=2\r\n", "S", "Key", std::nullopt, kNoInteger},
      // The profile functions know no comments: a ";" line is an entry of its own key.
      {"comment read as a key", "[S]\r\n;Key=1\r\n", "S", ";Key", "1", 1},
      {"indented comment read as a key", "[S]\r\n  ;Key=3\r\n", "S", ";Key", "3", 3},
      {"comment above the entry", "[S]\r\n; Key=1\r\nKey=2\r\n", "S", "Key", "2", 2},
      {"comment after the header", "[S] ; the section\r\nKey=2\r\n", "S", "Key", "2", 2},
      // A section name ends at the last "]" of its line.
      {"bracket inside the name", "[Pro]ject]\r\nKey=2\r\n", "Pro]ject", "Key", "2", 2},
      {"first of duplicate keys", "[S]\r\nKey=1\r\nKey=2\r\n", "S", "Key", "1", 1},
      {"first of duplicate sections", "[S]\r\nKey=1\r\n[T]\r\n[S]\r\nKey=2\r\n", "S", "Key", "1",
       1},
      // Only the first section of a name counts.
      {"key only in a later duplicate", "[S]\r\nA=1\r\n[S]\r\nKey=2\r\n", "S", "Key", std::nullopt,
       kNoInteger},
      {"LF line ends", "[S]\nA=1\nKey=2\n", "S", "Key", "2", 2},
      {"CR line ends", "[S]\rA=1\rKey=2\r", "S", "Key", "2", 2},
      {"mixed line ends", "[S]\r\nA=1\rKey=2\nB=3", "S", "Key", "2", 2},
      {"no line end at the end", "[S]\r\nKey=last", "S", "Key", "last", 0},
      {"bytes above 127", "[Spr\344che]\r\nK\xFCrzel=\xC4\xD6\xDC\xDF\x80\r\n", "SPR\304CHE",
       "K\xDCRZEL", "\xC4\xD6\xDC\xDF\x80", 0},
      {"entry before every section", "Key=1\r\n[S]\r\n", "S", "Key", std::nullopt, kNoInteger},
      // Entries above the first header are the section without a name.
      {"section without a name", "Key=1\r\n[S]\r\nKey=2\r\n", "", "Key", "1", 1},
      // A file marked as UTF-8 is read as UTF-8 and its text returned as Windows-1252.
      {"UTF-8 mark", "\xEF\xBB\xBF[S\xC3\xA4]\r\nKey=\xC3\xA4\xE2\x82\xAC\xE2\x86\x92\r\n", "S\xE4", "Key",
       "\xE4\x80?", 0},
      // A line without "=" is no entry.
      {"line without equals sign", "[S]\r\nKey\r\n", "S", "Key", std::nullopt, kNoInteger},
      // A "[" line without "]" is no section header.
      {"header without bracket", "[S\r\nKey=1\r\n", "S", "Key", std::nullopt, kNoInteger},
      {"key missing", "[S]\r\nOther=1\r\n", "S", "Key", std::nullopt, kNoInteger},
      {"section missing", "[T]\r\nKey=1\r\n", "S", "Key", std::nullopt, kNoInteger},
      {"key in the next section", "[S]\r\n[T]\r\nKey=1\r\n", "S", "Key", std::nullopt, kNoInteger},
      // An empty value is found as text and reads as missing for the integer read.
      {"empty value", "[S]\r\nKey=\r\n", "S", "Key", "", kNoInteger},
      {"plus sign", "[S]\r\nKey=+7\r\n", "S", "Key", "+7", 7},
      {"minus sign", "[S]\r\nKey=-12\r\n", "S", "Key", "-12", -12},
      {"trailing letters", "[S]\r\nKey=12abc\r\n", "S", "Key", "12abc", 12},
      {"no digits", "[S]\r\nKey=abc\r\n", "S", "Key", "abc", 0},
      {"sign and blank", "[S]\r\nKey=- 5\r\n", "S", "Key", "- 5", 0},
      {"blank between digits", "[S]\r\nKey=4 2\r\n", "S", "Key", "4 2", 4},
      {"quoted number", "[S]\r\nKey=\"15\"\r\n", "S", "Key", "15", 15},
      {"65535", "[S]\r\nKey=65535\r\n", "S", "Key", "65535", 65535},
      // "0x", "0o" and "0b" in small letters choose the base, a plain leading 0 does not.
      {"hexadecimal", "[S]\r\nKey=0x1f\r\n", "S", "Key", "0x1f", 31},
      {"negative hexadecimal", "[S]\r\nKey=-0x10\r\n", "S", "Key", "-0x10", -16},
      {"capital X", "[S]\r\nKey=0X1F\r\n", "S", "Key", "0X1F", 0},
      {"octal", "[S]\r\nKey=0o17\r\n", "S", "Key", "0o17", 15},
      {"binary", "[S]\r\nKey=0b1012\r\n", "S", "Key", "0b1012", 5},
      {"leading zero", "[S]\r\nKey=010\r\n", "S", "Key", "010", 10},
      {"prefix without digits", "[S]\r\nKey=0xg\r\n", "S", "Key", "0xg", 0},
      // A number beyond 32 bits is taken modulo 2^32.
      {"beyond 32 bits", "[S]\r\nKey=99999999999\r\n", "S", "Key", "99999999999", 1215752191},
      {"254 characters", "[S]\r\nKey=" + x254 + "\r\n", "S", "Key", x254, 0},
      {"255 characters", "[S]\r\nKey=" + x254 + "y\r\n", "S", "Key", x254, 0},
      {"300 characters", "[S]\r\nKey=" + x254 + std::string(46, 'z') + "\r\n", "S", "Key", x254, 0},
      {"empty file", "", "S", "Key", std::nullopt, kNoInteger},
      {"only line ends", "\r\n\n\r", "S", "Key", std::nullopt, kNoInteger},
      {"a megabyte line", "[S]\r\nKey=" + std::string(1 << 20, 'x'), "S", "Key", x254, 0},
      {"a megabyte without line end", std::string(1 << 20, '['), "S", "Key", std::nullopt,
       kNoInteger},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = File("case.ini", c.content);
    EXPECT_EQ(ReadString(path, c.section, c.key), c.text);
    EXPECT_EQ(system_.GetPrivateProfileInt(c.section, c.key, kNoInteger, path), c.integer);
  }
}

TEST_F(PosixProfile, BinaryFilesReadAsMissingOrAsTheStoredBytes) {
  std::string bytes;
  for (int round = 0; round < 64; ++round)
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  const std::string path = File("binary.ini", bytes);
  EXPECT_EQ(ReadString(path, "S", "Key"), std::nullopt);
  EXPECT_EQ(system_.GetPrivateProfileInt("S", "Key", kNoInteger, path), kNoInteger);

  const std::string withEntry = File("nul.ini", std::string("[S]\r\nKey=a\0b\r\n", 13));
  EXPECT_EQ(ReadString(withEntry, "S", "Key"), std::string("a\0b", 3));
}

TEST_F(PosixProfile, AMissingFileGivesTheDefaults) {
  const std::string path = scratch_.Path("missing.ini");
  EXPECT_EQ(system_.GetPrivateProfileInt("S", "Key", -1, path), -1);
  std::string out;
  EXPECT_EQ(system_.GetPrivateProfileString("S", "Key", std::string(255, ' '), out, 255, path), 0u);
  EXPECT_EQ(out, "");
  EXPECT_EQ(system_.GetPrivateProfileString("S", "Key", "a b  ", out, 255, path), 3u);
  EXPECT_EQ(out, "a b");
  // A folder of that name is no profile file.
  scratch_.MakeFolder("folder.ini");
  EXPECT_EQ(system_.GetPrivateProfileInt("S", "Key", -1, scratch_.Path("folder.ini")), -1);
}

TEST_F(PosixProfile, CopiesAtMostSizeMinusOneCharacters) {
  const std::string path = File("size.ini", "[S]\r\nKey=abcdef\r\n");
  struct SizeCase {
    uint32_t size;
    const char* text;
  };
  for (const SizeCase& c : {SizeCase{0, ""}, SizeCase{1, ""}, SizeCase{4, "abc"},
                            SizeCase{7, "abcdef"}, SizeCase{255, "abcdef"}}) {
    SCOPED_TRACE(c.size);
    std::string out = "old";
    EXPECT_EQ(system_.GetPrivateProfileString("S", "Key", "", out, c.size, path),
              std::string(c.text).size());
    EXPECT_EQ(out, c.text);
  }
  std::string out;
  EXPECT_EQ(system_.GetPrivateProfileString("S", "None", "defaults  ", out, 4, path), 3u);
  EXPECT_EQ(out, "def");
  // The buffer handed over as its own default, as a caller with a blank-filled buffer does.
  std::string buffer = "abc   ";
  EXPECT_EQ(system_.GetPrivateProfileString("S", "None", buffer, buffer, 255, path), 3u);
  EXPECT_EQ(buffer, "abc");
}

}  // namespace
}  // namespace startscreen
