#pragma once
// The page of `startscreen check --report`: the check's findings (the same report its text and
// its JSON are written from), the record of what was checked, and pictures of the start
// screen as this panel shows it and at each resolution class, as one HTML file that needs no
// network and no script and fits a window 1280 pixels wide.
#include <ostream>
#include <string>
#include <vector>

#include "host/check/CheckReport.h"
#include "host/preview/Preview.h"

namespace startscreen::host {

// The pictures of the page; each picture file of theirs is in `sheet`, which the page carries
// once.
struct ReportPictures {
  PreviewScreen panel;                  // the configured resolution on the check's screen
  std::vector<PreviewScreen> classes;   // each resolution class on a screen of its size
  PictureSheet sheet;
};

// `summaryLine` is the check's closing line as its text has it.
std::string CheckReportHtml(const CheckReport& report, const std::string& summaryLine, const ReportPictures& pictures);

// Writes the page; false, with a message on `err`, when the file cannot be written.
bool WriteCheckReport(const CheckReport& report, const std::string& summaryLine, const ReportPictures& pictures,
                      const std::string& path, std::ostream& err);

}  // namespace startscreen::host
