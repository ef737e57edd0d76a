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

// Names as Windows compares them: without regard to letter case.
std::string Folded(const std::string& utf8) { return Cp1252ToUtf8(UpperCase(Utf8ToCp1252(utf8))); }

}  // namespace

CheckRecorder::CheckRecorder(CheckReport& report, std::string tooSmallText,
                             std::function<std::string(const std::string&)> translate,
                             std::function<std::string(const std::string&)> name)
    : report_(report), tooSmallText_(std::move(tooSmallText)), translate_(std::move(translate)), name_(std::move(name)) {
  for (const CompanionProgram* program : kCompanionPrograms) {
    ProgramReport p;
    p.program = program;
    p.show = program->showState;
    report_.programs.push_back(p);
  }
}

void CheckRecorder::OnRecord(const Json& r) {
  const std::string& event = r.Get("event").AsString();
  if (event == "write") {
    if (pending_) {
      MissingEntry& entry = report_.missing[*pending_];
      if (!entry.writtenValue) {
        entry.writtenName = r.Get("name").AsString();
        entry.writtenValue = r.Get("value");
      }
      pending_.reset();
    }
    return;
  }
  if (event == "read" || event == "yield" || event == "sleep" || event == "timer") return;
  pending_.reset();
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
    if (handler_ == "UserControl_Show" && fields.Get("ResolutionOk").AsBool()) report_.startRan = true;
    report_.retries = std::max(report_.retries, static_cast<int>(fields.Get("ShowRetryCount").AsInt()));
  } else if (event == "show_picture") {
    if (r.Get("number").AsInt() == 2101 && !report_.handOverMs) report_.handOverMs = r.Get("t").AsInt();
  }
}

void CheckRecorder::OnMessageBox(const std::string& text) {
  ++report_.messageBoxes;
  const MessageCause cause = ReadMessageCause(text, tooSmallText_);
  if (cause.retry) {
    ++report_.retryMessages;
    return;
  }
  if (!cause.key.empty()) {
    const std::string key = Folded(cause.file) + '\n' + Folded(cause.section) + '\n' + Folded(cause.key);
    auto [it, added] = missing_.try_emplace(key, report_.missing.size());
    if (added) {
      MissingEntry entry;
      entry.file = name_(cause.file);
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
  Problem p;
  p.messageBox = true;
  p.during = handler_;
  p.routine = cause.routine;
  p.text = translate_(text);
  if (!cause.picture.empty()) p.picture = name_(cause.picture);
  AddProblem("m" + p.during + '\n' + p.text, std::move(p));
}

void CheckRecorder::OnErrorReport(const Json& r) {
  ++report_.errorReports;
  Problem p;
  p.during = handler_;
  p.number = r.Get("number").AsInt();
  p.text = translate_(r.Get("description").AsString());
  p.source = translate_(r.Get("source").AsString());
  p.procedure = ReportProcedure(r.Get("report").AsString());
  if (r.Has("path")) p.path = name_(r.Get("path").AsString());
  p.systemMessage = r.Get("system_message").AsString();
  AddProblem("e" + p.during + '\n' + p.procedure + '\n' + std::to_string(p.number) + '\n' + p.text + '\n' + p.source +
                 '\n' + p.path,
             std::move(p));
}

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
    if (found && p.openWindow.empty()) p.openWindow = title;
  }
}

void CheckRecorder::OnProcessStart(const Json& r) {
  const std::string& command = r.Get("command").AsString();
  ProgramReport* target = nullptr;
  for (ProgramReport& p : report_.programs)
    if (p.program && EndsWith(command, std::string(p.program->command) + "\"" + p.program->arguments)) target = &p;
  if (!target) {
    report_.programs.emplace_back();
    target = &report_.programs.back();
  }
  target->command = translate_(command);
  target->show = static_cast<int>(r.Get("show").AsInt());
  ++target->starts;
  if (!r.Get("ok").AsBool()) ++target->failures;
}

void CheckRecorder::Finish() {
  using Status = ProgramReport::Status;
  for (ProgramReport& p : report_.programs) {
    if (p.starts) p.status = p.failures ? Status::CannotStart : report_.programsRun ? Status::Started : Status::WouldStart;
    else if (!p.openWindow.empty()) p.status = Status::Skipped;
    else p.status = report_.startRan ? Status::Disabled : Status::NotReached;
  }
}

}  // namespace startscreen::host
