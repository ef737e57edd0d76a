#pragma once
// Fills the start's part of a check report from the trace records as they come: each missing
// entry once, identical problems counted, the retries, the companion programs and the
// hand-over.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "host/check/CheckReport.h"
#include "host/embedded/Trace.h"

namespace startscreen::host {

class CheckRecorder final : public TraceObserver {
 public:
  // `translate` turns the scratch copy's paths inside a text into the originals'; `name`
  // turns a path of the copy into the name a person knows it by, `relative` into the path of
  // the original relative to the project with "/". `tooSmallText` opens the message of a
  // screen that is too small.
  using PathName = std::function<std::string(const std::string&)>;
  CheckRecorder(CheckReport& report, std::string tooSmallText, PathName translate, PathName name, PathName relative,
                bool showSecrets = false);
  void OnRecord(const Json& record) override;
  // The reads, pauses and timer changes tell nothing of the start's outcome: their records are
  // not built for the report.
  bool Wants(std::string_view event) const override;
  // The writes come as they are, and only the one after a missing entry becomes a value:
  // nothing is built for the thousands of others.
  bool TakesWrites() const override { return true; }
  void OnWrite(int64_t t, const WriteEvent& write) override;
  // Decides each program's status; call once, after the start.
  void Finish();
  // The copies that failed: each target (Windows-1252, as the control named it) with the file
  // it was to be copied from.
  const std::map<std::string, std::string>& failedCopies() const { return failedCopies_; }

 private:
  void OnMessageBox(const std::string& text);
  void OnErrorReport(const Json& record);
  void OnWindowFind(const std::string& title, bool found);
  void OnProcessStart(const Json& record);
  void AddProblem(const std::string& key, Problem problem);

  CheckReport& report_;
  std::string tooSmallText_;
  PathName translate_, name_, relative_;
  std::string handler_;
  std::map<std::string, size_t> missing_;   // file, section and key, upper-cased, to its entry
  std::map<std::string, size_t> problems_;  // what makes problems identical, to the problem
  std::optional<size_t> pending_;           // a missing entry whose value the next write shows
  std::string failedPath_;                  // the file of the effect that failed last, for its report
  std::map<std::string, std::string> failedCopies_;
  bool showSecrets_;
};

}  // namespace startscreen::host
