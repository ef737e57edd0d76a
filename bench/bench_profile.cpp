// A value read through the profile-file service, the last key of a file of N entries, against
// the least a read of it must do: open the file, read it into a buffer that is reused, close
// it. Both run in the same loop, so that both see the same machine; "x_floor" is the read's
// time over the floor's (goal: within 2 times at 1000 entries).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "bench/Floors.h"
#include "host/scratch/Scratch.h"
#include "posix/PosixSystem.h"

namespace startscreen {
namespace {

using bench::Ns;
using bench::ReadFloor;

void BM_ProfileReadOfTheLastKey(benchmark::State& state) {
  const auto entries = static_cast<int>(state.range(0));
  const host::ScratchFolder folder("startscreen-bench-");
  const std::string path = (std::filesystem::path(folder.path()) / "Presets.ini").string();
  {
    std::ofstream out(path, std::ios::binary);
    out << "[Project]\r\n";
    for (int e = 1; e <= entries; ++e) out << "Entry" << e << "OfTheProject=Value " << e << "\r\n";
  }
  // The service keeps a parsed file only once it is a second old: a file changed within the
  // last second is read again at every read, as the start reads the files it just wrote.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  PosixSystem system;
  ReadFloor floor(path);
  const std::string key = "Entry" + std::to_string(entries) + "OfTheProject";
  const std::string blanks(255, ' ');
  std::string out;
  double floorNs = 0, spentNs = 0;
  for (auto _ : state) {
    floorNs += Ns([&] { benchmark::DoNotOptimize(floor.Run()); });
    const double ns = Ns([&] {
      benchmark::DoNotOptimize(system.GetPrivateProfileString("Project", key, blanks, out, 255, path));
    });
    spentNs += ns;
    state.SetIterationTime(ns / 1e9);
  }
  if (out != "Value " + std::to_string(entries)) state.SkipWithError("the read found another value");
  state.counters["floor_us"] = floorNs / static_cast<double>(state.iterations()) / 1000;
  if (floorNs > 0) state.counters["x_floor"] = spentNs / floorNs;
}
BENCHMARK(BM_ProfileReadOfTheLastKey)->Arg(50)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace startscreen
