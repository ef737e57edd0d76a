#pragma once
// The files of a start named as a person knows them: a drive's files as "C:\...", the
// project's relative to the project folder, anything else by its path (through the
// translation of scratch copies back to the originals).
#include <string>
#include <utility>
#include <vector>

#include "host/embedded/HostOptions.h"
#include "host/scratch/PathTranslator.h"

namespace startscreen::host {

class PlaceNames final {
 public:
  // The places of the start with `options` (its project and drive folders, paths of this
  // machine); `translate` for every other path. A project file's folders are separated by
  // "/", or by "\\" as the control names them when `backslashes`.
  PlaceNames(const HostOptions& options, PathTranslator translate, bool backslashes = false);
  std::string operator()(const std::string& localPath) const;

 private:
  std::vector<std::pair<std::string, std::string>> places_;  // folder, label prefix; longest first
  PathTranslator translate_;
  bool backslashes_ = false;
};

}  // namespace startscreen::host
