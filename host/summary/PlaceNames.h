#pragma once
// The files of a start named as a person knows them: a drive's files as "C:\...", the
// project's relative to the project folder, anything else by its path (through the
// translation of scratch copies back to the originals).
#include <string>
#include <utility>
#include <vector>

#include "host/embedded/HostOptions.h"
#include "host/embedded/PathTranslator.h"

namespace startscreen::host {

class PlaceNames final {
 public:
  // The places of the start with `options` (its project and drive folders, paths of this
  // machine); `translate` for every other path.
  PlaceNames(const HostOptions& options, PathTranslator translate);
  std::string operator()(const std::string& localPath) const;

 private:
  std::vector<std::pair<std::string, std::string>> places_;  // folder, label prefix; longest first
  PathTranslator translate_;
};

}  // namespace startscreen::host
