// The tools around a project: `keys` lists what the start's own INI routines read and write,
// docs/project-files.md is its output, and `init` makes a project that a check passes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "companions/Companions.h"
#include "config/IniLines.h"
#include "config/KeyFacts.h"
#include "host/lint/ProjectDiagnostics.h"
#include "host/init/InitProject.h"
#include "host/keys/KeyRows.h"
#include "host/keys/KeyTable.h"
#include "host/keys/KeysDocument.h"
#include "host/scratch/Scratch.h"
#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;
using namespace startscreen::host;
using startscreen::testing::RunProgram;
using startscreen::testing::SlurpFile;

// What the starts touch, observed once for the whole suite.
const ProjectKeys& Collected() {
  // Built by the first test that asks and kept for the rest of the run. Every caller gets the same
  // object, so pointers to its rows stay valid and may be compared by address between tests and
  // helpers.
  static const ProjectKeys files = ObserveProjectKeys();
  return files;
}

// Compares the names letter for letter, placeholders such as "Machine<n>" included, unlike
// FindEntryRow, which ignores case and fits real numbers into the placeholders. An entry both read
// and written has a row for each, and `write` picks which one is returned. Null when no row fits.
const EntryRow* Row(const std::string& file, const std::string& section, const std::string& key, bool write = false) {
  for (const EntryRow& r : Collected().entries)
    if (r.file == file && r.section == section && r.key == key && r.write == write) return &r;
  return nullptr;
}

TEST(ProjectKeys, EachEntryIsListedWithItsReaderCallerDefaultAndMessageBox) {
  // The first three fields find the row, the others are what it must hold. `numbers` gives the
  // ranges of the placeholders, "n 1-5, i 1-16" for instance, and is empty for a name without any.
  struct Case {
    const char* file; const char* section; const char* key;
    const char* type; const char* missing; bool messageBox; const char* reader; const char* caller; const char* numbers;
  };
  // The type is spelled out at the elements because a range-for cannot deduce it from bare braces.
  for (const Case& c : {
           Case{"Parameter\\Program.ini", "Project", "Resolution", "integer", "-1", true, "LoadIniInteger", "UserControl_Initialize", ""},
           Case{"C:\\KelmarPresets.ini", "Project", "VoiceMessageOnOff", "boolean", "false", true, "LoadIniBoolean", "UserControl_Show", ""},
           Case{"Parameter\\Program.ini", "Project", "NumberOfMachines", "integer", "-1", true, "InputIniInteger", "UserControl_Show", ""},
           Case{"Parameter\\Program.ini", "Project", "Supplier", "text", "", false, "InputIniString", "UserControl_Show", ""},
           Case{"Parameter\\Program.ini", "Machine<n>", "ManometerVakuum<i>", "boolean", "false", false, "InputIniBoolean", "UserControl_Show", "n 1-5, i 1-16"},
           Case{"Parameter\\Program.ini", "Password<n>", "Key<i>", "boolean", "false", true, "InputIniBoolean", "UserControl_Show", "n 1-5, i 1-3"},
           Case{"C:\\ServicePacks\\InstallSP.ini", "ServicePack", "SPIndex", "text", "", false, "LoadIniString", "UserControl_Initialize", ""},
       }) {
    SCOPED_TRACE(c.key);
    const EntryRow* r = Row(c.file, c.section, c.key);
    // Stops the test here, since the checks below go through the pointer.
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->type, c.type);
    EXPECT_EQ(r->missing, c.missing);
    EXPECT_EQ(r->messageBox, c.messageBox);
    EXPECT_EQ(r->reader, c.reader);
    // Compares the whole list, so a second caller of the same entry fails as well as a wrong one.
    EXPECT_EQ(r->callers, std::vector<std::string>{c.caller});
    EXPECT_EQ(r->numbers, c.numbers);
  }
  // Entries are listed once each, however many starts and machines read them.
  EXPECT_EQ(Row("Parameter\\Program.ini", "Machine1", "MachineName"), nullptr);
}

