#pragma once
// The INI document of a module over a real file in a temporary project: its system can be
// made to fail a chosen call, and each call can run as a step of the start sequence, which
// reports what reaches it.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "Platform.h"
#include "config/IniDocument.h"
#include "errors/ErrorReporting.h"
#include "support/FaultySystem.h"
#include "support/TempProject.h"

namespace startscreen::testing {

struct Report {
  int64_t number;
  std::string procedure;
  bool operator==(const Report&) const = default;
};

inline void PrintTo(const Report& r, std::ostream* os) { *os << r.number << " in " << r.procedure; }

class IniDocumentTest : public ::testing::Test {
 protected:
  IniDocumentTest() {
    host::HostOptions options = project.Options();
    options.makeSystem = [this] { return std::make_unique<SystemWrapper>(&faulty); };
    host = std::make_unique<host::EmbeddedHost>(options);
  }

  Module& m() { return host->module(); }
  IniDocument& doc() { return m().ini; }
  std::string Path() const { return (project.project / "Parameter" / "Program.ini").string(); }
  void File(const std::string& bytes) { project.Write("Parameter/Program.ini", bytes); }
  std::string FileBytes() const { return TempProject::Read(Path()); }
  bool Open(IfMissing ifMissing = IfMissing::Report) {
    return OpenIni(m(), "Parameter\\Program.ini", IniPath::InProject, ifMissing);
  }
  // The path of the file as the document names it in its messages.
  std::string NamedPath() const { return host->projectRoot() + "Parameter\\Program.ini"; }

  // Runs a call as one step of the start sequence, which reports what reaches it.
  template <class F>
  bool AsCaller(F&& call) {
    Procedure caller(m(), "UserControl_Show");
    return caller.Step(std::forward<F>(call));
  }

  std::vector<Report> Reports() const {
    std::vector<Report> out;
    for (const auto& r : host->trace().Of("error_report")) {
      const std::string& text = r.Get("report").AsString();
      out.push_back({r.Get("number").AsInt(), text.substr(text.rfind("###") + 3)});
    }
    return out;
  }
  std::string Find(const std::string& section, const std::string& key) {
    return FindeIniEintrag(m(), section, key, IfMissing::Pass);
  }

  TempProject project;
  std::unique_ptr<System> platform = CreatePlatformSystem({});
  FaultySystem faulty{platform.get()};
  std::unique_ptr<host::EmbeddedHost> host;
};

}  // namespace startscreen::testing
