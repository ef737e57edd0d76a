#pragma once
// The failures the control could not report because the error window could not be reached
// (no class is configured for it, it cannot be made, or its call failed). The control shows
// them in a message box of its own, so that no failure goes unseen; each failure (its number,
// description and source) is listed once, however often and wherever it came.
#include <string>
#include <vector>

#include "runtime/Failure.h"

namespace startscreen::component {

class UnreportedFailures final {
 public:
  // A report that could not be delivered: the failure it carried, the procedure that
  // reported it, and why the error window could not take it.
  void Note(const Failure& failure, const std::string& procedure, const Failure& why);

  // The text of a message box that lists the failures noted since the last box and not
  // listed before; empty when there is none.
  std::string TakeText();

 private:
  struct Entry {
    Failure failure;
    std::vector<std::string> procedures;
    int count = 0;
    bool listed = false;
  };
  std::vector<Entry> entries_;
  Failure why_;
};

// The procedure a report text names: the part after its last "###".
std::string ReportedProcedure(const std::string& report);

}  // namespace startscreen::component
