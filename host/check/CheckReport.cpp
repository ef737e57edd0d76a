/*
 * Derives the verdict of a check from the counts and lists in the report: each condition that
 * fails the check adds one reason, and an empty list means that it passed. ExitStatus rests on the
 * same list, so a reason added here also changes the exit status.
 */
#include "host/check/CheckReport.h"

namespace startscreen::host {

namespace {

std::string Counted(uint64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::vector<std::string> CheckReport::Failures() const {
  std::vector<std::string> reasons;
  if (messageBoxes) reasons.push_back(Counted(messageBoxes, "message box", "message boxes"));
  if (errorReports) reasons.push_back(Counted(errorReports, "error report", "error reports"));
  uint64_t cannot = 0;
  for (const ProgramReport& p : programs) cannot += p.status == ProgramReport::Status::CannotStart;
  if (cannot)
    reasons.push_back(Counted(cannot, "companion program", "companion programs") + " missing or not runnable");
  if (!variantsNotPlaced.empty())
    reasons.push_back(Counted(variantsNotPlaced.size(), "picture variant", "picture variants") + " not put in place");
  // Presence is tested, not the value: a hand-over after 0 ms counts as one.
  if (!handOverMs) reasons.push_back("no hand-over to picture 2101");
  uint64_t errors = 0;
  for (const Diagnostic& d : diagnostics) errors += d.kind == Diagnostic::Class::Error;
  if (errors) reasons.push_back(Counted(errors, "diagnostic", "diagnostics") + " of class error");
  const uint64_t warnings = diagnostics.size() - errors;
  // With 5 diagnostics, 2 of them errors, strict mode gives two reasons, one for each class.
  if (strict && warnings) reasons.push_back(Counted(warnings, "diagnostic", "diagnostics") + " of class warning (--strict)");
  return reasons;
}

}  // namespace startscreen::host
