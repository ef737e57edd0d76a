#pragma once
// The files of a project that the host reads itself, before and after a start, to tell what
// the start did: the journal totals and the start record.
#include <cstdint>
#include <string>

namespace startscreen::host {

struct ProjectRecords {
  bool journal = false;       // PicChange.Log exists
  size_t pictures = 0;        // its picture lines
  double changes = 0;         // the sum of their counts
  int unreadCounts = 0;       // counts beyond the range, kept as they stand and not added
  std::string lastEntry;
  bool picsLog = false;
  uintmax_t picsLogBytes = 0;
  std::string startTime, startDate;
};

ProjectRecords ReadProjectRecords(const std::string& project);

// The path below `root` whose components match `relative` ("/"-separated) without regard to
// letter case, as the control finds them; empty when there is none.
std::string FindCaseless(const std::string& root, const std::string& relative);

}  // namespace startscreen::host
