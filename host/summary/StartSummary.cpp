#include "host/summary/StartSummary.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "runtime/Cp1252.h"

namespace startscreen::host {

namespace {

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

void StartSummary::NoteProblem(Problem p) {
  if (problems.size() < kListed) problems.push_back(std::move(p));
}

// The name is UTF-8 as a record holds it, or Windows-1252 as the service took it: each name
// looked for is ASCII, which both write alike.
template <class Value>
[[gnu::noinline]] void StartSummary::NoteWrite(const std::string& name, bool utf8, int64_t result, Value&& valueOf) {
  ++writes;
  if (result != 0) ++refusedWrites;
  // A start writes its alarm names in long runs that share everything up to and with
  // "_T_zyk_fehler<": that beginning of the last one tells the next one without a search.
  if (!alarmStem_.empty() && name.size() > alarmStem_.size() &&
      name.compare(0, alarmStem_.size(), alarmStem_) == 0) {
    ++alarmWrites;
    return;
  }
  static constexpr std::string_view kAlarm = "_T_zyk_fehler<";
  if (const std::size_t at = name.find(kAlarm); at != std::string::npos) {
    alarmStem_.assign(name, 0, at + kAlarm.size());
    ++alarmWrites;
    return;
  }
  auto text = [&] {
    const Json value = valueOf();
    return value.kind() == Json::Kind::String ? value.AsString() : std::to_string(value.AsInt());
  };
  if (StartsWith(name, "parameter<.maschinenbez_")) {
    const std::string named = utf8 ? name : Cp1252ToUtf8(name);  // as the record names it
    if (named.size() == 26 && named[24] >= '1' && named[24] <= '5') {
      const size_t n = static_cast<size_t>(named[24] - '0');
      if (machineNames.size() < n) machineNames.resize(n);
      machineNames[n - 1] = text();
    }
  } else if (name == "parameter<.lieferant>") {
    supplier = text();
  } else if (name == "Ch-1.param_client<.sprache>") {
    language = text();
  }
}

inline bool StartSummary::SharesAlarmStem(const std::string& name) const {
  const std::size_t size = alarmStem_.size();
  if (size < 8 || name.size() <= size) return false;
  const char* a = name.data();
  const char* b = alarmStem_.data();
  const auto word = [](const char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
  };
  for (std::size_t at = 0; at + 8 < size; at += 8)
    if (word(a + at) != word(b + at)) return false;
  return word(a + size - 8) == word(b + size - 8);
}

void StartSummary::OnWrite(int64_t /*t*/, const WriteEvent& w) {
  // The alarm words, nearly every write of a large start, are told by the beginning they
  // share with the alarm write before, compared eight bytes at a time.
  if (w.result == 0 && SharesAlarmStem(w.name)) {
    ++writes;
    ++alarmWrites;
    return;
  }
  // None of the names whose value the summary keeps is a password's.
  NoteWrite(w.name, false, w.result, [&] { return TraceValue(w.name, w.value, false); });
}

void StartSummary::OnRecord(const Json& r) {
  const std::string& event = r.Get("event").AsString();
  if (event == "event") {
    currentHandler = r.Get("name").AsString();
    if (currentHandler == "UserControl_Show") ++shows;
  } else if (event == "write") {
    NoteWrite(r.Get("name").AsString(), true, r.Get("result").AsInt(), [&] { return r.Get("value"); });
  } else if (event == "read") {
    ++reads;
  } else if (event == "state") {
    const Json& fields = r.Get("fields");
    const Json& geometry = r.Get("geometry");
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
    if (!r.Get("ok").AsBool()) ++copiesFailed;
    else if (copied.size() < kListed) copied.push_back(r.Get("to").AsString());
  } else if (event == "file_delete") {
    const std::string& path = r.Get("path").AsString();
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
    if (r.Get("number").AsInt() == 2101 && !handOverMs) handOverMs = r.Get("t").AsInt();
  }
}

}  // namespace startscreen::host
