/*
 * Fills in numbered names from the name written, lets NearestName choose among upper-case copies,
 * and returns the chosen candidate in its own letter case.
 */
#include "host/lint/NearestName.h"

#include <cctype>

#include "host/commands/Options.h"
#include "runtime/Cp1252.h"

namespace startscreen::host {

namespace {

// A folded name for the name written: its number in place of the mark, or 1.
std::string Concrete(const std::string& pattern, const std::string& written) {
  // For "Machine<n>", "Machin12" gives "Machine12" and "Machin" gives "Machine1"; text after the
  // mark is dropped.
  const size_t mark = pattern.find('<');
  if (mark == std::string::npos) return pattern;
  size_t digits = written.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(written[digits - 1]))) --digits;
  const std::string number = digits < written.size() ? written.substr(digits) : "1";
  return pattern.substr(0, mark) + number;
}

}  // namespace

std::string NearestKnownName(const std::string& written, const std::vector<std::string>& names) {
  std::vector<std::string> candidates, upper;
  for (const std::string& name : names) {
    candidates.push_back(Concrete(name, written));
    upper.push_back(UpperCase(candidates.back()));
  }
  // Both vectors are filled in step, so an index into `upper` also holds for `candidates`.
  const size_t nearest = NearestName(UpperCase(written), upper);
  return nearest == std::string::npos ? "" : candidates[nearest];
}

}  // namespace startscreen::host
