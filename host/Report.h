#pragma once
// The page of `startscreen check --report`: the check's findings and pictures of the start
// screen at the three resolutions, as one HTML file that needs no network and no script.
#include <cstdint>
#include <string>
#include <vector>

#include "host/Observers.h"
#include "host/Preview.h"

namespace startscreen::host {

struct CheckFindings {
  std::string project;       // the original folder, as the person named it
  std::string tooSmallText;  // the text that opens the message of a screen too small
  PathTranslator translate;  // scratch paths to the originals'
  const StartSummary* summary = nullptr;
  struct FileLine {
    std::string kind;   // created, changed, deleted
    std::string label;  // as a person knows the file
  };
  std::vector<FileLine> files;
  struct ProgramLine {
    std::string command;  // the command line, as a person knows its paths
    std::string show;     // the initial window state, in words
    bool ok = false;
  };
  std::vector<ProgramLine> programs;
  bool handedOver = false;
  std::string summaryLine;  // the check's closing line
  std::vector<PreviewScreen> previews;
};

std::string CheckReportHtml(const CheckFindings& findings);

// Writes the page; false, with a message on `err`, when the file cannot be written.
bool WriteCheckReport(const CheckFindings& findings, const std::string& path, std::ostream& err);

}  // namespace startscreen::host
