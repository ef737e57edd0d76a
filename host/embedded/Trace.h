#pragma once
// The trace: one JSON object per observable effect, in order, with password values masked.
#include <cstdint>
#include <exception>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/embedded/Clock.h"
#include "hosting/Json.h"
#include "hosting/TraceSink.h"
#include "runtime/Variant.h"

namespace startscreen::host {

// A variable write as the variable service took it (the name and a text value in
// Windows-1252), for an observer that takes writes without their record.
struct WriteEvent {
  const std::string& name;
  const Variant& value;
  bool byRef;
  int32_t result;  // the service's result code
};

// Sees each trace record once, as it is added.
class TraceObserver {
 public:
  virtual ~TraceObserver() = default;
  virtual void OnRecord(const Json& record) = 0;
  // An observer that reads only some kinds of records says which: a record of a kind that
  // neither the sink, the kept records nor any observer takes is not built.
  virtual bool Wants(std::string_view /*event*/) const { return true; }
  // An observer that takes the variable writes through OnWrite, at their time since
  // creation, and never as records: a trace that only such observers listen to builds no
  // record of a write.
  virtual bool TakesWrites() const { return false; }
  virtual void OnWrite(int64_t /*t*/, const WriteEvent& /*write*/) {}
};

// Each record goes to the output (one JSON line) and to the observers as it is added; it is
// kept in memory only when retention is on.
class Trace final : public TraceSink {
 public:
  Trace(const HostClock& clock, bool retain) : clock_(clock), retain_(retain) {}
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;
  void SetSink(std::ostream* sink) { sink_ = sink; }
  // The observer must outlive the trace's use; it is never owned.
  void AddObserver(TraceObserver* observer) {
    observers_.push_back(observer);
    recordObservers_ = recordObservers_ || !observer->TakesWrites();
  }
  // Adds a record with "event" and "t"; fields follow.
  void Add(const std::string& event, Json fields = Json::Object()) { Emit(event, std::move(fields), nullptr); }
  void Record(const std::string& event, Json fields) override { Add(event, std::move(fields)); }
  // The same with the fields made by `fields()`, which is called only when the record reaches
  // anyone: a start without a trace, kept records or observers that want it spends nothing on
  // its records.
  template <class Fields>
  void AddMade(const std::string& event, Fields&& fields) {
    if (!Listening(event)) {
      ++count_;
      return;
    }
    Emit(event, std::forward<Fields>(fields)(), nullptr);
  }
  // Adds the "write" record of a variable write (its value masked unless `showSecrets`),
  // built only for the sink, the kept records or an observer that takes records; an observer
  // that takes writes gets the write itself.
  void AddWrite(const WriteEvent& write, bool showSecrets) {
    // A start makes tens of thousands of writes: without a sink, kept records or an observer
    // that takes records, each goes to the observers as it is, with no record built.
    if (!sink_ && !retain_ && !recordObservers_) {
      if (observers_.empty()) return;
      ++count_;
      const int64_t t = clock_.ElapsedMs();
      for (TraceObserver* observer : observers_) observer->OnWrite(t, write);
      return;
    }
    AddWriteRecord(write, showSecrets);
  }
  // The records kept so far: all of them with retention on, none without.
  const std::vector<Json>& records() const { return records_; }
  std::vector<Json> Of(const std::string& event) const;
  bool retains() const { return retain_; }
  // True when a record would reach anyone: a sink, an observer or the kept records. Callers
  // on hot paths build their fields only then.
  bool Listening() const { return sink_ || retain_ || !observers_.empty(); }
  // The same for a record of `event`.
  bool Listening(std::string_view event) const {
    if (sink_ || retain_) return true;
    for (const TraceObserver* observer : observers_)
      if (observer->Wants(event)) return true;
    return false;
  }
  // The number of records added, kept or not.
  uint64_t count() const { return count_; }

 private:
  // Builds the record once and hands it on; `write`, when given, goes to the observers that
  // take writes instead of the record.
  void Emit(const std::string& event, Json fields, const WriteEvent* write);
  // The "write" record of AddWrite, for a sink, the kept records or an observer of records.
  void AddWriteRecord(const WriteEvent& write, bool showSecrets);

  const HostClock& clock_;
  bool retain_;
  std::ostream* sink_ = nullptr;
  std::vector<TraceObserver*> observers_;
  bool recordObservers_ = false;  // an observer takes the writes as records
  std::vector<Json> records_;
  uint64_t count_ = 0;
};

// True for the variables that hold a password: "parameter<.pass_N>".
bool IsPasswordVariable(const std::string& name);

// A process variable's value as the trace and the variables file show it: a password as "***"
// unless secrets are shown, texts as UTF-8.
Json TraceValue(const std::string& name, const Variant& value, bool showSecrets);

}  // namespace startscreen::host
