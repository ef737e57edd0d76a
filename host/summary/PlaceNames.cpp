/*
 * Labels a path by the longest known folder that contains it: the folder is cut off and its prefix
 * put in front. The constructor fixes the search order, and a path in none of the folders goes to
 * the translator.
 */
#include "host/summary/PlaceNames.h"

#include <algorithm>
#include <filesystem>

#include "host/scratch/Scratch.h"

namespace startscreen::host {

namespace {

bool IsPathSeparatorOfThisSystem(char c) { return c == '/' || c == std::filesystem::path::preferred_separator; }

}  // namespace

PlaceNames::PlaceNames(const HostOptions& options, PathTranslator translate, bool backslashes)
    : translate_(std::move(translate)), backslashes_(backslashes) {
  for (const auto& [letter, folder] : options.drives) places_.emplace_back(folder, std::string(1, letter) + ":\\");
  places_.emplace_back(options.project, "");
  // With C: at /m and the project at /m/p, /m/p/a.ini becomes "a.ini", not "C:\p\a.ini". For
  // folders of equal length the stable sort keeps drives before the project.
  std::stable_sort(places_.begin(), places_.end(),
                   [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
}

std::string PlaceNames::operator()(const std::string& path) const {
  for (const auto& [folder, prefix] : places_) {
    // A folder itself has no rest to name, so the search goes on.
    if (!IsInside(path, folder) || path.size() == folder.size()) continue;
    // A folder such as "/" already ends in the separator, so no further character is skipped.
    std::string rel = path.substr(folder.size() + (IsPathSeparatorOfThisSystem(folder.back()) ? 0 : 1));
    if (!prefix.empty() || backslashes_) std::replace(rel.begin(), rel.end(), '/', '\\');
    // A project's file is named with "/" on every system, as it is on POSIX.
    else if (std::filesystem::path::preferred_separator == '\\') std::replace(rel.begin(), rel.end(), '\\', '/');
    return prefix + rel;
  }
  return translate_(path);
}

}  // namespace startscreen::host
