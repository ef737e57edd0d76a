/*
 * Turns trace records into an account of a start that people can read. StartSummary folds the
 * records into counters, last known values and capped lists, while ProblemWriter prints message
 * boxes and error reports as they arrive and folds immediate repeats. Both remember the name in
 * the latest "event" record and blame later problems on that handler, so they depend on the
 * trace's order. ReadMessageCause works back from a dialog's wording to the routine and the entry
 * behind it, and PathTranslator rewrites folder names for display. ProblemWriter needs Finish
 * after the last record.
 */
#include "host/Observers.h"

#include <algorithm>

#include "control/StartScreen.h"
#include "runtime/Cp1252.h"

namespace startscreen::host {

namespace {

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
  // The size check must come first, as the subtraction below would wrap around for a text shorter
  // than the suffix.
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The text between `open` (searched from `from`) and `close` (searched after it); false when
// either is missing.
bool Between(const std::string& text, size_t from, const std::string& open, const std::string& close,
             std::string& out, size_t& end) {
  const size_t a = text.find(open, from);
  if (a == std::string::npos) return false;
  const size_t b = text.find(close, a + open.size());
  if (b == std::string::npos) return false;
  out = text.substr(a + open.size(), b - a - open.size());
  end = b + close.size();
  return true;
}

}  // namespace

// Recognises dialogs purely by their wording, so the patterns must follow the texts the control
// shows. A text that fits none returns with every field empty, which ProblemWriter words as a
// routine the text does not name.
MessageCause ReadMessageCause(const std::string& text, const std::string& tooSmallText) {
  MessageCause c;
  size_t end = 0;
  static const std::string kNotFound = "' not found";
  if (StartsWith(text, "Section [") && EndsWith(text, kNotFound)) {
    // "Section [S] or Entry 'K' in file 'F' not found": a reader of the INI document.
    const size_t fileAt = text.rfind("' in file '");
    // The file marker is searched from the back, so a key that contains the same words stays
    // whole. Requiring end <= fileAt keeps the key's length from wrapping around when the markers
    // stand in another order.
    if (fileAt != std::string::npos && Between(text, 0, "Section [", "] or Entry '", c.section, end) &&
        end <= fileAt) {
      c.routine = "InputIni (reader of the INI document)";
      c.key = text.substr(end, fileAt - end);
      // 11 is the length of "' in file '".
      c.file = text.substr(fileAt + 11, text.size() - kNotFound.size() - fileAt - 11);
      return c;
    }
  }
  if (StartsWith(text, "File '") && EndsWith(text, kNotFound)) {
    // "File 'F' or Section [S] or Entry 'K' not found": a profile-file reader.
    const size_t sectionAt = text.find("' or Section [");
    // The longer form is tried first because both begin with "File '" and end with "' not found";
    // the short form would otherwise take the whole middle as the file name.
    if (sectionAt != std::string::npos) {
      const size_t entryAt = text.find("] or Entry '", sectionAt);
      if (entryAt != std::string::npos) {
        c.routine = "LoadIni (profile-file reader)";
        // The offsets are the lengths of the markers: 6 for "File '", 14 for "' or Section [" and
        // 12 for "] or Entry '".
        c.file = text.substr(6, sectionAt - 6);
        c.section = text.substr(sectionAt + 14, entryAt - sectionAt - 14);
        c.key = text.substr(entryAt + 12, text.size() - kNotFound.size() - entryAt - 12);
        return c;
      }
    }
    // "File 'F' not found": the INI document could not be loaded.
    c.routine = "OpenIni (loader of the INI document)";
    c.file = text.substr(6, text.size() - kNotFound.size() - 6);
    return c;
  }
  if (StartsWith(text, "Picture '") && EndsWith(text, "' can not be loaded !")) {
    c.routine = "HoleBild (picture loader)";
    // 9 is the length of "Picture '" and 21 that of "' can not be loaded !".
    c.picture = text.substr(9, text.size() - 9 - 21);
    return c;
  }
  if (StartsWith(text, "Ini Save:  wrong data type")) {
    c.routine = "SaveIni or OutputIni (INI writer)";
    return c;
  }
  if (text.find(". trial: no connection") != std::string::npos) {
    // The name constant is in Windows-1252 while the trace is UTF-8, hence the conversion.
    c.routine = Cp1252ToUtf8(kTimerNächstesBild) + "_Timer (the start is retried: no machine configured)";
    return c;
  }
  // An empty text would be a prefix of every message, so it has to be ruled out first. Only the
  // beginning is compared, which allows for further words after it.
  if (!tooSmallText.empty() && StartsWith(text, tooSmallText)) {
    c.routine = "UserControl_Initialize (the screen is too small for the resolution)";
    return c;
  }
  return c;
}

// Takes what follows the last "###", so "a###b###Proc" gives "Proc". A report without the marker
// gives an empty name.
std::string ReportProcedure(const std::string& report) {
  const size_t at = report.rfind("###");
  return at == std::string::npos ? std::string() : report.substr(at + 3);
}

void PathTranslator::Add(std::string from, std::string to) {
  // An empty source would match at every position and keep the replacement loop running forever.
  if (from.empty() || from == to) return;
  pairs_.emplace_back(std::move(from), std::move(to));
  // Longest first, so that a folder inside another one is translated as itself.
  std::sort(pairs_.begin(), pairs_.end(),
            [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
}

std::string PathTranslator::operator()(const std::string& text) const {
  std::string out = text;
  // The pairs run one after another over the same text. With /tmp/p/drive-c to C: and /tmp/p to P,
  // the text /tmp/p/drive-c/x becomes C:/x; in the other order it would end as P/drive-c/x.
  for (const auto& [from, to] : pairs_) {
    size_t at = 0;
    while ((at = out.find(from, at)) != std::string::npos) {
      out.replace(at, from.size(), to);
      // Steps past the inserted text, so a target that contains its own source is not replaced
      // again.
      at += to.size();
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------------

void StartSummary::NoteProblem(Problem p) {
  // Only the list is capped. The callers count each problem before they get here, so the totals
  // stay exact.
  if (problems.size() < kListed) problems.push_back(std::move(p));
}

// Picks a branch by the record's event name and ignores the names it does not know, so new kinds
// of records can be traced without a change here.
void StartSummary::OnRecord(const Json& r) {
  const std::string& event = r.Get("event").AsString();
  if (event == "event") {
    currentHandler = r.Get("name").AsString();
    if (currentHandler == "UserControl_Show") ++shows;
  } else if (event == "write") {
    ++writes;
    if (r.Get("result").AsInt() != 0) ++refusedWrites;
    const std::string& name = r.Get("name").AsString();
    // Alarm writes still count in the totals above, but leave before the comparisons with
    // parameter names.
    if (name.find("_T_zyk_fehler<") != std::string::npos) {
      ++alarmWrites;
      return;
    }
    const Json& value = r.Get("value");
    auto text = [&] {
      return value.kind() == Json::Kind::String ? value.AsString() : std::to_string(value.AsInt());
    };
    // The prefix is 24 characters long, so index 24 holds the digit and the closing bracket makes
    // 26. For "parameter<.maschinenbez_3>" the list grows to three names and the third is set;
    // numbers not written yet stay empty, and a later write replaces an earlier one.
    if (StartsWith(name, "parameter<.maschinenbez_") && name.size() == 26 && name[24] >= '1' &&
        name[24] <= '5') {
      const size_t n = static_cast<size_t>(name[24] - '0');
      if (machineNames.size() < n) machineNames.resize(n);
      machineNames[n - 1] = text();
    } else if (name == "parameter<.lieferant>") {
      supplier = text();
    } else if (name == "Ch-1.param_client<.sprache>") {
      language = text();
    }
  } else if (event == "read") {
    ++reads;
  } else if (event == "state") {
    const Json& fields = r.Get("fields");
    const Json& geometry = r.Get("geometry");
    // These values are taken from the first state record alone, while the ones below are
    // overwritten by each record and so end up as the last state.
    if (!initialized) {
      initialized = true;
      resolutionOk = fields.Get("ResolutionOk").AsBool();
      resolutionText = geometry.Get("ResolutionText").AsString();
      scaleX = geometry.Get("ScaleX").AsDouble();
      scaleY = geometry.Get("ScaleY").AsDouble();
      moduleName = fields.Get("ModuleName").AsString();
      tempFolder = fields.Get("TempFolder").AsString();
    }
    machineCount = static_cast<int>(fields.Get("MachineCount").AsInt());
    showRetries = static_cast<int>(fields.Get("ShowRetryCount").AsInt());
    startDone = fields.Get("StartDone").AsBool();
  } else if (event == "process_start") {
    ++programCount;
    const bool ok = r.Get("ok").AsBool();
    if (!ok) ++programFailures;
    if (programs.size() < kListed)
      programs.push_back({r.Get("command").AsString(), static_cast<int>(r.Get("show").AsInt()), ok});
  } else if (event == "file_copy") {
    ++copies;
    // Only successful copies are listed; a failed one shows up in the counter alone.
    if (!r.Get("ok").AsBool()) ++copiesFailed;
    else if (copied.size() < kListed) copied.push_back(r.Get("to").AsString());
  } else if (event == "file_delete") {
    const std::string& path = r.Get("path").AsString();
    // The removal of this file is noted by a flag and kept out of the deletion counts. A later
    // failed attempt does not clear the flag.
    if (path.size() >= 12 && path.compare(path.size() - 12, 12, "ErrorWin.dat") == 0) {
      errorWindowFileRemoved = errorWindowFileRemoved || r.Get("ok").AsBool();
      return;
    }
    ++deletes;
    if (!r.Get("ok").AsBool()) ++deletesFailed;
  } else if (event == "picture_load") {
    ++pictureLoads;
    if (!r.Get("ok").AsBool()) ++pictureFailures;
  } else if (event == "message_box") {
    ++messageBoxes;
    Problem p;
    p.messageBox = true;
    p.text = r.Get("text").AsString();
    p.during = currentHandler;
    NoteProblem(std::move(p));
  } else if (event == "error_report") {
    ++errorReports;
    Problem p;
    p.text = r.Get("description").AsString();
    p.number = r.Get("number").AsInt();
    p.source = r.Get("source").AsString();
    p.procedure = ReportProcedure(r.Get("report").AsString());
    p.during = currentHandler;
    NoteProblem(std::move(p));
  } else if (event == "display_too_small") {
    displayTooSmall = true;
  } else if (event == "sleep") {
    pausedMs += r.Get("ms").AsInt();
  } else if (event == "show_picture") {
    // Picture 2101 is the one WaitForMainPicture waits for. A later request does not move a time
    // already held.
    if (r.Get("number").AsInt() == 2101 && !handOverMs) handOverMs = r.Get("t").AsInt();
  }
}

// ---------------------------------------------------------------------------------------------

void ProblemWriter::FlushRepeats() {
  // The count leaves out the entry already printed, so three equal problems in a row give "(and 2
  // more times the same)".
  if (repeats_ > 0) out_ << "     (and " << repeats_ << " more time" << (repeats_ == 1 ? "" : "s") << " the same)\n";
  repeats_ = 0;
}

// Without this call a count still pending at the end would never be printed. Clearing the key
// makes an equal problem afterwards print in full, under the next number.
void ProblemWriter::Finish() {
  FlushRepeats();
  lastKey_.clear();
}

void ProblemWriter::OnRecord(const Json& r) {
  const std::string& event = r.Get("event").AsString();
  if (event == "event") {
    handler_ = r.Get("name").AsString();
    // Does not end a run of repeats: the same message raised on each tick of one timer keeps
    // folding, as the handler's name stays equal.
    return;
  }
  const bool box = event == "message_box";
  // Records of other kinds may come between two equal problems without breaking the run.
  if (!box && event != "error_report") return;
  (box ? messageBoxes_ : errorReports_)++;

  std::string key, lines;
  if (box) {
    const std::string text = translate_(r.Get("text").AsString());
    // The cause is read from the untranslated text, because the patterns and the too-small text
    // are compared with the original wording. Paths are translated afterwards, when the parts are
    // printed.
    const MessageCause cause = ReadMessageCause(r.Get("text").AsString(), tooSmallText_);
    // The leading letter keeps a message box from ever equalling an error report, and also makes
    // the key non-empty, so the first problem never matches a cleared key.
    key = "m" + handler_ + '\n' + text;
    lines = "message box during " + handler_ + ", raised by " +
            (cause.routine.empty() ? std::string("a routine the text does not name") : cause.routine) + "\n" +
            "     \"" + text + "\"\n";
    if (!cause.file.empty() || !cause.section.empty() || !cause.key.empty()) {
      lines += "     file " + translate_(cause.file);
      if (!cause.section.empty() || !cause.key.empty())
        lines += ", section [" + cause.section + "], key '" + cause.key + "'";
      lines += '\n';
    }
    if (!cause.picture.empty()) lines += "     picture " + translate_(cause.picture) + '\n';
  } else {
    const std::string procedure = ReportProcedure(r.Get("report").AsString());
    const std::string detail = std::to_string(r.Get("number").AsInt()) + " " +
                               translate_(r.Get("description").AsString()) +
                               (r.Get("source").AsString().empty() ? "" : " (source " + translate_(r.Get("source").AsString()) + ")");
    key = "e" + handler_ + '\n' + procedure + '\n' + detail;
    lines = "error report during " + handler_ + ", procedure " + procedure + "\n     error " + detail + '\n';
  }
  // Only neighbours fold. A, A, B, A prints A as 1 with one repeat, B as 2 and A again as 3.
  if (key == lastKey_) {
    ++repeats_;
    return;
  }
  // The count has to be written before the new entry, so that it stands under the problem it
  // belongs to.
  FlushRepeats();
  lastKey_ = key;
  out_ << "  " << ++number_ << ". " << lines;
}

}  // namespace startscreen::host