TEST(ProjectKeys, WritesOtherFilesAndEnvironmentAreListed) {
  // The last argument asks for the row of the write; without it the search would look at reads and
  // miss this one.
  ASSERT_NE(Row("Parameter\\Program.ini", "Project", "BrekkaSymAlt", true), nullptr);
  EXPECT_EQ(Row("Parameter\\Program.ini", "Project", "BrekkaSymAlt", true)->reader, "OutputIni");
  ASSERT_NE(Row("Parameter\\Info.ini", "General", "StartTime", true), nullptr);
  // Finds a file row by its exact name, as Row does for entries, and returns null when there is
  // none.
  auto file = [](const std::string& name) -> const FileRow* {
    for (const FileRow& f : Collected().files)
      if (f.file == name) return &f;
    return nullptr;
  };
  ASSERT_NE(file("Pics.Log"), nullptr);
  EXPECT_EQ(file("Pics.Log")->routines, std::vector<std::string>{"BilderLogKontrolle"});
  ASSERT_NE(file("Program\\LineDisplay\\DXHHost.exe"), nullptr);
  EXPECT_EQ(file("Program\\LineDisplay\\DXHHost.exe")->uses, std::vector<std::string>{"started"});
  // A picture whose name depends on the screen width is listed under its placeholder, not once for
  // each resolution.
  ASSERT_NE(file("Standard\\F_Exit_<resolution>.gif"), nullptr);
  ASSERT_EQ(Collected().environment.size(), 2u);
}

TEST(ProjectKeys, NamesMatchAsTheStartMatchesThem) {
  const ProjectKeys& files = Collected();
  // "MACHINE3" fits "Machine<n>" with n = 3, inside 1-5, and "manometervakuum12" fits
  // "ManometerVakuum<i>" with i = 12, inside 1-16. Case plays no part in either.
  EXPECT_NE(FindEntryRow(files, "Parameter\\Program.ini", "MACHINE3", "manometervakuum12"), nullptr);
  EXPECT_NE(FindEntryRow(files, "parameter\\program.ini", "Project", "numberofmachines"), nullptr);
  // One letter short of NumberOfMachines: the beginning of a name is no match.
  EXPECT_EQ(FindEntryRow(files, "Parameter\\Program.ini", "Project", "NumberOfMachine"), nullptr);
  // "Machine<n>" needs its number, so the bare word finds nothing.
  EXPECT_EQ(FindEntryRow(files, "Parameter\\Program.ini", "Machine", "MachineName"), nullptr);
  // The key exists in Program.ini, but the file is part of the match.
  EXPECT_EQ(FindEntryRow(files, "C:\\KelmarPresets.ini", "Project", "NumberOfMachines"), nullptr);
}

// The reference explains each entry a start touches, and names none that it does not: an
// entry the core starts to read, or stops reading, fails here until the reference follows.
TEST(ProjectKeys, TheKeyReferenceExplainsExactlyTheEntriesTheStartTouches) {
  using startscreen::KeyFacts;
  using startscreen::ValueKind;
  // The reference is checked in both directions. The first loop looks up each observed row and
  // gathers the facts it hits; the second goes through the reference and expects each of its facts
  // in this set. A read row and a write row that share the same facts count once.
  std::set<const KeyFacts*> seen;
  for (const EntryRow& row : Collected().entries) {
    SCOPED_TRACE(row.file + " [" + row.section + "] " + row.key);
    const KeyFacts* facts = startscreen::FindKeyFacts(row.file, row.section, row.key);
    // An unknown entry ends the test at once, so the second loop does not run and its messages do
    // not appear until the first loop passes.
    ASSERT_NE(facts, nullptr) << "the key reference does not know it";
    seen.insert(facts);
    // Any kind other than Boolean and Text is expected as "integer", so a kind added to ValueKind
    // would land there until this line names it.
    const std::string kind = facts->kind == ValueKind::Boolean ? "boolean" : facts->kind == ValueKind::Text ? "text" : "integer";
    // For a write the reference has to say that the start writes the entry; the type is compared
    // for reads alone.
    if (row.write) {
      EXPECT_TRUE(facts->writtenByStart);
    } else {
      EXPECT_EQ(row.type, kind);
    }
  }
  // The set holds addresses, so this works as long as KeyReference gives the same objects that
  // FindKeyFacts returns, not copies of them.
  for (const KeyFacts* facts : startscreen::KeyReference())
    EXPECT_EQ(seen.count(facts), 1u) << facts->file << " [" << facts->section << "] " << facts->key
                                     << " is in the key reference, but no start touches it";
}

// The start with every option on reaches every companion program: an enabling switch missing
// from the project options leaves its program out of the list.
TEST(ProjectKeys, EveryCompanionProgramIsStartedWithEveryOptionOn) {
  for (const startscreen::CompanionProgram* program : startscreen::kCompanionPrograms) {
    std::string path = StandInPath(*program);
    // StandInPath gives slashes where the observed rows have backslashes, as in
    // Program\LineDisplay\DXHHost.exe. Without this step no path with a folder in it would be
    // found.
    std::replace(path.begin(), path.end(), '/', '\\');
    // A row counts when "started" is its one and only use. A program that is also listed with some
    // other use would not pass.
    bool started = false;
    for (const FileRow& f : Collected().files)
      started = started || (f.file == path && f.uses == std::vector<std::string>{"started"});
    EXPECT_TRUE(started) << program->name << " (" << path << ") is not started";
  }
}

