// The contract of System, each sentence of runtime/System.h a case, held against every System
// that keeps it (the worlds of support/ContractWorlds.h): profile files, the environment,
// processes and windows, files and folders, and the clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "runtime/Failure.h"
#include "runtime/System.h"
#include "support/ContractWorlds.h"
#include "support/Failures.h"

namespace startscreen {
namespace {

using startscreen::testing::Code;
using startscreen::testing::FailureOf;

// Every TYPED_TEST below is compiled and run once for each type in Worlds, so one failing case
// names the world that breaks the contract. The fixture is a template base, which is why its
// helpers must be reached through this->.
TYPED_TEST_SUITE(SystemContract, Worlds, WorldName);

// --- Profile files.

TYPED_TEST(SystemContract, ProfileNamesIgnoreLetterCaseAndBlanksAndValuesLoseQuotesAndBlanks) {
  // The file mixes blanks before a key, around the equals sign and inside the section brackets, a
  // quoted value with a blank in it, and tabs around a value, so that each kind of trimming has
  // its own line to fail on.
  this->Write("Program.ini",
              "[Project]\r\n  NumberOfMachines =  2 \r\nName=\"FM 1\"\r\nOther='x'\r\n"
              "Spaced=\t text \t\r\n[ Machine1 ]\r\nMachineName=FM1\r\n");
  EXPECT_EQ(this->ProfileString("PROJECT", "numberofmachines"), "2");
  // Quotes are taken off in pairs of either kind, and the blank between FM and 1 stays because it
  // lies inside the value.
  EXPECT_EQ(this->ProfileString("Project", "Name"), "FM 1");
  EXPECT_EQ(this->ProfileString("Project", "Other"), "x");
  EXPECT_EQ(this->ProfileString("Project", "Spaced"), "text");
  EXPECT_EQ(this->ProfileString("machine1", "MachineName"), "FM1");
  // The names passed in carry blanks too, and the path is spelt in lower case: trimming and case
  // folding apply to the caller's side as well as to the file's.
  EXPECT_EQ(this->system().GetPrivateProfileInt(" Project ", " NumberOfMachines ", -1,
                                                "c:\\program.ini"),
            2);
}

TYPED_TEST(SystemContract, ProfileIntegersTakeTheLeadingNumberWithItsPrefixes) {
  // Parsing stops at the first character that does not fit, so 12abc is 12 and 3.7 is 3. Prefixes
  // count in lower case: 0x1F is 31, but 0X1F stops at the X and gives 0. A leading zero alone
  // does not mean octal, so 010 is ten. 4294967295 wraps to 32 bits and reads as -1.
  const struct {
    const char* value;
    int32_t expected;
  } cases[] = {
      {"42", 42},        {"+5", 5},           {"-7", -7},         {"12abc", 12},
      {"abc", 0},        {"0x1F", 31},        {"0X1F", 0},        {"0o17", 15},
      {"0b101", 5},      {"010", 10},         {"&H10", 0},        {"3.7", 3},
      {"4294967295", -1}, {"-2147483648", INT32_MIN},
  };
  std::string text = "[Project]\r\n";
  // Each case is stored under its own index, K0 for 42, K1 for +5 and so on; the checking loop
  // rebuilds the same names, so cases can be added without touching either loop.
  for (std::size_t i = 0; i < std::size(cases); ++i)
    text += "K" + std::to_string(i) + "=" + cases[i].value + "\r\n";
  text += "Empty=\r\n";
  this->Write("Program.ini", text);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // The default -99 is the expected value of no case, so a text such as abc must really be
    // parsed to 0 and cannot pass by falling back to the default.
    EXPECT_EQ(this->system().GetPrivateProfileInt("Project", "K" + std::to_string(i), -99,
                                                  "C:\\Program.ini"),
              cases[i].expected)
        << cases[i].value;
  }
  // The default when the file, the section or the key is missing, or the value is empty.
  EXPECT_EQ(this->system().GetPrivateProfileInt("Project", "Empty", -99, "C:\\Program.ini"), -99);
  EXPECT_EQ(this->system().GetPrivateProfileInt("Project", "None", -99, "C:\\Program.ini"), -99);
  // K0 does exist, but under Project; a lookup that ignored the section would return 42 here.
  EXPECT_EQ(this->system().GetPrivateProfileInt("None", "K0", -99, "C:\\Program.ini"), -99);
  EXPECT_EQ(this->system().GetPrivateProfileInt("Project", "K0", -99, "C:\\None.ini"), -99);
}

TYPED_TEST(SystemContract, ProfileTextsAreCutToTheSizeAndMissingOnesGiveTheTrimmedDefault) {
  this->Write("Program.ini", "[Project]\r\nSupplier=Nordpack\r\nEmpty=\r\n");
  std::string out;
  // The size counts a terminating character, as the Windows call of this name does: a size of 5
  // leaves room for 4 characters, so Nordpack is cut to Nord and the result is the length copied,
  // not the full length.
  EXPECT_EQ(this->system().GetPrivateProfileString("Project", "Supplier", "", out, 5,
                                                   "C:\\Program.ini"),
            4u);
  EXPECT_EQ(out, "Nord");
  // A size of 0 has no room even for the terminator. The output is still cleared, so the Nord of
  // the call before must not remain.
  EXPECT_EQ(this->system().GetPrivateProfileString("Project", "Supplier", "", out, 0,
                                                   "C:\\Program.ini"),
            0u);
  EXPECT_EQ(out, "");
  EXPECT_EQ(this->ProfileString("Project", "Empty"), "");  // not the default
  // Trailing blanks are taken off the default as well; one made of blanks alone, as in the next
  // check, becomes empty.
  EXPECT_EQ(this->ProfileString("Project", "None", "def  "), "def");
  EXPECT_EQ(this->ProfileString("None", "Supplier", "  "), "");
  // The preset text proves that a missing file still writes the output. The default is cut by the
  // same rule as a found value: a size of 4 keeps 3 characters of default.
  out = "untouched";
  EXPECT_EQ(this->system().GetPrivateProfileString("Project", "None", "default", out, 4,
                                                   "C:\\Missing.ini"),
            3u);
  EXPECT_EQ(out, "def");
}

TYPED_TEST(SystemContract, ProfileWritesCreateWhatIsMissingOrLeaveTheFileAsItWas) {
  this->MakeFolder("Parameter");
  // The folder exists but the file does not, so this one call has to create the file, the section
  // and the key.
  EXPECT_TRUE(this->system().WritePrivateProfileString("General", "StartTime", "09:05:03",
                                                       "C:\\Parameter\\Info.ini"));
  // Read as an integer, 09:05:03 stops at the first colon and gives 9.
  EXPECT_EQ(this->system().GetPrivateProfileInt("General", "StartTime", -1,
                                                "C:\\Parameter\\Info.ini"),
            9);
  EXPECT_TRUE(this->system().WritePrivateProfileString("General", "StartTime", "10:00:00",
                                                       "C:\\Parameter\\Info.ini"));
  // Adding a second section must leave the first one intact; the read that follows still expects
  // the time of the second write.
  EXPECT_TRUE(this->system().WritePrivateProfileString("Other", "Key", "1",
                                                       "C:\\Parameter\\Info.ini"));
  std::string out;
  this->system().GetPrivateProfileString("General", "StartTime", "", out, 64,
                                         "C:\\Parameter\\Info.ini");
  EXPECT_EQ(out, "10:00:00");
  // The listing also shows that a write leaves no helper file beside the target.
  EXPECT_EQ(this->List("Parameter"), std::set<std::string>{"Info.ini"});

  // A missing folder and a read-only file are not written.
  EXPECT_FALSE(this->system().WritePrivateProfileString("General", "K", "1", "C:\\None\\x.ini"));
  // A refused write must not create the missing folder on its way to failing.
  EXPECT_FALSE(this->files_.Exists("None"));
  // The content is kept before the file is locked, so the refused write can be checked byte for
  // byte and not just by its return value.
  const std::string before = this->Read("Parameter/Info.ini");
  this->MakeReadOnly("Parameter/Info.ini");
  EXPECT_FALSE(this->system().WritePrivateProfileString("General", "StartTime", "11:00:00",
                                                        "C:\\Parameter\\Info.ini"));
  EXPECT_EQ(this->Read("Parameter/Info.ini"), before);
  EXPECT_EQ(this->List("Parameter"), std::set<std::string>{"Info.ini"});
}

// --- Environment.

TYPED_TEST(SystemContract, EnvironmentValuesAreCopiedWhenTheyFitAndLeftAloneOtherwise) {
  // The value is 7 characters long. The sizes 7 and 8 used below therefore lie on either side of
  // the limit, one character being needed for the terminator.
  ThisMachine::SetEnvironment("STARTSCREEN_CONTRACT", "C:\\Temp");
  ThisMachine::SetEnvironment("STARTSCREEN_CONTRACT_EMPTY", "");
  ThisMachine::SetEnvironment("STARTSCREEN_CONTRACT_NONE", nullptr);
  std::string out = "untouched";
  // When the value does not fit, the result is the size needed, 8, and when it fits it is the
  // length copied, 7. A caller can tell the two apart by comparing the result with the size it
  // passed.
  EXPECT_EQ(this->system().GetEnvironmentVariable("STARTSCREEN_CONTRACT", out, 7), 8u);
  EXPECT_EQ(out, "untouched");  // 7 characters need a size of 8
  EXPECT_EQ(this->system().GetEnvironmentVariable("STARTSCREEN_CONTRACT", out, 8), 7u);
  EXPECT_EQ(out, "C:\\Temp");
  out = "untouched";
  EXPECT_EQ(this->system().GetEnvironmentVariable("STARTSCREEN_CONTRACT_NONE", out, 64), 0u);
  // An empty variable gives 0 just like an unset one, and neither touches the output, so the
  // result does not tell them apart.
  EXPECT_EQ(this->system().GetEnvironmentVariable("STARTSCREEN_CONTRACT_EMPTY", out, 64), 0u);
  EXPECT_EQ(out, "untouched");
  // The environment belongs to the whole process and the same test runs again for the next world,
  // so the variables are removed at the end.
  ThisMachine::SetEnvironment("STARTSCREEN_CONTRACT", nullptr);
  ThisMachine::SetEnvironment("STARTSCREEN_CONTRACT_EMPTY", nullptr);
}

// --- Processes and windows.

TYPED_TEST(SystemContract, AProgramThatCannotBeStartedIsFileNotFound) {
  // Two of the names exist and still cannot run: a folder ending in .exe and a file holding plain
  // text. They must fail with the same number as a missing program, whatever error the platform
  // itself reports.
  this->MakeFolder("Program/Folder.exe");
  this->Write("Program/Text.exe", "not a program");
  // The quoted line checks that quotes and arguments are split from the program name, and the
  // empty line that having no program at all is the same failure.
  for (const char* line : {"C:\\Program\\Missing.exe", "\"C:\\Program\\Missing.exe\" /a",
                           "C:\\Program\\Folder.exe", "C:\\Program\\Text.exe", ""}) {
    EXPECT_EQ(FailureOf([&] { this->system().StartProcess(line, 1); }),
              Code(ErrorCode::FileNotFound))
        << line;
  }
}

TYPED_TEST(SystemContract, NoWindowHasATitleNoWindowHasAndHandleZeroDoesNothing) {
  EXPECT_EQ(this->system().FindWindow("StartScreen contract: no window has this title"), 0u);
  // Nothing is asserted for these two calls; an exception from either would fail the test.
  this->system().ShowWindow(0, 7);
  this->system().SetActiveWindow(0);
}

TYPED_TEST(SystemContract, AWindowIsFoundByItsWholeTitleWithoutRegardToLetterCase) {
  const std::string title = "StartScreen Contract Window";
  // The helper has three outcomes: no value where the platform has no windows, 0 where a window
  // could not be made, and otherwise a handle that the search must return.
  const std::optional<WindowHandle> window = ThisMachine::OpenWindow(title);
  if (!window) {
    EXPECT_EQ(this->system().FindWindow(title), 0u);  // a platform without windows
    return;
  }
  if (*window == 0) GTEST_SKIP() << "no window station to make a window in";
  EXPECT_EQ(this->system().FindWindow(title), *window);
  EXPECT_EQ(this->system().FindWindow("startscreen contract WINDOW"), *window);
  // A title that is just the beginning of the window's title must not match, nor one that
  // continues past its end. A prefix or substring search would pass the checks above and fail on
  // one of these.
  EXPECT_EQ(this->system().FindWindow("StartScreen Contract"), 0u);
  EXPECT_EQ(this->system().FindWindow("StartScreen Contract Window 2"), 0u);
  // The checks above are EXPECT and not ASSERT so that this line is reached even when one fails; a
  // window left open could be found by the next world's run.
  ThisMachine::CloseWindow(*window);
}

// --- Files and folders.

TYPED_TEST(SystemContract, OrdinaryFilesExistAndFoldersAreListed) {
  this->Write("Brandchange/fph.log", "x");
  this->MakeFolder("Navigator");
  EXPECT_TRUE(this->system().FileExists("C:\\Brandchange\\fph.log"));
  EXPECT_TRUE(this->system().FileExists("c:\\brandchange\\FPH.LOG"));
  EXPECT_FALSE(this->system().FileExists("C:\\Navigator"));
  EXPECT_FALSE(this->system().FileExists("C:\\Brandchange\\none.log"));
  // A missing folder is a plain false here and not a failure, unlike in the copy and delete calls.
  EXPECT_FALSE(this->system().FileExists("C:\\None\\fph.log"));
  EXPECT_TRUE(this->system().DirectoryListed("C:\\Navigator"));
  EXPECT_TRUE(this->system().DirectoryListed("C:\\navigator"));
  // An ordinary file counts as listed too, so a true result shows that the name exists, not that
  // it is a folder. FileExists is the call that tells them apart.
  EXPECT_TRUE(this->system().DirectoryListed("C:\\Brandchange\\fph.log"));
  EXPECT_FALSE(this->system().DirectoryListed("C:\\None"));
}

TYPED_TEST(SystemContract, CopiesOverwriteAndReadsStartAtTheirOffset) {
  this->Write("Standard/F_Exit_B_1280.gif", "variant B");
  // The target starts out longer than the source, so a copy that overwrote in place without
  // shortening the file would leave the tail of the old text.
  this->Write("Standard/F_Exit_1280.gif", "the generic picture, longer than the variant");
  this->system().CopyFile("C:\\Standard\\F_Exit_B_1280.gif", "C:\\Standard\\F_Exit_1280.gif");
  this->system().CopyFile("C:\\Standard\\F_Exit_B_1280.gif", "C:\\Standard\\New.gif");
  EXPECT_EQ(this->Read("Standard/F_Exit_1280.gif"), "variant B");
  EXPECT_EQ(this->Read("Standard/New.gif"), "variant B");
  EXPECT_EQ(this->system().FileLength("C:\\Standard\\New.gif"), 9);
  EXPECT_EQ(this->system().ReadFile("C:\\Standard\\New.gif"), "variant B");
  // Offsets count bytes from 0: the 9 bytes of variant B have the B at offset 8. An offset at the
  // end or beyond it gives an empty text and no failure.
  EXPECT_EQ(this->system().ReadFile("C:\\Standard\\New.gif", 8), "B");
  EXPECT_EQ(this->system().ReadFile("C:\\Standard\\New.gif", 9), "");
  EXPECT_EQ(this->system().ReadFile("C:\\Standard\\New.gif", 100), "");
  this->system().DeleteFile("C:\\Standard\\New.gif");
  EXPECT_EQ(this->List("Standard"),
            (std::set<std::string>{"F_Exit_1280.gif", "F_Exit_B_1280.gif"}));
}

TYPED_TEST(SystemContract, ReplacementsWriteTheWholeContentAndLeaveNoTemporaryFile) {
  // The file does not exist yet, so replacing also has to create it.
  this->system().ReplaceFile("C:\\PicChange.Log", "LastEntry=03.07.10;09:05:03\r\n");
  EXPECT_EQ(this->Read("PicChange.Log"), "LastEntry=03.07.10;09:05:03\r\n");
  // The old content is far longer than the new one, so any leftover bytes would show.
  this->Write("Pics.Log", std::string(200000, 'p'));
  this->system().ReplaceFile("C:\\Pics.Log", "short");
  EXPECT_EQ(this->Read("Pics.Log"), "short");
  // Empty content leaves an existing file of no bytes; it does not delete the file, as the final
  // listing confirms.
  this->system().ReplaceFile("C:\\Pics.Log", "");
  EXPECT_EQ(this->Read("Pics.Log"), "");
  EXPECT_EQ(this->List(), (std::set<std::string>{"PicChange.Log", "Pics.Log"}));
}

TYPED_TEST(SystemContract, FailuresRaiseTheirNumbersAndLeaveTheTargetAsItWas) {
  this->Write("Standard/x.gif", "source");
  this->Write("Standard/target.gif", "target");
  this->Write("Standard/readonly.gif", "read-only");
  this->MakeReadOnly("Standard/readonly.gif");
  this->Write("blocker", "a file where a folder should be");
  this->MakeFolder("Standard/folder.gif");
  System& s = this->system();
  // The calls are stored as functions and run in the loop below the table. A missing name in an
  // existing folder is FileNotFound and a missing folder is PathNotFound, except that reading from
  // a missing folder is FileNotFound. A folder given as the source, or to be deleted, measured or
  // read, counts as no file; given as the target of a copy or replacement, it is PermissionDenied.
  const struct {
    const char* name;
    std::function<void()> call;
    ErrorCode code;
  } cases[] = {
      {"copy of a missing source",
       [&] { s.CopyFile("C:\\Standard\\none.gif", "C:\\Standard\\target.gif"); },
       ErrorCode::FileNotFound},
      {"copy from a missing folder",
       [&] { s.CopyFile("C:\\None\\x.gif", "C:\\Standard\\target.gif"); }, ErrorCode::PathNotFound},
      {"copy of a folder",
       [&] { s.CopyFile("C:\\Standard\\folder.gif", "C:\\Standard\\target.gif"); },
       ErrorCode::FileNotFound},
      {"copy into a missing folder", [&] { s.CopyFile("C:\\Standard\\x.gif", "C:\\None\\x.gif"); },
       ErrorCode::PathNotFound},
      {"copy onto a read-only file",
       [&] { s.CopyFile("C:\\Standard\\x.gif", "C:\\Standard\\readonly.gif"); },
       ErrorCode::PermissionDenied},
      {"replace below a file", [&] { s.ReplaceFile("C:\\blocker\\x.txt", "x"); },
       ErrorCode::PathNotFound},
      {"replace in a missing folder", [&] { s.ReplaceFile("C:\\None\\x.txt", "x"); },
       ErrorCode::PathNotFound},
      {"replace a read-only file", [&] { s.ReplaceFile("C:\\Standard\\readonly.gif", "x"); },
       ErrorCode::PermissionDenied},
      {"replace a folder", [&] { s.ReplaceFile("C:\\Standard\\folder.gif", "x"); },
       ErrorCode::PermissionDenied},
      {"copy onto a folder",
       [&] { s.CopyFile("C:\\Standard\\x.gif", "C:\\Standard\\folder.gif"); },
       ErrorCode::PermissionDenied},
      {"delete a missing file", [&] { s.DeleteFile("C:\\Standard\\none.gif"); },
       ErrorCode::FileNotFound},
      {"delete in a missing folder", [&] { s.DeleteFile("C:\\None\\x.gif"); },
       ErrorCode::PathNotFound},
      {"delete a read-only file", [&] { s.DeleteFile("C:\\Standard\\readonly.gif"); },
       ErrorCode::PermissionDenied},
      {"delete a folder", [&] { s.DeleteFile("C:\\Standard\\folder.gif"); },
       ErrorCode::FileNotFound},
      {"length of a missing file", [&] { s.FileLength("C:\\Standard\\none.gif"); },
       ErrorCode::FileNotFound},
      {"length of a folder", [&] { s.FileLength("C:\\Standard\\folder.gif"); },
       ErrorCode::FileNotFound},
      {"read of a missing file", [&] { s.ReadFile("C:\\None\\x.gif"); }, ErrorCode::FileNotFound},
      {"read of a folder", [&] { s.ReadFile("C:\\Standard\\folder.gif"); },
       ErrorCode::FileNotFound},
      {"read from before the start", [&] { s.ReadFile("C:\\Standard\\x.gif", -1); },
       ErrorCode::InvalidProcedureCall},
  };
  for (const auto& c : cases) EXPECT_EQ(FailureOf(c.call), Code(c.code)) << c.name;
  // Three of the failing copies name this file as their target, so it would be empty or gone if
  // the target were opened before the source was checked.
  EXPECT_EQ(this->Read("Standard/target.gif"), "target");
  EXPECT_EQ(this->Read("Standard/readonly.gif"), "read-only");
  EXPECT_EQ(this->Read("blocker"), "a file where a folder should be");
  EXPECT_EQ(this->List("Standard"),
            (std::set<std::string>{"folder.gif", "readonly.gif", "target.gif", "x.gif"}));
  // Copying onto a folder must not fall back to placing the file inside it under its own name.
  EXPECT_TRUE(this->List("Standard/folder.gif").empty());
  // No failing call may have created the folder None or left a temporary file at the root.
  EXPECT_EQ(this->List(), (std::set<std::string>{"Standard", "blocker"}));
}

// --- Clock.

TYPED_TEST(SystemContract, NowIsTheLocalClockToTheSecond) {
  // The system's reading is bracketed by two readings of the C library, so the test needs no
  // tolerance and holds however long the call takes.
  const std::time_t before = std::time(nullptr);
  const LocalDateTime now = this->system().Now();
  const std::time_t after = std::time(nullptr);
  std::tm local{};
  // When clocks are set back, one local hour occurs twice. Taking the daylight flag from the first
  // reading tells mktime which of the two is meant; without it the result could be an hour off.
  local.tm_isdst = std::localtime(&before)->tm_isdst;
  // The C structure counts years from 1900 and months from 0, while LocalDateTime holds the full
  // year and months from 1.
  local.tm_year = now.year - 1900;
  local.tm_mon = now.month - 1;
  local.tm_mday = now.day;
  local.tm_hour = now.hour;
  local.tm_min = now.minute;
  local.tm_sec = now.second;
  const std::time_t read = std::mktime(&local);
  // The clock's own reading, not a measure of time: it lies between two readings of the C
  // library's local clock.
  EXPECT_GE(read, before);
  EXPECT_LE(read, after);
  // The ranges need their own checks because mktime normalises its input: month 13 would be turned
  // into January of the next year and could still give a plausible time.
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
  EXPECT_GE(now.day, 1);
  EXPECT_LE(now.day, 31);
  EXPECT_LE(now.hour, 23);
  EXPECT_LE(now.minute, 59);
  // 60 is allowed because the C library's seconds leave room for a leap second.
  EXPECT_LE(now.second, 60);
}

}  // namespace
}  // namespace startscreen
