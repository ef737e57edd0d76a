/*
 * Turns each event into one JSON record and hands it to the output stream, then the observers,
 * then the kept list. A variable write passes through AddWriteRecord, which makes its fields and
 * sends the write along, so that Emit can give some observers the write instead of the record.
 * TraceValue masks passwords before a value enters the record.
 */
#include "host/embedded/Trace.h"

#include "runtime/Cp1252.h"

namespace startscreen::host {

void Trace::Emit(const std::string& event, Json fields, const WriteEvent* write) {
  // An event that reaches nobody is still counted, so count() does not depend on who listens.
  if (!Listening(event)) {
    ++count_;
    return;
  }
  std::vector<std::pair<std::string, Json>> members = std::move(fields).TakeMembers();
  Json record = Json::Object();
  record.Reserve(members.size() + 2);
  record.Append("event", Json(event));
  record.Append("t", clock_.ElapsedMs());
  for (auto& [key, value] : members) {
    // The record already holds these two keys, so a field of the same name goes through Set rather
    // than Append.
    if (key == "event" || key == "t") record.Set(key, std::move(value));
    else record.Append(std::move(key), std::move(value));
  }
  ++count_;
  if (sink_) {
    std::string line = record.Dump();
    line += '\n';
    sink_->write(line.data(), static_cast<std::streamsize>(line.size()));
    if (clock_.realtime()) sink_->flush();  // a person watches a real-time start live
  }
  for (TraceObserver* observer : observers_) {
    if (write != nullptr && observer->TakesWrites()) observer->OnWrite(record.Get("t").AsInt(), *write);
    else if (observer->Wants(event)) observer->OnRecord(record);
  }
  // Moving the record must come last: the sink and the observers read it above.
  if (retain_) records_.push_back(std::move(record));
}

void Trace::AddWriteRecord(const WriteEvent& write, bool showSecrets) {
  Json f = Json::Object();
  f.Reserve(5);
  f.Append("name", Json(Cp1252ToUtf8(write.name)));
  f.Append("vt", static_cast<int>(write.value.vt()));
  f.Append("value", TraceValue(write.name, write.value, showSecrets));
  f.Append("byref", write.byRef);
  f.Append("result", write.result);
  Emit("write", std::move(f), &write);
}

std::vector<Json> Trace::Of(const std::string& event) const {
  std::vector<Json> out;
  for (const auto& r : records_)
    if (r.Get("event").AsString() == event) out.push_back(r);
  return out;
}

bool IsPasswordVariable(const std::string& name) {
  static const std::string prefix = "parameter<.pass_";
  // At least one digit is required: the prefix has 16 characters, so "parameter<.pass_>" (17)
  // fails and "parameter<.pass_1>" (18) goes on.
  if (name.size() <= prefix.size() + 1 || name.compare(0, prefix.size(), prefix) != 0) return false;
  if (name.back() != '>') return false;
  for (size_t i = prefix.size(); i + 1 < name.size(); ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}

Json TraceValue(const std::string& name, const Variant& value, bool showSecrets) {
  // The mask comes before the switch, so it hides a password of whatever type.
  if (!showSecrets && IsPasswordVariable(name)) return Json("***");
  switch (value.type()) {
    case VarType::Bool: return Json(value.boolean());
    case VarType::String: return Json(Cp1252ToUtf8(value.text()));
    case VarType::I2: case VarType::I4: case VarType::UI1: return Json(static_cast<int64_t>(value.integer()));
    case VarType::R4: return Json::Single(static_cast<float>(value.real()));
    case VarType::R8: case VarType::Date: return Json(value.real());
    default: return Json();
  }
}

}  // namespace startscreen::host