// The program carries the table the starts give: the rows it was built with are the starts'
// rows, and it reads them back with every entry's reference.
TEST(ProjectKeys, TheProgramCarriesWhatTheStartsTouch) {
  const std::string stored = SlurpFile(fs::path(STARTSCREEN_SOURCE_DIR) / "host" / "keys" / "KeyRows.cpp");
  // Compared inside EXPECT_TRUE so that a stale file prints the hint below rather than both texts
  // in full.
  EXPECT_TRUE(stored == KeyRowsSource(Collected()))
      << "host/keys/KeyRows.cpp is stale: run scripts/update-docs.sh and commit the result";
  const ProjectKeys& carried = ProjectKeyTable();
  // The check above reads the source file on disk; this one takes the table compiled into the
  // test. Turning both sets of rows into source text compares all that the text holds in one go.
  EXPECT_EQ(KeyRowsSource(carried), KeyRowsSource(Collected()));
  for (const EntryRow& row : carried.entries)
    EXPECT_EQ(row.facts, startscreen::FindKeyFacts(row.file, row.section, row.key)) << row.section << " " << row.key;
}

TEST(ProjectKeys, TheDocumentIsTheProgramsOutput) {
  const std::string stored = SlurpFile(fs::path(STARTSCREEN_SOURCE_DIR) / "docs" / "project-files.md");
  EXPECT_TRUE(stored == ProjectKeysMarkdown(Collected()))
      << "docs/project-files.md is stale: run scripts/update-docs.sh and commit the result";
}

TEST(ProjectKeys, KeysCommandWritesMarkdownOrJsonAndRefusesOtherFormats) {
  ScratchFolder scratch("startscreen-keys-test-");
  const auto json = RunProgram(STARTSCREEN_BINARY, {"keys", "--format", "json"}, scratch.path());
  EXPECT_EQ(json.status, 0) << json.err;
  // rfind from position 0 can match at the very start alone, so this tests for a prefix.
  EXPECT_EQ(json.out.rfind("{\"version\":1,\"entries\":[", 0), 0u);
  EXPECT_EQ(json.out, ProjectKeysJson(Collected()).Dump() + "\n");
  // Without --format the command writes Markdown.
  const auto md = RunProgram(STARTSCREEN_BINARY, {"keys"}, scratch.path());
  EXPECT_EQ(md.out, ProjectKeysMarkdown(Collected()));
  EXPECT_EQ(RunProgram(STARTSCREEN_BINARY, {"keys", "--format", "xml"}, scratch.path()).status, 2);
}

// --- init

TEST(InitProject, ANewProjectHoldsEveryEntryTheStartReads) {
  // Five is the upper end of n in the observed rows, so a project of this size has an entry for
  // all the numbered sections.
  InitSettings five;
  five.machines = 5;
  const std::vector<ProjectEntry> program = ProgramEntries(five);
  const std::vector<ProjectEntry> presets = PresetEntries();
  const ProjectKeys& files = Collected();
  for (const EntryRow& row : files.entries) {
    if (row.write || (row.file != "Parameter\\Program.ini" && row.file != "C:\\KelmarPresets.ini")) continue;
    const auto& entries = row.file == "C:\\KelmarPresets.ini" ? presets : program;
    bool found = false;
    // The search runs backwards: the concrete entry, say one in [Machine3], is looked up among the
    // observed rows and must lead to this very row. The addresses can be compared because `row` is
    // a reference into the same `files` that FindEntryRow searches.
    for (const ProjectEntry& e : entries)
      found = found || FindEntryRow(files, row.file, e.section, e.key) == &row;
    EXPECT_TRUE(found) << row.file << " [" << row.section << "] " << row.key << " is not in a new project";
  }
}

