/*
 * Writes the report of one start as plain text, stage by stage, from three sources: the counters
 * of the StartSummary, the host's recorded file writes as SortWrites groups them, and the
 * project's records read before and after the start. A control that was not created ends the
 * report early. One that was not shown, or whose screen is too small, skips the middle stages but
 * still gets the refused files, the problems and the reason why no hand-over came.
 */
#include "host/summary/RunSummary.h"

#include <sstream>
#include <vector>

#include "host/summary/PlaceNames.h"
#include "hosting/Utf8Path.h"
#include "runtime/Cp1252.h"

namespace startscreen::host {

namespace {

std::string Number(double v) {
  // The stream's default format gives up to six significant digits and no trailing zeros: 15.0
  // prints as 15, 1.25 as 1.25.
  std::ostringstream s;
  s << v;
  return s.str();
}

// What the recorded file writes say about the stages a summary reports.
struct Writes {
  uint64_t copied = 0, copiesAbsent = 0, copiesFailed = 0;
  bool journalFailed = false;
  bool startRecorded = false, startRecordFailed = false;
  std::vector<const FileWrite*> failed;  // every write that failed, but copies and deletions of nothing
};

bool EndsWithCaseless(const std::string& text, const std::string& suffix) {
  // The length is tested first, since the subtraction would wrap around for a text shorter than
  // the suffix.
  return text.size() >= suffix.size() && EqualIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

// The result's `failed` holds pointers into `writes`, so it may be used only while that vector
// lives unchanged.
Writes SortWrites(const std::vector<FileWrite>& writes) {
  Writes w;
  for (const FileWrite& f : writes) {
    // Exactly one of the three counters goes up for a copy; `absent` is looked at only when the
    // copy did not succeed.
    if (f.kind == FileWrite::Kind::Copy) (f.ok ? w.copied : f.absent ? w.copiesAbsent : w.copiesFailed)++;
    if (f.kind == FileWrite::Kind::Replace && EndsWithCaseless(f.path, "PicChange.Log") && !f.ok) w.journalFailed = true;
    // The time and the date are separate entries, so one may succeed and the other fail, and then
    // both flags are set. WriteRunSummary asks for the failure first for that reason.
    if (f.kind == FileWrite::Kind::Profile && EndsWithCaseless(f.path, "Info.ini") &&
        (EqualIgnoringCase(f.key, "StartTime") || EqualIgnoringCase(f.key, "StartDate"))) {
      w.startRecorded = w.startRecorded || f.ok;
      w.startRecordFailed = w.startRecordFailed || !f.ok;
    }
    // An absent source or target is an expected outcome and stays out of the list of failures.
    if (!f.ok && !f.absent) w.failed.push_back(&f);
  }
  return w;
}

const char* WriteKind(FileWrite::Kind kind) {
  // Each phrase is followed directly by a path in the list of failed writes, as in "copy to" and
  // the file's name.
  switch (kind) {
    case FileWrite::Kind::Profile: return "entry of";
    case FileWrite::Kind::Replace: return "file";
    case FileWrite::Kind::Copy: return "copy to";
    case FileWrite::Kind::Delete: return "deletion of";
  }
  return "";
}

// The files the System refused to read as files and the changes it kept from leaving the
// folders it may change.
void WriteRefusedFiles(std::ostream& o, const EmbeddedHost& host, const PlaceNames& name) {
  // The notices are split first because each group's heading states its count before its lines.
  std::vector<const FileNotice*> noFiles, outside;
  for (const FileNotice& n : host.fileNotices())
    (n.kind == FileNotice::Kind::NoRegularFile ? noFiles : outside).push_back(&n);
  if (!noFiles.empty()) {
    o << "files refused, no regular files: " << noFiles.size() << "\n";
    for (const FileNotice* n : noFiles) o << "  " << name(n->path) << " is " << n->what << ", read as no file at all\n";
  }
  if (!outside.empty()) {
    o << "changes kept from leaving the copy: " << outside.size() << "\n";
    for (const FileNotice* n : outside) o << "  " << name(n->path) << "\n";
  }
}

}  // namespace

std::string Seconds(int64_t ms) {
  std::ostringstream s;
  s.setf(std::ios::fixed);
  // Whole seconds get no decimals and all else gets one: 3000 gives "3 s", 1540 gives "1.5 s" and
  // 1960 gives "2.0 s".
  s.precision(ms % 1000 == 0 ? 0 : 1);
  s << static_cast<double>(ms) / 1000.0 << " s";
  return s.str();
}

std::string ShowState(int show) {
  switch (show) {
    case 0: return "hidden";
    case 1: return "normal";
    case 2: return "minimized";
    case 6: return "minimized, not activated";
    // A number without a name here is still told, such as "show state 3".
    default: return "show state " + std::to_string(show);
  }
}


// `before` and `after` must be records of the same project read on either side of this start, as
// the journal lines are their differences. `c` serves only to explain a missing hand-over.
void WriteRunSummary(std::ostream& o, const RecordedStart& c, const EmbeddedHost& host, const StartSummary& s,
                  const ProjectRecords& before, const ProjectRecords& after, const PathTranslator& translate) {
  const HostOptions& opt = host.options();
  o << "start of " << translate(opt.project) << " (screen " << opt.screenWidth << "x" << opt.screenHeight
    << " at " << Number(opt.twipsPerPixel) << " twips per pixel)\n";
  // Nothing below is meaningful without a control, so the problems and the hand-over are left out
  // too.
  if (!s.initialized) {
    o << "  the control was not created\n";
    return;
  }
  o << "resolution: " << (s.resolutionText.empty() ? "?" : s.resolutionText) << " pixels wide, scale "
    << Number(s.scaleX) << " x " << Number(s.scaleY) << ", "
    << (s.resolutionOk ? "fits the screen" : "does not fit the screen") << "\n";
  if (s.resolutionOk) o << "  module " << s.moduleName << ", temporary folder " << s.tempFolder << "\n";
  if (s.shows == 0) {
    o << "start: the control was not shown\n";
  } else if (!s.resolutionOk) {
    o << "start: skipped, the screen is too small\n";
  } else {
    o << "values: " << s.writes << " variable writes";
    if (s.refusedWrites) o << " (" << s.refusedWrites << " refused)";
    o << ", " << s.alarmWrites << " of them alarm words (set, then cleared a second later)\n";
    o << "  machines: " << s.machineCount;
    std::string names;
    // The comma goes before each name but the first, so an empty list leaves `names` empty and
    // drops the brackets.
    for (const std::string& n : s.machineNames) names += (names.empty() ? "" : ", ") + n;
    if (!names.empty()) o << " (" << names << ")";
    if (!s.supplier.empty()) o << ", supplier " << s.supplier;
    if (!s.language.empty()) o << ", language " << s.language;
    o << "\n";
    // Each start is counted once: started, or could not be started.
    o << "programs: " << s.programCount - s.programFailures << " started";
    if (s.programFailures) o << ", " << s.programFailures << " could not be started";
    o << "\n";
    for (const auto& p : s.programs)
      o << "  " << (p.ok ? "started " : "FAILED  ") << translate(p.command) << " (" << ShowState(p.show) << ")\n";
    const Writes w = SortWrites(host.fileWrites());
    o << "pictures: " << w.copied << " variants put in place";
    if (w.copiesAbsent) o << ", " << w.copiesAbsent << " variants not present";
    if (w.copiesFailed) o << ", " << w.copiesFailed << " variants could not be put in place";
    // `deletes` counts the failed attempts too, so they are taken off to give the copies really
    // removed.
    o << ", " << (s.deletes - s.deletesFailed) << " temporary copies removed\n";
    const std::string root = WithSeparator(opt.project);
    // A path below the project is shortened to its part after `root`; any other is kept whole.
    for (const auto& t : s.copied) o << "  " << translate(t.compare(0, root.size(), root) == 0 ? t.substr(root.size()) : t) << "\n";
    if (s.pictureLoads) {
      o << "  " << s.pictureLoads << " picture loads";
      if (s.pictureFailures) o << ", " << s.pictureFailures << " failed";
      o << "\n";
    }
    // A failed write is tested first; otherwise the branch below would report changes as folded
    // although the file could not be written.
    if (w.journalFailed) {
      o << "journal: not folded, PicChange.Log could not be written\n";
    } else if (!after.picsLog && !before.picsLog) {
      o << "journal: no Pics.Log, PicChange.Log left as it was\n";
    } else {
      // The sums cover the whole journal, so their difference is this start's share: 120 before
      // and 135 after give 15.
      o << "journal: " << Number(after.changes - before.changes) << " picture changes folded into PicChange.Log ("
        << after.pictures << " pictures, last entry " << after.lastEntry << ")";
      if (after.unreadCounts)
        o << "; " << after.unreadCounts << " count" << (after.unreadCounts == 1 ? "" : "s")
          << " beyond the range kept as " << (after.unreadCounts == 1 ? "it stands" : "they stand");
      // The sizes are unsigned and are compared, not subtracted; a log that did not shrink is not
      // mentioned.
      if (after.picsLogBytes < before.picsLogBytes)
        o << "; Pics.Log shortened from " << before.picsLogBytes << " to " << after.picsLogBytes << " bytes";
      o << "\n";
    }
    // One failed entry is enough for this message. The success message shows the values read back
    // from the file, and when neither entry was written nothing is said.
    if (w.startRecordFailed)
      o << "start not recorded: Parameter\\Info.ini could not be written\n";
    else if (w.startRecorded && (!after.startTime.empty() || !after.startDate.empty()))
      o << "start recorded: StartTime " << after.startTime << ", StartDate " << after.startDate
        << " in Parameter\\Info.ini\n";
    if (s.errorWindowFileRemoved) o << "  the error window's file ErrorWin.dat of the last run was removed\n";
    if (s.pausedMs) o << "  paused " << Seconds(s.pausedMs) << " in all\n";
    // This list covers failures of every kind, so a journal or picture copy already told above
    // appears again here with its path and its failure text.
    if (!w.failed.empty()) {
      o << "writes that failed: " << w.failed.size() << "\n";
      const std::string projectRoot = Cp1252ToUtf8(host.projectRoot());
      for (const FileWrite* f : w.failed) {
        // Path and project root are both turned from Windows-1252 into UTF-8 before they are
        // compared, so that the prefix matches byte for byte and is cut at its own length.
        std::string path = Cp1252ToUtf8(f->path);
        if (path.compare(0, projectRoot.size(), projectRoot) == 0) path = path.substr(projectRoot.size());
        o << "  " << WriteKind(f->kind) << " " << translate(path);
        if (f->kind == FileWrite::Kind::Profile) o << " [" << Cp1252ToUtf8(f->section) << "] " << Cp1252ToUtf8(f->key);
        o << ": " << f->failure << "\n";
      }
    }
  }
  // This stands outside the branches above, so refusals are told for a skipped start too. The last
  // argument names project files with backslashes, as the control does.
  WriteRefusedFiles(o, host, PlaceNames(opt, translate, true));
  // A variant that could not be put in place raises nothing on the panel, but the picture
  // stays the old one.
  const uint64_t copiesFailed = SortWrites(host.fileWrites()).copiesFailed;
  if (s.messageBoxes || s.errorReports || copiesFailed) {
    o << "problems: " << s.messageBoxes << " message box" << (s.messageBoxes == 1 ? "" : "es") << ", "
      << s.errorReports << " error report" << (s.errorReports == 1 ? "" : "s");
    if (copiesFailed)
      o << ", " << copiesFailed << " picture variant" << (copiesFailed == 1 ? "" : "s") << " not put in place";
    o << " (startscreen check tells each one with its cause)\n";
    size_t shown = 0;
    for (const auto& p : s.problems) {
      // At most three problems are printed. With two message boxes and two error reports, three
      // lines appear and the dots below stand for the fourth.
      if (++shown > 3) break;
      if (p.messageBox) o << "  message box: " << translate(p.text) << "\n";
      else o << "  error report of " << p.procedure << ": " << p.number << " " << translate(p.text) << "\n";
    }
    if (s.messageBoxes + s.errorReports > 3) o << "  ...\n";
  } else {
    o << "problems: none\n";
  }
  // The test asks whether a moment was recorded, not whether it is above zero, so a hand-over at 0
  // ms counts. In real time 4730 ms is cut to 4000 and told as "4 s"; otherwise it is "4.7 s".
  if (s.handOverMs) {
    // In real time the moment is told in whole seconds: its tenths are the machine's, not the
    // start's, and the container's run says what the embedded one does.
    const int64_t handOverMs = host.options().realtime ? *s.handOverMs / 1000 * 1000 : *s.handOverMs;
    o << "hand-over to picture 2101 after " << Seconds(handOverMs) << "\n";
  } else {
    // The reasons are tested in the order a start goes through its stages, and the first that
    // applies is given. A later one holds only if the earlier stages were passed, so a new reason
    // has to be placed at its stage.
    o << "no hand-over to picture 2101: ";
    if (s.shows == 0) o << "the control was never shown";
    else if (!s.resolutionOk) o << "the screen is too small for the configured resolution" << (s.displayTooSmall ? " (reported to the runtime)" : "");
    else if (s.machineCount < 1)
      o << "no machine is configured (NumberOfMachines gave " << s.machineCount << "), the start was retried "
        << s.showRetries << " time" << (s.showRetries == 1 ? "" : "s");
    else if (!s.startDone) o << "the start did not finish";
    else if (!c.events) o << "the time ran out after " << Seconds(c.maxMs);
    else o << "the events did not let it come";
    o << "\n";
  }
}

}  // namespace startscreen::host
