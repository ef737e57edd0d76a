// Windows-form paths mapped to the files of this machine.
#include <gtest/gtest.h>

#include <string>

#include "posix/PosixSystem.h"
#include "runtime/Failure.h"
#include "support/PosixScratch.h"

namespace startscreen {
namespace {

using testing::ScratchFolder;

// Checks how PosixSystem turns Windows-form paths into real files below a scratch folder. Before
// each test the fixture writes a few files with mixed-case names and maps two drive letters onto
// subfolders, so a fresh tree and a fresh system back every test. The first tests compare the
// result of MapPath directly, and the later ones go through the file and profile calls to show
// that they resolve names the same way.
class PosixPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_.Write("c/KelmarPresets.ini", "[Project]\r\n");
    scratch_.Write("c/Temp/Halden/Standard/x.gif", "gif");
    scratch_.Write("proj/parameter/program.ini", "[Project]\r\n");
    scratch_.Write("c/\303\234bersicht.gif", "utf-8 name");  // "Übersicht.gif"
    system_.MapDrive('c', scratch_.Path("c"));
    // The other case of drive letter and a trailing slash are used on purpose: "D:\Software.txt"
    // must still give "d/Software.txt" with a single slash. The folder d is not written here, so
    // that name stays as given.
    system_.MapDrive('D', scratch_.Path("d") + "/");
  }

  // Declared before system_, so it is constructed first and destroyed last, outliving the system
  // whose drives point into it.
  ScratchFolder scratch_;
  PosixSystem system_;
};

struct PathCase {
  const char* input;     // "@" stands for the scratch folder
  const char* expected;  // below the scratch folder; nullptr: the path names nothing
};

// Replaces only the first "@": with root "/tmp/s", "@/proj/x" becomes "/tmp/s/proj/x". Text
// without one comes back unchanged.
std::string Expand(const std::string& text, const std::string& root) {
  const std::size_t at = text.find('@');
  return at == std::string::npos ? text : text.substr(0, at) + root + text.substr(at + 1);
}

TEST_F(PosixPaths, MapsDrivesSeparatorsAndLetterCase) {
  // Doubled separators collapse to one, while ".." is kept rather than resolved. In the octal
  // escapes, \334 is the single byte 0xDC, which becomes the two UTF-8 bytes \303\234; \374 is its
  // lower-case form.
  const PathCase cases[] = {
      {"C:\\KelmarPresets.ini", "c/KelmarPresets.ini"},
      {"c:\\KelmarPresets.ini", "c/KelmarPresets.ini"},
      {"C:/KelmarPresets.ini", "c/KelmarPresets.ini"},
      {"c:\\KELMARPRESETS.INI", "c/KelmarPresets.ini"},
      {"C:\\temp\\HALDEN\\standard\\X.GIF", "c/Temp/Halden/Standard/x.gif"},
      {"C:\\Temp\\\\Halden//Standard\\x.gif", "c/Temp/Halden/Standard/x.gif"},
      // The project folder of this machine followed by a name created on Windows in lower case.
      {"@/proj/Parameter\\Program.ini", "proj/parameter/program.ini"},
      // Names that do not exist stay as written, below the part that does.
      {"c:\\TEMP\\Neu\\Bild.gif", "c/Temp/Neu/Bild.gif"},
      {"C:\\Temp\\Halden\\Standard\\New.GIF", "c/Temp/Halden/Standard/New.GIF"},
      {"C:\\Temp\\", "c/Temp/"},
      {"C:", "c"},
      {"C:\\Temp\\..\\KelmarPresets.ini", "c/Temp/../KelmarPresets.ini"},
      {"D:\\Software.txt", "d/Software.txt"},
      // Windows-1252 names reach the UTF-8 names of this machine, in either letter case.
      {"C:\\\334bersicht.gif", "c/\303\234bersicht.gif"},
      {"C:\\\374BERSICHT.GIF", "c/\303\234bersicht.gif"},
      {"Q:\\KelmarPresets.ini", nullptr},
      {"q:\\", nullptr},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.input);
    // MapPath reports a path that names nothing as an empty string, so nullptr becomes "" here.
    const std::string expected = c.expected == nullptr ? "" : scratch_.Path(c.expected);
    EXPECT_EQ(system_.MapPath(Expand(c.input, scratch_.root())), expected);
  }
}

TEST_F(PosixPaths, PathsOfThisMachineAreFoundTheSameWay) {
  EXPECT_EQ(system_.MapPath(scratch_.Path("c/Temp")), scratch_.Path("c/Temp"));
  EXPECT_EQ(system_.MapPath(scratch_.Path("C/TEMP")), scratch_.Path("c/Temp"));
}

TEST_F(PosixPaths, EveryCallReachesTheSameFileWhateverTheLetterCase) {
  EXPECT_TRUE(system_.FileExists("c:\\kelmarpresets.ini"));
  EXPECT_EQ(system_.FileLength("C:\\TEMP\\HALDEN\\STANDARD\\X.GIF"), 3);
  system_.ReplaceFile("c:\\temp\\halden\\standard\\x.gif", "new");
  EXPECT_EQ(scratch_.Read("c/Temp/Halden/Standard/x.gif"), "new");
  // A single entry shows that the write replaced x.gif instead of adding a second file in the
  // other letter case.
  EXPECT_EQ(scratch_.List("c/Temp/Halden/Standard").size(), 1u);
}

TEST_F(PosixPaths, AWriteCreatesMissingNamesWithTheLettersAsWritten) {
  system_.ReplaceFile("C:\\TEMP\\NewName.TXT", "x");
  EXPECT_EQ(scratch_.Read("c/Temp/NewName.TXT"), "x");
}

TEST_F(PosixPaths, AnUnmappedDriveNamesNothing) {
  EXPECT_FALSE(system_.FileExists("Q:\\KelmarPresets.ini"));
  // The length 25 keeps the NUL and the ".txt" after it: 20 characters, the NUL, then 4 more.
  // Without it the string would end at the NUL and name an existing file.
  EXPECT_EQ(system_.MapPath(std::string("C:\\KelmarPresets.ini\0.txt", 25)), "");
  EXPECT_FALSE(system_.DirectoryListed("Q:\\"));
  EXPECT_EQ(system_.GetPrivateProfileInt("Project", "Key", -1, "Q:\\KelmarPresets.ini"), -1);
  EXPECT_FALSE(system_.WritePrivateProfileString("Project", "Key", "1", "Q:\\New.ini"));
  EXPECT_THROW(system_.ReplaceFile("Q:\\New.txt", "x"), RuntimeError);
  // The source exists, so the unmapped target alone must cause the error.
  EXPECT_THROW(system_.CopyFile("C:\\KelmarPresets.ini", "Q:\\Copy.ini"), RuntimeError);
  EXPECT_THROW(system_.ReadFile("Q:\\KelmarPresets.ini"), RuntimeError);
}

}  // namespace
}  // namespace startscreen
