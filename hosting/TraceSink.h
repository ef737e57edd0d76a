#pragma once
// Where the trace records of a control's host go: the embedded runtime's trace, the Windows
// module's observer of its test host, or a reader of its own such as `keys`. A record is an
// event's name and its further fields, one JSON object, as the trace writes it. Beside the
// records, a sink hears of every file the control wrote or tried to write, with its outcome:
// what a host's summary may say was written, and what it must say was not.
#include <string>
#include <type_traits>
#include <utility>

#include "hosting/Json.h"

namespace startscreen::host {

struct FileWrite {
  enum class Kind { Profile, Replace, Copy, Delete };
  Kind kind = Kind::Replace;
  std::string path;          // as the control named it (Windows-1252); a copy's target
  std::string section, key;  // a profile entry
  bool ok = false;
  bool absent = false;       // failed as "File not found" or "Path not found": a copy without its source, a deletion of nothing
  std::string failure;       // the failure's description when it failed (UTF-8)
};

// The names of the kinds of a file write, in the order of FileWrite::Kind, as a host that is
// told of a write by JSON reads them.
inline constexpr const char* kFileWriteKinds[] = {"profile", "replace", "copy", "delete"};

class TraceSink {
 public:
  virtual ~TraceSink() = default;
  virtual void Record(const std::string& event, Json fields) = 0;
  // One file write with its outcome, after it was made or failed; no trace record.
  virtual void Wrote(const FileWrite&) {}
  // True for a sink that takes the records of what the control only tests and reads too
  // ("file_test", "folder_test", "file_read", "file_replace", "environment_read"), which the
  // trace leaves out.
  virtual bool TakesFileAccess() const { return false; }
};

// Runs `call` and records `event` with `fields` and "ok": whether the call returned. A call
// that throws is recorded too, as its failure passes on to the caller: the record is made on
// the way out, so the failure is not caught and thrown again. (A record that cannot be made
// while a failure passes, for want of memory, is left out.)
template <class Call>
auto Attempt(TraceSink& sink, const std::string& event, Json fields, Call&& call) -> decltype(call()) {
  struct FailureRecord {
    TraceSink& sink;
    const std::string& event;
    Json& fields;
    bool armed = true;
    ~FailureRecord() {
      if (!armed) return;
      try {
        fields.Set("ok", false);
        sink.Record(event, std::move(fields));
      } catch (...) {
      }
    }
  } failure{sink, event, fields};
  if constexpr (std::is_void_v<decltype(call())>) {
    call();
    failure.armed = false;
    fields.Set("ok", true);
    sink.Record(event, std::move(fields));
  } else {
    auto result = call();
    failure.armed = false;
    fields.Set("ok", true);
    sink.Record(event, std::move(fields));
    return result;
  }
}

}  // namespace startscreen::host
