#pragma once
// The platform's System, except that looking up one name fails: FileExists and
// DirectoryListed throw for every path that ends with it, as a lookup that the disk cannot
// answer does. Everything else goes through to the platform.
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "Platform.h"
#include "runtime/Failure.h"
#include "runtime/SystemWrapper.h"

namespace startscreen::testing {

class FailingLookup final : public SystemWrapper {
 public:
  FailingLookup(std::unique_ptr<System> platform, std::string name)
      : SystemWrapper(*platform), platform_(std::move(platform)), name_(std::move(name)) {}

  // A maker for HostOptions::makeSystem.
  static auto Of(std::map<char, std::string> drives, std::string name) {
    return [drives = std::move(drives), name = std::move(name)]() -> std::unique_ptr<System> {
      return std::make_unique<FailingLookup>(CreatePlatformSystem(drives), name);
    };
  }

  bool FileExists(const std::string& path) override {
    Check(path);
    return SystemWrapper::FileExists(path);
  }
  bool DirectoryListed(const std::string& path) override {
    Check(path);
    return SystemWrapper::DirectoryListed(path);
  }

 private:
  void Check(const std::string& path) const {
    if (path.ends_with(name_)) throw RuntimeError(ErrorCode::PathFileAccessError);
  }

  std::unique_ptr<System> platform_;
  std::string name_;
};

}  // namespace startscreen::testing
