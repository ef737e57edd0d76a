/*
 * Collects failures that could not be reported and turns them into text for one message box. Note
 * merges equal failures into one entry with a count and its distinct procedures; TakeText lists
 * entries not yet listed and marks them, so a second call without new failures returns nothing.
 */
#include "ocx/runtime/UnreportedFailures.h"

#include <algorithm>

namespace startscreen::component {

namespace {

// A box lists this many failures; the rest are counted on its last line.
constexpr size_t kListed = 15;

std::string Describe(const Failure& failure) {
  std::string text = std::to_string(failure.number) + " " + failure.description;
  if (!failure.source.empty()) text += " (" + failure.source + ")";
  return text;
}

bool SameFailure(const Failure& a, const Failure& b) {
  return a.number == b.number && a.description == b.description && a.source == b.source;
}

}  // namespace

std::string ReportedProcedure(const std::string& report) {
  // The last mark counts: "A###B###C" gives "C". A report without marks is taken whole.
  const size_t marks = report.rfind("###");
  return marks == std::string::npos ? report : report.substr(marks + 3);
}

void UnreportedFailures::Note(const Failure& failure, const std::string& procedure, const Failure& why) {
  // Only the latest reason is kept, and the box gives it for the whole list.
  why_ = why;
  auto entry = std::find_if(entries_.begin(), entries_.end(),
                            [&](const Entry& e) { return SameFailure(e.failure, failure); });
  if (entry == entries_.end()) {
    entries_.push_back(Entry{failure, {}, 0, false});
    // push_back may move the entries, so the iterator is taken anew.
    entry = entries_.end() - 1;
  }
  ++entry->count;
  if (std::find(entry->procedures.begin(), entry->procedures.end(), procedure) == entry->procedures.end())
    entry->procedures.push_back(procedure);
}

std::string UnreportedFailures::TakeText() {
  std::string lines;
  size_t listed = 0, more = 0;
  for (Entry& entry : entries_) {
    if (entry.listed) continue;
    // Marked before the limit is checked, so entries beyond it are only counted and do not return
    // in a later box: 17 new failures give 15 lines and "(and 2 more)".
    entry.listed = true;
    if (listed == kListed) {
      ++more;
      continue;
    }
    ++listed;
    lines += "\r\n" + Describe(entry.failure) + " in ";
    for (size_t i = 0; i < entry.procedures.size(); ++i) {
      if (i > 0) lines += i + 1 == entry.procedures.size() ? " and " : ", ";
      lines += entry.procedures[i];
    }
    if (entry.count > 1) lines += ": " + std::to_string(entry.count) + " times";
  }
  if (listed == 0) return {};
  if (more > 0) lines += "\r\n(and " + std::to_string(more) + " more)";
  return "These failures could not be reported to the error window (" + Describe(why_) + "):\r\n" + lines;
}

}  // namespace startscreen::component
