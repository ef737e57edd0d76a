#pragma once
// Profile files of a scratch folder, read and written through the POSIX System as the Windows
// profile functions read and write them.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "posix/PosixSystem.h"
#include "support/PosixScratch.h"

namespace startscreen::testing {

inline constexpr int32_t kNoInteger = -7;
inline const std::string kDefault = "dflt   ";  // read back without its trailing blanks

class PosixProfile : public ::testing::Test {
 protected:
  std::string File(const std::string& name, const std::string& content) {
    scratch_.Write(name, content);
    return scratch_.Path(name);
  }
  // The string read with a 255-character buffer, none when the default came back.
  std::optional<std::string> ReadString(const std::string& path, const std::string& section,
                                        const std::string& key) {
    std::string out = "untouched";
    const uint32_t count = system_.GetPrivateProfileString(section, key, kDefault, out, 255, path);
    EXPECT_EQ(count, out.size());
    if (out == "dflt") return std::nullopt;
    return out;
  }

  ScratchFolder scratch_;
  PosixSystem system_;
};

}  // namespace startscreen::testing
