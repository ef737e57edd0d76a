#include "posix/PosixSystem.h"

namespace startscreen {
PosixSystem::PosixSystem() = default;
}  // namespace startscreen

#include "Platform.h"

namespace startscreen {
std::unique_ptr<System> CreatePlatformSystem(const std::map<char, std::string>& drives) {
  auto system = std::make_unique<PosixSystem>();
  for (const auto& [letter, folder] : drives) system->MapDrive(letter, folder);
  return system;
}
}  // namespace startscreen
