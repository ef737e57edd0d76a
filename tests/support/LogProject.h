#pragma once
// A project for the tests of the picture change log: its journal and totals, starts of the
// control on it at a chosen time, and an operating system whose chosen calls fail.
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "Platform.h"
#include "errors/ErrorReporting.h"
#include "pictures/Pictures.h"
#include "support/FaultySystem.h"
#include "support/TempProject.h"

namespace startscreen::testing {

using host::EmbeddedHost;

// A project with the three log files in its root, the control created on it at `now`, and
// the operating system wrapped so that chosen calls can be made to fail.
struct LogProject {
  explicit LogProject(LocalDateTime now = {2010, 3, 7, 9, 5, 3}) { Start(now); }

  // A fresh host on the same folder, as the next start of the runtime would be.
  void Start(LocalDateTime now) {
    host.reset();
    auto o = p.Options();
    o.now = now;
    o.makeSystem = [this, own = OwnFolders(o)]() -> std::unique_ptr<System> {
      platform = CreatePlatformSystem({{'C', p.driveC.string()}}, own);
      auto wrapped = std::make_unique<FaultySystem>(platform.get());
      faulty = wrapped.get();
      return wrapped;
    };
    host = std::make_unique<EmbeddedHost>(o);
    host->Create();
  }
  void Run() { BilderLogKontrolle(host->control()); }

  void Totals(const std::string& content) const { p.Write("PicChange.Log", content); }
  void Journal(const std::string& content) const { p.Write("Pics.Log", content); }
  std::string Totals() const { return TempProject::Read(p.project / "PicChange.Log"); }
  std::string Journal() const { return TempProject::Read(p.project / "Pics.Log"); }
  bool Has(const char* name) const { return std::filesystem::exists(p.project / name); }

  // The reports made under "BilderLogKontrolle", by error number.
  std::vector<int> Reports() const {
    std::vector<int> numbers;
    for (const auto& r : host->trace().Of("error_report"))
      if (r.Get("report").AsString() == ReportText("BilderLogKontrolle")) numbers.push_back(static_cast<int>(r.Get("number").AsInt()));
    return numbers;
  }

  TempProject p;
  std::unique_ptr<System> platform;
  FaultySystem* faulty = nullptr;
  std::unique_ptr<EmbeddedHost> host;
};

inline std::string Lines(std::initializer_list<std::string> lines) { return TempProject::CrLf(lines); }

// A journal line: "mm.dd.yy hh:mm:ss NAME".
inline std::string Change(const std::string& moment, const std::string& name) { return moment + " " + name; }

// `n` journal lines of 24 bytes each, dated 5 March 2010 noon, for the pictures PicA to
// PicE in turn.
inline std::string LongJournal(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += Change("03.05.10 12:00:00", std::string("Pic") + char('A' + i % 5)) + "\r\n";
  return text;
}

}  // namespace startscreen::testing
