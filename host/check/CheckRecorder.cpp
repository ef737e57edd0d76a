/*
 * Condenses the trace of a running start into the report, one record at a time. OnRecord passes
 * each record to the method for its event, while OnWrite sees the variable writes in between.
 * Three things carry over from record to record: the handler now running, the file of the last
 * failed effect, and the missing entry still waiting for its value. Missing entries and problems
 * lie in vectors of the report, with maps from a key to the index, so a repeated key raises a
 * count. Finish belongs after the last record, because it draws each program's status from the
 * totals.
 */
#include "host/check/CheckRecorder.h"

#include <algorithm>

#include "host/summary/MessageCause.h"
#include "runtime/Cp1252.h"

namespace startscreen::host {

namespace {

bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void AddOnce(std::vector<std::string>& list, const std::string& item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// The file of an effect that failed: the program of a start, the target of a copy, the file of
// a deletion or a picture load; empty for anything else.
std::string FailedPath(const Json& r) {
  // A record without "ok" reports no effect that could fail, so it names no file.
  if (!r.Has("ok") || r.Get("ok").AsBool()) return "";
  const std::string& event = r.Get("event").AsString();
  if (event == "process_start") {
    // The program is the quoted first part of the command line, or all of it up to a blank.
    const std::string& command = r.Get("command").AsString();
    const size_t start = command.find_first_not_of(" \t");
    if (start == std::string::npos) return "";
    // "C:\A B\P.EXE" /X in quotes gives C:\A B\P.EXE. Without a closing quote the length becomes
    // huge and substr cuts it to the rest of the line.
    if (command[start] == '"') return command.substr(start + 1, command.find('"', start + 1) - start - 1);
    return command.substr(start, command.find_first_of(" \t", start) - start);
  }
  if (event == "file_copy") return r.Get("to").AsString();
  if (event == "file_delete" || event == "picture_load") return r.Get("path").AsString();
  return "";
}

// Names as Windows compares them: without regard to letter case.
std::string Folded(const std::string& utf8) { return Cp1252ToUtf8(UpperCase(Utf8ToCp1252(utf8))); }

}  // namespace

CheckRecorder::CheckRecorder(CheckReport& report, std::string tooSmallText, PathName translate, PathName name,
                             PathName relative, bool showSecrets)
    : report_(report),
      tooSmallText_(std::move(tooSmallText)),
      translate_(std::move(translate)),
      name_(std::move(name)),
      relative_(std::move(relative)),
      showSecrets_(showSecrets) {
  // Every known companion gets its row before the start begins, so one that is never started is
  // still reported, with its usual show state.
  for (const CompanionProgram* program : kCompanionPrograms) {
    ProgramReport p;
    p.program = program;
    p.show = program->showState;
    report_.programs.push_back(p);
  }
}

// The first write after a message box about a missing entry is taken as the value that entry
// received. Later boxes for the same entry do not replace it, but their write still ends the
// waiting.
void CheckRecorder::OnWrite(int64_t /*t*/, const WriteEvent& w) {
  if (!pending_) return;
  MissingEntry& entry = report_.missing[*pending_];
  if (!entry.writtenValue) {
    entry.writtenName = Cp1252ToUtf8(w.name);
    entry.writtenValue = TraceValue(w.name, w.value, showSecrets_);
  }
  pending_.reset();
}

bool CheckRecorder::Wants(std::string_view event) const {
  // These events can fall between a message box and its write. OnRecord returns on them before it
  // clears pending_, so the entry goes on waiting.
  return event != "read" && event != "yield" && event != "sleep" && event != "timer";
}

void CheckRecorder::OnRecord(const Json& r) {
  const std::string& event = r.Get("event").AsString();
  if (!Wants(event)) return;
  pending_.reset();
  // An effect that failed names the file its error report is about, when the report that
  // follows names none itself.
  const std::string failed = FailedPath(r);
  // Any other wanted record replaces the path, a successful one with an empty string, so an old
  // failure is not blamed for a later report. An error report leaves it, so a second report right
  // after the first can still use it.
  if (event != "error_report") failedPath_ = failed;
  if (event == "file_copy" && !failed.empty()) failedCopies_[Utf8ToCp1252(r.Get("to").AsString())] = r.Get("from").AsString();
  if (event == "event") {
    handler_ = r.Get("name").AsString();
  } else if (event == "message_box") {
    OnMessageBox(r.Get("text").AsString());
  } else if (event == "error_report") {
    OnErrorReport(r);
  } else if (event == "window_find") {
    OnWindowFind(r.Get("title").AsString(), r.Get("found").AsBool());
  } else if (event == "process_start") {
    OnProcessStart(r);
  } else if (event == "state") {
    const Json& fields = r.Get("fields");
    // Finish needs this to tell a program that was switched off from one the start never got to.
    if (handler_ == "UserControl_Show" && fields.Get("ResolutionOk").AsBool()) report_.startRan = true;
    // The counter comes with each state record, so the highest value is kept instead of a sum.
    report_.retries = std::max(report_.retries, static_cast<int>(fields.Get("ShowRetryCount").AsInt()));
  } else if (event == "show_picture") {
    // Only the first showing counts; a later one does not move the time.
    if (r.Get("number").AsInt() == 2101 && !report_.handOverMs) report_.handOverMs = r.Get("t").AsInt();
  }
}

void CheckRecorder::OnMessageBox(const std::string& text) {
  ++report_.messageBoxes;
  const MessageCause cause = ReadMessageCause(text, tooSmallText_);
  // A retry box counts in both totals but makes no entry and no problem.
  if (cause.retry) {
    ++report_.retryMessages;
    return;
  }
  if (!cause.key.empty()) {
    // Line breaks keep the parts apart: without them section "ab" with key "c" would equal section
    // "a" with key "bc".
    const std::string key = Folded(cause.file) + '\n' + Folded(cause.section) + '\n' + Folded(cause.key);
    // The size before the push is the index the new entry will get, so the push has to follow
    // before anything else is added. Indexes stay valid when the vector grows, where pointers
    // would not.
    auto [it, added] = missing_.try_emplace(key, report_.missing.size());
    if (added) {
      MissingEntry entry;
      // As the start names its files: relative to the project, with "\\".
      entry.file = name_(cause.file);
      std::replace(entry.file.begin(), entry.file.end(), '/', '\\');
      entry.section = cause.section;
      entry.key = cause.key;
      entry.reader = cause.routine;
      report_.missing.push_back(std::move(entry));
    }
    MissingEntry& entry = report_.missing[it->second];
    ++entry.messageBoxes;
    AddOnce(entry.during, handler_);
    pending_ = it->second;
    return;
  }
  // Identical boxes are counted; only the first is turned into names a person knows.
  const std::string key = "m" + handler_ + '\n' + text;
  // The leading "m" keeps boxes apart from error reports, whose keys begin with "e" in the same
  // map. The raw text is compared, so translation is needed only for a new row.
  if (const auto seen = problems_.find(key); seen != problems_.end()) {
    ++report_.problems[seen->second].count;
    return;
  }
  Problem p;
  p.messageBox = true;
  p.during = handler_;
  p.routine = cause.routine;
  p.text = translate_(text);
  if (!cause.picture.empty()) {
    p.picture = name_(cause.picture);
    p.pictureFile = relative_(cause.picture);
  }
  AddProblem(key, std::move(p));
}

void CheckRecorder::OnErrorReport(const Json& r) {
  ++report_.errorReports;
  Problem p;
  p.during = handler_;
  p.number = r.Get("number").AsInt();
  p.text = translate_(r.Get("description").AsString());
  p.source = translate_(r.Get("source").AsString());
  p.procedure = ReportProcedure(r.Get("report").AsString());
  // A path in the report itself wins. Otherwise a failed copy to X just before it makes X the file
  // of this report.
  const std::string path = r.Has("path") ? r.Get("path").AsString() : failedPath_;
  if (!path.empty()) {
    p.path = name_(path);
    p.file = relative_(path);
  }
  p.systemMessage = r.Get("system_message").AsString();
  AddProblem("e" + p.during + '\n' + p.procedure + '\n' + std::to_string(p.number) + '\n' + p.text + '\n' + p.source +
                 '\n' + p.path,
             std::move(p));
}

// For a known key only the count of the first row goes up, and the details of the new problem are
// dropped.
void CheckRecorder::AddProblem(const std::string& key, Problem problem) {
  auto [it, added] = problems_.try_emplace(key, report_.problems.size());
  if (added) report_.problems.push_back(std::move(problem));
  else ++report_.problems[it->second].count;
}

void CheckRecorder::OnWindowFind(const std::string& title, bool found) {
  for (ProgramReport& p : report_.programs) {
    if (!p.program) continue;
    // The line display's window stands for its client too: with it open, neither starts.
    const bool own = p.program->windowTitle && title == p.program->windowTitle;
    const bool forClient = p.program == &kLineDisplayClient && title == kLineDisplay.windowTitle;
    if (!own && !forClient) continue;
    AddOnce(p.lookedUp, title);
    // The first window found open is kept, even if another title is found later.
    if (found && p.openWindow.empty()) p.openWindow = title;
  }
}

void CheckRecorder::OnProcessStart(const Json& r) {
  const std::string& command = r.Get("command").AsString();
  ProgramReport* target = nullptr;
  // The folder in front varies, so only the end is compared: command P.EXE with arguments " /A"
  // matches a quoted C:\X\P.EXE followed by /A. If several rows match, the last one wins.
  for (ProgramReport& p : report_.programs)
    if (p.program && EndsWith(command, std::string(p.program->command) + "\"" + p.program->arguments)) target = &p;
  // An unknown program gets a row without a program, which the loop above never matches, so each
  // such start makes a row of its own. The pointer is taken after the row is added, since adding
  // can move the vector.
  if (!target) {
    report_.programs.emplace_back();
    target = &report_.programs.back();
  }
  // Command and show state are those of the latest start, while starts and failures add up.
  target->command = translate_(command);
  target->show = static_cast<int>(r.Get("show").AsInt());
  ++target->starts;
  if (!r.Get("ok").AsBool()) ++target->failures;
}

void CheckRecorder::Finish() {
  using Status = ProgramReport::Status;
  for (ProgramReport& p : report_.programs) {
    // The order decides: a start outranks an open window, and one failure in three starts is
    // enough for CannotStart. Without a start, an open window means Skipped, and only then does
    // startRan choose between Disabled and NotReached.
    if (p.starts) p.status = p.failures ? Status::CannotStart : report_.programsRun ? Status::Started : Status::WouldStart;
    else if (!p.openWindow.empty()) p.status = Status::Skipped;
    else p.status = report_.startRan ? Status::Disabled : Status::NotReached;
  }
}

}  // namespace startscreen::host