// The comments that explain each entry are lines the start's document keeps as comments: the
// file holds exactly the sections and entries of the project, nothing read from a comment.
TEST(InitProject, TheCommentedProgramIniHoldsExactlyTheProjectsEntries) {
  ScratchFolder scratch("startscreen-init-test-");
  InitSettings five;
  five.machines = 5;
  const fs::path project = fs::path(scratch.path()) / "p";
  InitProject(project.string(), five);
  const std::string text = SlurpFile(project / "Parameter" / "Program.ini");
  std::vector<std::string> read, meant;

  // Lives outside the callback because an entry line does not carry its section: it belongs to the
  // last header seen before it.
  std::string section;
  startscreen::ReadIniLines(text, [&](const startscreen::IniLine& line) {
    if (line.kind == startscreen::IniLineKind::Section) section = std::string(line.name);
    if (line.kind == startscreen::IniLineKind::Entry) read.push_back(section + "/" + std::string(line.name));
    // A comment that lost its semicolon, or a damaged header, would show up as one of these two
    // kinds.
    EXPECT_TRUE(line.kind != startscreen::IniLineKind::Other && line.kind != startscreen::IniLineKind::BrokenHeader)
        << line.number << ": " << line.text;
    return true;
  });
  for (const ProjectEntry& e : ProgramEntries(five)) meant.push_back(e.section + "/" + e.key);
  // Both lists are vectors, so the order of the entries and any duplicates count, not just which
  // names occur.
  EXPECT_EQ(read, meant);
  EXPECT_NE(text.find("\r\n; The number of machines of the line"), std::string::npos);
  // Ties the explanation to its entry: the last comment line has to stand directly above the key.
  EXPECT_NE(text.find("Values: 1 to 5.\r\nNumberOfMachines=5\r\n"), std::string::npos) << text;
}

// The start reads a new project with its comments exactly as without them.
TEST(InitProject, TheCommentsChangeNothingTheStartReads) {
  ScratchFolder scratch("startscreen-init-test-");
  const fs::path commented = fs::path(scratch.path()) / "commented", bare = fs::path(scratch.path()) / "bare";
  InitSettings three;
  three.machines = 3;
  InitProject(commented.string(), three);
  // Copied rather than made by a second InitProject, because each new project gets random
  // passwords and the two would then differ in more than their comments.
  fs::copy(commented, bare, fs::copy_options::recursive);
  // getline cuts at the LF and leaves the CR on the line, so adding "\n" below gives back the CR
  // LF. Lines that begin with a semicolon are dropped.
  std::istringstream lines(SlurpFile(commented / "Parameter" / "Program.ini"));
  std::string withoutComments;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(";", 0) != 0) withoutComments += line + "\n";
  fs::permissions(bare / "Parameter" / "Program.ini", fs::perms::owner_write, fs::perm_options::add);
  // The unnamed stream is closed at the end of this statement, so the file is complete before the
  // program below reads it. Binary mode keeps the CR LF as it is.
  std::ofstream(bare / "Parameter" / "Program.ini", std::ios::binary | std::ios::trunc) << withoutComments;
  std::string vars[2];
  for (int i = 0; i < 2; ++i) {
    const fs::path project = i == 0 ? commented : bare;
    const fs::path file = fs::path(scratch.path()) / ("vars" + std::to_string(i) + ".json");
    // Both runs get the same fixed time, so that values taken from the clock cannot differ between
    // them.
    const auto r = RunProgram(STARTSCREEN_BINARY, {"run", project.string(), "--now", "2010-03-07 09:05:03", "--vars",
                                                   file.string(), "--show-secrets"},
                              scratch.path());
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    vars[i] = SlurpFile(file);
  }
  // Two empty dumps would be equal too, and the comparison below would prove nothing.
  EXPECT_FALSE(vars[0].empty());
  EXPECT_EQ(vars[0], vars[1]);
}

TEST(InitProject, CheckOfANewProjectFindsNothing) {
  ScratchFolder scratch("startscreen-init-test-");
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, std::vector<std::string>{"--machines", "5", "--resolution", "800"}}) {
    // The number of options, 0 or 4, gives each round a folder of its own; init refuses one that
    // is already filled.
    const fs::path project = fs::path(scratch.path()) / ("project" + std::to_string(options.size()));
    std::vector<std::string> args{"init", project.string()};
    args.insert(args.end(), options.begin(), options.end());
    const auto init = RunProgram(STARTSCREEN_BINARY, args, scratch.path());
    ASSERT_EQ(init.status, 0) << init.err;
    const auto check = RunProgram(STARTSCREEN_BINARY, {"check", project.string()}, scratch.path());
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    EXPECT_NE(check.out.find("0 message boxes, 0 error reports"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("hand-over to picture 2101"), std::string::npos) << check.out;
    // Drive C is mapped to the project's own drive-c folder, where the presets file of the new
    // project lies.
    EXPECT_TRUE(FindProjectDiagnostics({project.string(), {{'C', (project / "drive-c").string()}}, {}}, Collected()).empty());
    EXPECT_TRUE(fs::exists(project / "StartScreen" / "StartScreen_Logo.bmp"));
    EXPECT_TRUE(fs::exists(project / "drive-c" / "KelmarPresets.ini"));
    for (const startscreen::CompanionProgram* program : startscreen::kCompanionPrograms) {
      const auto perms = fs::status(project / StandInPath(*program)).permissions();
      EXPECT_NE(perms & fs::perms::owner_exec, fs::perms::none) << program->name;
    }
  }
}

