#pragma once
// The page of `startscreen check --report`: the check's findings (the same report its text and
// its JSON are written from) and pictures of the start screen at the three resolutions, as one
// HTML file that needs no network and no script.
#include <ostream>
#include <string>
#include <vector>

#include "host/check/CheckReport.h"
#include "host/preview/Preview.h"

namespace startscreen::host {

// `summaryLine` is the check's closing line as its text has it; the pictures of `previews` are
// those of `sheet`, which the page carries once.
std::string CheckReportHtml(const CheckReport& report, const std::string& summaryLine,
                            const std::vector<PreviewScreen>& previews, const PictureSheet& sheet);

// Writes the page; false, with a message on `err`, when the file cannot be written.
bool WriteCheckReport(const CheckReport& report, const std::string& summaryLine,
                      const std::vector<PreviewScreen>& previews, const PictureSheet& sheet, const std::string& path,
                      std::ostream& err);

}  // namespace startscreen::host
