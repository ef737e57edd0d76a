// A value read through the profile-file service, the last key of a file of N entries, in the
// two ways a start reads one.
// - Kept: the file is a second old and read before, so the service answers from what it
//   kept once it has told that the file is unchanged. Its floor is that telling alone: one
//   `stat` of the file.
// - Young: the file changed within the last second, so the service never trusts what it
//   kept and reads it again; its bytes change between the reads, as a file being written
//   does, so each read is a first read of them. Its floor is the least such a read must do:
//   open the file, read it into a buffer that is reused, close it.
// Each read and its floor run in the same loop, so that both see the same machine; "x_floor"
// is the read's time over the floor's (goals at 1000 entries: within 2 times for the kept
// read, within 3 times for the young one).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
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

// A profile of `entries` entries in one section, the last one's value ending in `digit`.
void WriteProfile(const std::string& path, int entries, char digit) {
  std::ofstream out(path, std::ios::binary);
  out << "[Project]\r\n";
  for (int e = 1; e < entries; ++e) out << "Entry" << e << "OfTheProject=Value " << e << "\r\n";
  out << "Entry" << entries << "OfTheProject=Value " << digit << "\r\n";
}

void Read(benchmark::State& state, bool young) {
  const auto entries = static_cast<int>(state.range(0));
  const host::ScratchFolder folder("startscreen-bench-");
  const std::string path = (std::filesystem::path(folder.path()) / "Presets.ini").string();
  WriteProfile(path, entries, '1');
  // The service trusts what it kept of a file only once the file is a second old.
  if (!young) std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  PosixSystem system;
  ReadFloor floor(path);
  const std::string key = "Entry" + std::to_string(entries) + "OfTheProject";
  const std::string blanks(255, ' ');
  std::string out;
  const auto read = [&] {
    benchmark::DoNotOptimize(system.GetPrivateProfileString("Project", key, blanks, out, 255, path));
  };
  read();
  read();  // a file read twice is indexed
  char digit = '1';
  double floorNs = 0, spentNs = 0;
  for (auto _ : state) {
    if (young) {
      digit = digit == '1' ? '2' : '1';
      WriteProfile(path, entries, digit);
    }
    floorNs += young ? Ns([&] { benchmark::DoNotOptimize(floor.Run()); }) : Ns([&] {
      struct stat st {};
      benchmark::DoNotOptimize(::stat(path.c_str(), &st));
    });
    const double ns = Ns(read);
    spentNs += ns;
    state.SetIterationTime(ns / 1e9);
  }
  if (out != std::string("Value ") + digit) state.SkipWithError("the read found another value");
  state.counters["floor_us"] = floorNs / static_cast<double>(state.iterations()) / 1000;
  if (floorNs > 0) state.counters["x_floor"] = spentNs / floorNs;
  state.SetLabel(young ? "floor: open, read and close the file" : "floor: stat of the file");
}

void BM_ProfileReadOfTheLastKey(benchmark::State& state) { Read(state, false); }
BENCHMARK(BM_ProfileReadOfTheLastKey)->Arg(50)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ProfileReadOfAYoungFile(benchmark::State& state) { Read(state, true); }
BENCHMARK(BM_ProfileReadOfAYoungFile)->Arg(50)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace startscreen