TEST(InitProject, PasswordsAreRandomAndTheFileIsTheOwnersOnly) {
  ScratchFolder scratch("startscreen-init-test-");
  const fs::path a = fs::path(scratch.path()) / "a", b = fs::path(scratch.path()) / "b";
  InitProject(a.string(), {});
  InitProject(b.string(), {});
  const std::string first = SlurpFile(a / "Parameter" / "Program.ini");
  EXPECT_NE(first, SlurpFile(b / "Parameter" / "Program.ini"));
  const size_t password5 = first.find("\r\n[Password5]\r\n");
  ASSERT_NE(password5, std::string::npos);
  // Searching from the header of the fifth section keeps a Word= of an earlier password from
  // passing for this one.
  EXPECT_NE(first.find("\r\nWord=", password5), std::string::npos);
  // A blank line with proper ends reads CR LF CR LF, so two LFs in a row betray one without its
  // CR.
  EXPECT_EQ(first.find("\n\n"), std::string::npos) << "every line ends in CR LF";
  struct stat st {};
  ASSERT_EQ(stat((a / "Parameter" / "Program.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(InitProject, RefusesAFolderInUseAndBadSettings) {
  ScratchFolder scratch("startscreen-init-test-");
  const fs::path used = fs::path(scratch.path()) / "used";
  // A single empty subfolder is enough for the target to count as in use.
  fs::create_directories(used / "Parameter");
  const auto r = RunProgram(STARTSCREEN_BINARY, {"init", used.string()}, scratch.path());
  // Status 1 stands for a command that was understood but could not be done; the malformed calls
  // below give 2.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("is not an empty folder"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(used / "Parameter" / "Program.ini"));
  // One more than the five machines a project can have.
  EXPECT_EQ(RunProgram(STARTSCREEN_BINARY, {"init", (fs::path(scratch.path()) / "n").string(), "--machines", "6"},
                       scratch.path()).status, 2);
  EXPECT_EQ(RunProgram(STARTSCREEN_BINARY, {"init"}, scratch.path()).status, 2);
  EXPECT_EQ(RunProgram(STARTSCREEN_BINARY, {"init", "x", "--machines"}, scratch.path()).status, 2);
}

}  // namespace

// --- The README's set-up

namespace {

TEST(Readme, TheSetUpNamesEveryPackageTheInstallScriptInstalls) {
  const std::string script = SlurpFile(fs::path(STARTSCREEN_SOURCE_DIR) / "scripts" / "install-deps.sh");
  const std::string readme = SlurpFile(fs::path(STARTSCREEN_SOURCE_DIR) / "README.md");
  const size_t from = script.find("packages=(");
  ASSERT_NE(from, std::string::npos);
  // The 10 is the length of "packages=(". With that text at 100 and the bracket at 150, this takes
  // the 40 characters from 110 on. The list ends at the first closing bracket, so one inside a
  // comment in the list would cut it short.
  const std::string list = script.substr(from + 10, script.find(')', from) - from - 10);
  const size_t setUp = readme.find("apt-get install ");
  ASSERT_NE(setUp, std::string::npos);
  // The command runs up to the first blank line, or to the end of the text if there is none. The
  // added space lets the last package be found between two spaces like the others.
  std::string command = readme.substr(setUp, readme.find("\n\n", setUp) - setUp) + " ";
  // Line continuations become spaces, so that a package at the start or end of a line is still
  // surrounded by them. Searching with both spaces keeps a name from matching inside a longer one.
  for (char& c : command)
    if (c == '\\' || c == '\n') c = ' ';
  std::istringstream packages(list);
  int count = 0;
  for (std::string package; packages >> package; ++count)
    EXPECT_NE(command.find(" " + package + " "), std::string::npos) << package << " is not in the README's set-up";
  // An empty list would pass the loop without a single check; this makes sure that the packages
  // were really found.
  EXPECT_GT(count, 10);
}

}  // namespace
