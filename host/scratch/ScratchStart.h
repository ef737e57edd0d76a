#pragma once
// A start moved onto scratch copies: the project folder, every drive folder and a temporary
// folder of this machine that TEMPVISU names are copied into a scratch folder, and the
// start's options point at the copies, so that nothing of the originals changes.
#include <memory>
#include <string>
#include <vector>

#include "host/embedded/EmbeddedHost.h"
#include "host/scratch/PathTranslator.h"
#include "host/summary/StartSummary.h"
#include "host/scratch/Originals.h"
#include "host/scratch/Scratch.h"

namespace startscreen::host {

class ScratchStart final {
 public:
  // Copies the folders of `original` (paths of this machine, normalized) and maps its
  // options onto the copies. Throws std::exception when a copy cannot be made.
  // The options' start changes nothing outside the scratch folder.
  explicit ScratchStart(const HostOptions& original, const std::string& prefix = "startscreen-check-");
  ~ScratchStart();
  ScratchStart(const ScratchStart&) = delete;
  ScratchStart& operator=(const ScratchStart&) = delete;

  // The options of the start on the copies.
  const HostOptions& options() const { return options_; }
  // Turns paths of the copies back into the originals' for a person.
  const PathTranslator& translate() const { return translate_; }
  // The FIFOs of the copies that stand for files that are no regular files, with what the
  // original is.
  const std::map<std::string, std::string>& standIns() const { return copies_->standIns(); }
  // The copied folders, to take snapshots of.
  const std::vector<std::string>& roots() const { return roots_; }
  const std::string& folder() const { return scratch_->path(); }
  // How the originals (links followed) differ from what they were before the copy, for a
  // person; "" when they are as they were.
  std::string OriginalsChanged() const;

 private:
  std::unique_ptr<ScratchFolder> scratch_;
  std::unique_ptr<OriginalsGuard> guard_;
  std::unique_ptr<ScratchCopies> copies_;
  HostOptions options_;
  PathTranslator translate_;
  std::vector<std::string> roots_;
};

}  // namespace startscreen::host
