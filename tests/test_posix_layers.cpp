// The layer check as the test command runs it: on the tree itself, and on small trees that
// each hold one include, along the order or against it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/scratch/Scratch.h"
#include "support/RunProgram.h"

namespace startscreen {
namespace {

namespace fs = std::filesystem;
using testing::RunProgram;

// Runs the layer script as a program of its own and judges it by its exit status, 0 when every
// include follows the order and 1 when one goes against it, and by the lines it prints. The first
// test hands it the whole source tree; the second builds a small tree for each case, holding one
// source file with one project include.
const std::string kScript = std::string(STARTSCREEN_SOURCE_DIR) + "/scripts/check-layers.sh";

TEST(LayerCheck, TheTreeFollowsTheOrder) {
  host::ScratchFolder scratch("startscreen-layers-");
  const auto r = RunProgram(kScript, {STARTSCREEN_SOURCE_DIR}, scratch.path());
  EXPECT_EQ(r.status, 0) << r.out;
}

TEST(LayerCheck, NamesEveryIncludeAgainstTheOrder) {
  // The pair decides, not the header alone: control/StartScreen.h is allowed from
  // hosting/ControlState.cpp and refused from src/config/Environment.cpp.
  const struct {
    const char* file;
    const char* include;
    bool allowed;
  } cases[] = {
      {"src/control/Initialize.cpp", "config/IniDocument.h", true},
      {"src/pictures/PictureOptions.cpp", "companions/Companions.h", true},
      {"src/config/ProfileFile.cpp", "module/Module.h", true},
      {"src/startup/StartSequence.cpp", "startup/StartSteps.h", true},
      {"platform/posix/PosixFiles.cpp", "runtime/Failure.h", true},
      {"platform/posix/PosixFiles.cpp", "posix/PosixInternal.h", true},
      {"platform/win32/Win32System.cpp", "common/ProfileText.h", true},
      {"host/commands/Cli.cpp", "startup/StartSteps.h", true},
      {"host/commands/Cli.cpp", "Platform.h", true},
      {"host/container/Container.cpp", "ocx/runtime/TestHostIdl.h", true},
      {"hosting/ControlState.cpp", "control/StartScreen.h", true},
      {"ocx/control/Surface.cpp", "hosting/ChildControls.h", true},
      {"ocx/control/Surface.cpp", "win32/WindowsApi.h", true},
      {"ocx/control/InPlace.cpp", "ocx/runtime/WindowsRuntime.h", true},  // the module's rooms in order
      {"ocx/component/Exports.cpp", "ocx/control/CreateControl.h", true},
      {"src/config/Environment.cpp", "control/StartScreen.h", false},  // up the order
      {"src/runtime/Runtime.h", "module/Module.h", false},
      {"src/config/IniDocument.cpp", "geometry/Geometry.h", false},   // beside it
      {"src/geometry/Geometry.cpp", "config/IniDocument.h", false},
      {"src/errors/ErrorReporting.cpp", "host/embedded/EmbeddedHost.h", false},  // outside the core
      {"src/startup/StartSequence.cpp", "Platform.h", false},
      {"src/control/Artwork.cpp", "Artwork.h", false},
      {"platform/posix/PosixFiles.cpp", "config/IniDocument.h", false},
      {"src/widgets/Widget.cpp", "runtime/Variant.h", false},  // no layer of its own
      {"hosting/Json.cpp", "host/embedded/Trace.h", false},   // the shared floor takes no host
      {"hosting/Json.cpp", "Platform.h", false},
      {"ocx/control/Painter.cpp", "host/preview/PreviewRenderer.h", false},
      {"platform/win32/Win32System.cpp", "hosting/Json.h", false},
      {"ocx/control/ControlObject.cpp", "ocx/component/Component.h", false},  // against them
      {"ocx/runtime/WindowsRuntime.cpp", "ocx/control/Surface.h", false},
      {"ocx/widgets/Widget.cpp", "ocx/runtime/WindowsRuntime.h", false},
  };
  for (const auto& c : cases) {
    // A new folder for each case keeps a refused include out of the trees of later cases.
    host::ScratchFolder scratch("startscreen-layers-");
    const fs::path tree = fs::path(scratch.path()) / "tree";
    for (const char* folder : {"src/runtime", "platform", "host"}) fs::create_directories(tree / folder);
    // ofstream creates no folders. Without this the write would fail silently, and an allowed case
    // would pass on a tree with no include in it.
    fs::create_directories((tree / c.file).parent_path());
    std::ofstream(tree / c.file) << "#include <string>\n\n#include \"" << c.include << "\"\n";
    const auto r = RunProgram(kScript, {tree.string()}, scratch.path());
    // A refusal must be exactly 1, so a script that ends with some other error does not pass for
    // one.
    EXPECT_EQ(r.status, c.allowed ? 0 : 1) << c.file << " " << c.include << "\n" << r.out << r.err;
    if (!c.allowed) {
      // For src/control/Artwork.cpp the output must hold: src/control/Artwork.cpp:3: includes
      // "Artwork.h". The path is relative to the tree, and the number is the line written above.
      EXPECT_NE(r.out.find(std::string(c.file) + ":3: includes \"" + c.include + "\""), std::string::npos) << r.out;
    }
  }
}

}  // namespace
}  // namespace startscreen
