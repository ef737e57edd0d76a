#pragma once
// What `startscreen check` found: the start's message boxes and error reports (each missing
// entry once), the companion programs it would start, the files it touched, the diagnostics
// of the project's files, and the verdict that follows. Texts are UTF-8.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "companions/Companions.h"
#include "host/check/Diagnostics.h"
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
  std::string systemMessage;  // error report: what the system said
  uint64_t count = 1;
};

struct ProgramReport {
  enum class Status { Started, WouldStart, CannotStart, Skipped, Disabled, NotReached };
  const CompanionProgram* program = nullptr;  // none: a command of no program of the table
  std::string command;                        // the last command line, empty when never started
  int show = 0;
  uint64_t starts = 0, failures = 0;
  std::string openWindow;                     // the open window that kept it from starting
  std::vector<std::string> lookedUp;          // the window titles looked up for it
  Status status = Status::Disabled;
};

struct FileReport {
  FileChange::Kind kind;
  std::string path;  // as a person names it
};

struct CheckReport {
  static constexpr int kVersion = 1;

  std::string project;
  bool programsRun = false;   // --run-programs: programs were really started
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

  // Why check fails, one reason a line; empty when it passes.
  std::vector<std::string> Failures() const;
  int ExitStatus() const { return Failures().empty() ? 0 : 1; }
};

}  // namespace startscreen::host
