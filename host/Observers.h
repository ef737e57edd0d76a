#pragma once
// What a start did, gathered from its trace records as they come: counters and short lists
// for a person, never the records themselves, so a start of any size is summarized in little
// memory. Texts are UTF-8, as the trace carries them.
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "host/EmbeddedHost.h"

namespace startscreen::host {

// What a message box tells about its cause: the routine that raised it and, where the text
// names an entry, its file, section and key.
struct MessageCause {
  std::string routine;  // empty when the text does not show it
  std::string file, section, key;
  std::string picture;  // the picture that could not be loaded
};

// Reads the cause from a message box's text; `tooSmallText` is the language table's
// "standard.15001" text that opens the message of a screen that is too small.
MessageCause ReadMessageCause(const std::string& text, const std::string& tooSmallText);

// The procedure of an error report: the text after its last "###".
std::string ReportProcedure(const std::string& report);

// Replaces each scratch folder prefix in a text by the original folder, so that a person
// reads the paths of their own project.
class PathTranslator {
 public:
  void Add(std::string from, std::string to);
  std::string operator()(const std::string& text) const;

 private:
  std::vector<std::pair<std::string, std::string>> pairs_;
};

// The counters and short lists of one start.
class StartSummary final : public TraceObserver {
 public:
  struct Program {
    std::string command;
    int show = 0;
    bool ok = false;
  };
  struct Problem {
    bool messageBox = false;
    std::string text;     // the message, or the error report's description
    std::string during;   // the handler that was running
    int64_t number = 0;   // error reports
    std::string source, procedure;
  };

  void OnRecord(const Json& record) override;

  // The lists keep their first entries only; the counters count everything.
  static constexpr size_t kListed = 40;

  bool initialized = false, resolutionOk = false, displayTooSmall = false;
  std::string resolutionText, moduleName, tempFolder;
  double scaleX = 0, scaleY = 0;
  int machineCount = 0, showRetries = 0;
  bool startDone = false;
  int shows = 0;
  uint64_t writes = 0, refusedWrites = 0, alarmWrites = 0, reads = 0;
  std::vector<std::string> machineNames;  // machines 1 to 5 as written
  std::string supplier, language;
  std::vector<Program> programs;
  uint64_t programCount = 0, programFailures = 0;
  std::vector<std::string> copied;  // targets put in place
  uint64_t copies = 0, copiesFailed = 0, deletes = 0, deletesFailed = 0;
  bool errorWindowFileRemoved = false;  // ErrorWin.dat, not a temporary picture copy
  uint64_t pictureLoads = 0, pictureFailures = 0;
  uint64_t messageBoxes = 0, errorReports = 0;
  std::vector<Problem> problems;
  int64_t pausedMs = 0;
  std::optional<int64_t> handOverMs;
  std::string currentHandler;

 private:
  void NoteProblem(Problem p);
};

// Writes each message box and error report as it comes, numbered, with its routine or
// procedure and the entry it names; a run of identical ones is written once with its count.
class ProblemWriter final : public TraceObserver {
 public:
  ProblemWriter(std::ostream& out, std::string tooSmallText, PathTranslator translate)
      : out_(out), tooSmallText_(std::move(tooSmallText)), translate_(std::move(translate)) {}
  void OnRecord(const Json& record) override;
  // Ends the last run of repeats.
  void Finish();
  uint64_t messageBoxes() const { return messageBoxes_; }
  uint64_t errorReports() const { return errorReports_; }

 private:
  void FlushRepeats();

  std::ostream& out_;
  std::string tooSmallText_;
  PathTranslator translate_;
  std::string handler_;
  std::string lastKey_;
  uint64_t repeats_ = 0;
  uint64_t number_ = 0;
  uint64_t messageBoxes_ = 0, errorReports_ = 0;
};

}  // namespace startscreen::host
