#include "host/check/CheckJson.h"

namespace startscreen::host {

namespace {

const char* StatusName(ProgramReport::Status s) {
  switch (s) {
    case ProgramReport::Status::Started: return "started";
    case ProgramReport::Status::WouldStart: return "would_start";
    case ProgramReport::Status::CannotStart: return "cannot_start";
    case ProgramReport::Status::Skipped: return "skipped";
    case ProgramReport::Status::Disabled: return "disabled";
    case ProgramReport::Status::NotReached: return "not_reached";
  }
  return "";
}

const char* ChangeName(FileChange::Kind k) {
  return k == FileChange::Kind::Created ? "created" : k == FileChange::Kind::Changed ? "changed" : "deleted";
}

}  // namespace

Json CheckJson(const CheckReport& r) {
  Json j = Json::Object();
  j.Set("version", CheckReport::kVersion);
  j.Set("project", r.project);
  j.Set("exit_status", r.ExitStatus());
  j.Set("failures", Json::Strings(r.Failures()));
  j.Set("hand_over_ms", r.handOverMs ? Json(*r.handOverMs) : Json());
  j.Set("message_boxes", r.messageBoxes);
  j.Set("error_reports", r.errorReports);
  j.Set("retries", r.retries);
  j.Set("retry_message_boxes", r.retryMessages);

  Json missing = Json::Array();
  for (const MissingEntry& e : r.missing) {
    Json m = Json::Object();
    m.Set("file", e.file);
    m.Set("section", e.section);
    m.Set("key", e.key);
    m.Set("reader", e.reader);
    m.Set("during", Json::Strings(e.during));
    m.Set("type", e.type.empty() ? Json() : Json(e.type));
    m.Set("value_taken", e.valueTaken ? Json(*e.valueTaken) : Json());
    m.Set("asked_by", Json::Strings(e.askedBy));
    m.Set("message_boxes", e.messageBoxes);
    if (e.writtenValue) {
      Json w = Json::Object();
      w.Set("name", e.writtenName);
      w.Set("value", *e.writtenValue);
      m.Set("written", std::move(w));
    } else {
      m.Set("written", Json());
    }
    missing.Push(std::move(m));
  }
  j.Set("missing_entries", std::move(missing));

  Json problems = Json::Array();
  for (const Problem& p : r.problems) {
    Json o = Json::Object();
    o.Set("kind", p.messageBox ? "message_box" : "error_report");
    o.Set("during", p.during);
    o.Set("text", p.text);
    if (p.messageBox) {
      o.Set("routine", p.routine.empty() ? Json() : Json(p.routine));
      o.Set("picture", p.picture.empty() ? Json() : Json(p.picture));
    } else {
      o.Set("number", p.number);
      o.Set("source", p.source);
      o.Set("procedure", p.procedure);
      o.Set("path", p.path.empty() ? Json() : Json(p.path));
      o.Set("system_message", p.systemMessage.empty() ? Json() : Json(p.systemMessage));
    }
    o.Set("count", p.count);
    problems.Push(std::move(o));
  }
  j.Set("problems", std::move(problems));

  Json programs = Json::Array();
  for (const ProgramReport& p : r.programs) {
    Json o = Json::Object();
    o.Set("name", p.program ? Json(p.program->name) : Json());
    o.Set("status", StatusName(p.status));
    o.Set("command", p.command.empty() ? Json() : Json(p.command));
    o.Set("show", p.show);
    o.Set("starts", p.starts);
    o.Set("failures", p.failures);
    o.Set("enabled_by", p.program ? Json(EnabledBy(*p.program)) : Json());
    o.Set("windows_looked_up", Json::Strings(p.lookedUp));
    o.Set("open_window", p.openWindow.empty() ? Json() : Json(p.openWindow));
    programs.Push(std::move(o));
  }
  j.Set("programs", std::move(programs));

  Json files = Json::Array();
  for (const FileReport& f : r.files) {
    Json o = Json::Object();
    o.Set("change", ChangeName(f.kind));
    o.Set("path", f.path);
    files.Push(std::move(o));
  }
  j.Set("files", std::move(files));

  Json diagnostics = Json::Array();
  for (const Diagnostic& d : r.diagnostics) {
    Json o = Json::Object();
    o.Set("file", d.file);
    o.Set("line", d.line);
    o.Set("class", d.kind == Diagnostic::Class::Error ? "error" : "warning");
    o.Set("text", d.text);
    o.Set("fix", d.fix);
    diagnostics.Push(std::move(o));
  }
  j.Set("diagnostics", std::move(diagnostics));
  return j;
}

}  // namespace startscreen::host
