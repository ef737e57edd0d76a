/*
 * Copies the finished report into one object, scalars first, then one array per list, each filled
 * row by row before it is moved into the result. The report is only read, and the rows keep the
 * order it holds them in. What was not recorded is written as a default Json(), so a key stays in
 * place even without a value. Problems are the exception: there the kind of row decides which keys
 * it has. The name functions turn enumerators and numbers into the words a consumer matches on, so
 * changing a word changes the format.
 */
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
  // Reached only by a value without a case above, such as an enumerator added later; its status
  // would be an empty string.
  return "";
}

// A window's initial show state by its name.
const char* ShowName(int show) {
  switch (show) {
    case 0: return "hidden";
    case 1: return "normal";
    case 2: return "minimized";
    case 6: return "minimized_not_activated";
  }
  // A show state not listed keeps no trace of its number: 3 and 7 both become "other".
  return "other";
}

// Whatever is neither Created nor Changed counts as deleted, so a further kind would need a test
// of its own here.
const char* ChangeName(FileChange::Kind k) {
  return k == FileChange::Kind::Created ? "created" : k == FileChange::Kind::Changed ? "changed" : "deleted";
}

}  // namespace

Json CheckJson(const CheckReport& r) {
  Json j = Json::Object();
  j.Set("version", CheckReport::kVersion);
  j.Set("program_version", r.programVersion);
  j.Set("checked_at", r.checkedAt);
  j.Set("project", r.project);
  j.Set("exit_status", r.ExitStatus());
  j.Set("failures", Json::Strings(r.Failures()));
  // Presence is tested, not the number: a hand-over at 0 ms is written as 0 and stays distinct
  // from none at all.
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
    // Name and value of the written variable belong together, so one object holds both, and its
    // absence stands for both.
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
    // Readers have to look at "kind" first: a message box has no "number", an error report no
    // "routine".
    if (p.messageBox) {
      o.Set("routine", p.routine.empty() ? Json() : Json(p.routine));
      o.Set("picture", p.pictureFile.empty() ? Json() : Json(p.pictureFile));
    } else {
      o.Set("number", p.number);
      o.Set("source", p.source);
      o.Set("procedure", p.procedure);
      o.Set("path", p.file.empty() ? Json() : Json(p.file));
      o.Set("drive_path", OnDrive(p.path) ? Json(p.path) : Json());
      o.Set("system_message", p.systemMessage.empty() ? Json() : Json(p.systemMessage));
    }
    o.Set("count", p.count);
    problems.Push(std::move(o));
  }
  j.Set("problems", std::move(problems));

  Json programs = Json::Array();
  for (const ProgramReport& p : r.programs) {
    Json o = Json::Object();
    // A start that matched no known companion has no program behind it. Its name is then empty,
    // "enabled_by" has no elements, and the row is told by its command alone.
    o.Set("name", p.program ? Json(p.program->name) : Json());
    o.Set("status", StatusName(p.status));
    o.Set("command", p.command.empty() ? Json() : Json(p.command));
    o.Set("show", ShowName(p.show));
    o.Set("starts", p.starts);
    o.Set("failures", p.failures);
    Json enabledBy = Json::Array(), switches = Json::Array();
    if (p.program) {
      // The slots of enabledBy may be null, and those are passed over.
      for (const KeyFacts* facts : p.program->enabledBy)
        if (facts) enabledBy.Push(facts->key);
      // Such a program starts on a changed choice, so the key of the choice is listed, followed by
      // the key of the remembered value where the option has one.
      if (const PictureOption* option = p.program->startedByChangeOf) {
        enabledBy.Push(option->choice->key);
        if (option->remembered) enabledBy.Push(option->remembered->key);
      }
    }
    for (const SwitchState& sw : p.switches) {
      Json o2 = Json::Object();
      o2.Set("key", sw.key);
      o2.Set("value", sw.value ? Json(*sw.value) : Json());
      // The line is given only with a value; without one there is no line in a file to point to.
      o2.Set("line", sw.value ? Json(sw.line) : Json());
      o2.Set("on", sw.on);
      switches.Push(std::move(o2));
    }
    o.Set("enabled_by", std::move(enabledBy));
    // The null test has to come first, since the second test already reads through the program.
    o.Set("enabled_when", !p.program ? Json() : p.program->startedByChangeOf ? Json("choice_changed") : Json("all_on"));
    o.Set("switches", std::move(switches));
    o.Set("windows_looked_up", Json::Strings(p.lookedUp));
    o.Set("open_window", p.openWindow.empty() ? Json() : Json(p.openWindow));
    programs.Push(std::move(o));
  }
  j.Set("programs", std::move(programs));

  Json files = Json::Array();
  for (const FileReport& f : r.files) {
    Json o = Json::Object();
    o.Set("change", ChangeName(f.kind));
    o.Set("path", f.file);
    o.Set("drive_path", OnDrive(f.path) ? Json(f.path) : Json());
    files.Push(std::move(o));
  }
  j.Set("files", std::move(files));

  Json diagnostics = Json::Array();
  for (const Diagnostic& d : r.diagnostics) {
    Json o = Json::Object();
    o.Set("file", d.file);
    o.Set("line", d.line);
    o.Set("class", ClassName(d.kind));
    o.Set("code", LintCode(d.rule));
    o.Set("text", d.text);
    o.Set("fix", d.fix);
    diagnostics.Push(std::move(o));
  }
  j.Set("diagnostics", std::move(diagnostics));

  Json read = Json::Array();
  for (const FileRead& f : r.filesRead) {
    Json o = Json::Object();
    o.Set("path", f.file);
    o.Set("bytes", f.bytes);
    o.Set("sha256", f.sha256);
    read.Push(std::move(o));
  }
  j.Set("files_read", std::move(read));
  j.Set("variants_not_present", Json::Strings(r.variantsNotPresent));
  return j;
}

}  // namespace startscreen::host
