#pragma once
// What `startscreen check` found: the start's message boxes and error reports (each missing
// entry once), the companion programs it would start, the files it touched, the diagnostics
// of the project's files, and the verdict that follows. Texts are UTF-8.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "companions/Companions.h"
#include "host/lint/Diagnostic.h"
#include "hosting/Json.h"
#include "host/scratch/Snapshot.h"

namespace startscreen::host {

// An entry of a configuration file that the start asked for and did not find.
struct MissingEntry {
  std::string file, section, key;   // the file as a person names it
  std::string reader;               // the routine that reads it and raised the message box
  std::vector<std::string> during;  // the handlers in which it was asked, in order
  // From the start's own table of the keys it reads (startscreen keys), where the entry is in
  // it: the type, the value the reader takes when it is missing, the procedures that ask.
  std::string type;
  std::optional<std::string> valueTaken;
  std::vector<std::string> askedBy;
  uint64_t messageBoxes = 0;
  // The variable the start wrote right after the message box, with the value it took.
  std::string writtenName;
  std::optional<Json> writtenValue;
};

// A message box that names no entry, or an error report; identical ones are counted.
struct Problem {
  bool messageBox = false;
  std::string during;     // the handler that was running
  std::string routine;    // message box: the routine that raised it, empty when unknown
  std::string text;       // message box: its text; error report: the description
  std::string picture;    // a picture that could not be loaded
  int64_t number = 0;     // error report
  std::string source, procedure;
  std::string path;           // error report: the file the failure names, as a person names it
  std::string file;           // the same relative to the project with "/" (see FileReport)
  std::string pictureFile;    // the picture relative to the project with "/"
  std::string systemMessage;  // error report: what the system said
  uint64_t count = 1;
};

// A switch that enables a companion program, as Program.ini holds it when the start reads it.
struct SwitchState {
  std::string key;                   // as the reference spells it
  std::optional<std::string> value;  // as written (UTF-8); none when the entry is missing
  int line = 0;                      // of Program.ini, 0 when missing
  bool on = false;                   // what the start makes of it
};

struct ProgramReport {
  enum class Status { Started, WouldStart, CannotStart, Skipped, Disabled, NotReached };
  const CompanionProgram* program = nullptr;  // none: a command of no program of the table
  std::string command;                        // the last command line, empty when never started
  int show = 0;
  uint64_t starts = 0, failures = 0;
  std::string openWindow;                     // the open window that kept it from starting
  std::vector<std::string> lookedUp;          // the window titles looked up for it
  // The switches that enable it, or the picture option and the choice last put in place whose
  // difference starts it, as Program.ini holds them.
  std::vector<SwitchState> switches;
  Status status = Status::Disabled;
};

struct FileReport {
  FileChange::Kind kind;
  std::string path;  // as a person names it: "Parameter/Info.ini", a drive's file as "C:\Temp\..."
  std::string file;  // relative to the project with "/" ("drive-c/Temp/..."), or the whole path with "/"
};

// True when a person's name of a file is that of a drive's file, "C:\...".
inline bool OnDrive(const std::string& shown) { return shown.size() > 2 && shown[1] == ':' && shown[2] == '\\'; }

// A file of the project or a drive that the start read, as the record of what was checked.
struct FileRead {
  std::string file;  // relative to the project with "/"
  uint64_t bytes = 0;
  std::string sha256;
};

// A file the start changed, before and after, for the report page to show the change.
struct ChangedFile {
  std::string file;  // as a person names it
  std::string before, after;
};

// A process variable as the start left it; a run of variables with numbered names and one
// value ("..._fehler_01>" to "..._fehler_32>") is one row.
struct TransferredValue {
  std::string name;      // the first, UTF-8
  std::string lastName;  // the last of the run; empty for one variable
  size_t count = 1;
  Json value;
};

struct CheckReport {
  static constexpr int kVersion = 2;

  std::string programVersion;  // "startscreen 2.0"
  std::string checkedAt;       // the clock at the start, "YYYY-MM-DD HH:MM:SS"
  std::string project;
  bool programsRun = false;   // --run-programs: programs were really started
  bool strict = false;        // --strict: every diagnostic fails the check
  bool startRan = false;      // the start sequence ran at least once
  std::vector<MissingEntry> missing;
  std::vector<Problem> problems;
  uint64_t messageBoxes = 0, errorReports = 0;
  int retries = 0;            // the start was retried that many times
  uint64_t retryMessages = 0; // message boxes of the numbered retries
  std::vector<ProgramReport> programs;
  std::vector<FileReport> files;
  std::vector<std::string> variantsNotPlaced;  // copy targets that could not be written, as a person names them
  std::vector<Diagnostic> diagnostics;
  std::optional<int64_t> handOverMs;
  std::vector<FileRead> filesRead;                // sorted by file
  std::vector<std::string> variantsNotPresent;    // the picture variants the start found missing, relative with "/"
  // For the report page only: the changes of the files it changed, the values it left.
  std::vector<ChangedFile> changes;
  std::vector<TransferredValue> values;

  // Why check fails, one reason a line; empty when it passes.
  std::vector<std::string> Failures() const;
  int ExitStatus() const { return Failures().empty() ? 0 : 1; }
};

}  // namespace startscreen::host
