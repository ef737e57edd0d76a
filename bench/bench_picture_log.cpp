// The picture change log on a journal just above the size limit: 180001 bytes of picture
// changes for 200 pictures, all newer than the last entry, folded into the totals and cut
// down to its last 100001 bytes. The floor is what any fold must do, in raw system calls:
// read the journal once and replace both files safely (a temporary file, written, flushed,
// closed, renamed, the folder flushed), with contents of the same sizes. The two are timed
// interleaved, and "x_floor" is the fold's time over the floor's.
// Goals: within 2 times the floor on a memory file system (TMPDIR=/dev/shm), without the
// disk flush; within 1.2 times with the flush, as a start does it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/Floors.h"
#include "bench/StartFloor.h"
#include "host/embedded/EmbeddedHost.h"
#include "host/scratch/Scratch.h"
#include "pictures/Pictures.h"
#include "posix/PosixSystem.h"

namespace startscreen::bench {
namespace {

// 180001 bytes of journal lines dated in 2010 for 200 pictures of differing name lengths,
// the pictures following one another in a scattered order.
std::string Journal() {
  std::string text;
  text.reserve(190000);
  uint32_t seed = 12345;
  for (;;) {
    seed = seed * 1103515245u + 12345u;
    const unsigned picture = (seed >> 16) % 200;
    std::string line = "03.05.10 12:00:00 Pic_" + std::to_string(2000 + picture * 7) +
                       std::string(picture % 9, 'x') + "\r\n";
    if (text.size() + line.size() > 180001) break;
    text += line;
  }
  text.append(180001 - text.size(), 'Z');
  return text;
}

void Write(const std::filesystem::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// The operating system without the disk flush of each replaced file.
std::unique_ptr<System> NoSyncSystem() {
  auto system = std::make_unique<PosixSystem>();
  system->Calls().table().fsync = [](int) { return 0; };
  return system;
}

void Fold(benchmark::State& state, bool sync) {
  host::ScratchFolder folder("startscreen-bench-");
  const std::filesystem::path root = folder.path();
  std::filesystem::create_directories(root / "Parameter");
  const std::string journal = Journal();
  host::HostOptions options;
  options.project = root.string();
  options.drives['C'] = root.string();
  options.now = LocalDateTime{2010, 3, 7, 9, 5, 3};
  options.retainRecords = false;
  if (!sync) options.makeSystem = &NoSyncSystem;
  host::EmbeddedHost host(options);
  host.Create();
  const std::string folderPath = root.string();
  // A fresh journal and no totals before each run, as at the first start after a long run.
  const auto prepare = [&] {
    Write(root / "Pics.Log", journal);
    std::filesystem::remove(root / "PicChange.Log");
  };

  // The floor writes what the fold writes, byte for byte in size.
  prepare();
  BilderLogKontrolle(host.control());
  const std::string totals(std::filesystem::file_size(root / "PicChange.Log"), 'T');
  const std::string tail(std::filesystem::file_size(root / "Pics.Log"), 'J');

  double floorNs = 0, spentNs = 0;
  bool floorWrote = true;
  prepare();
  ReadFloor read((root / "Pics.Log").string());  // room for the whole journal
  for (auto _ : state) {
    prepare();
    floorNs += Ns([&] {
      benchmark::DoNotOptimize(read.Run());
      floorWrote &= ReplaceSafely(folderPath, "PicChange.Log", totals, sync);
      floorWrote &= ReplaceSafely(folderPath, "Pics.Log", tail, sync);
    });
    prepare();
    const double ns = Ns([&] { BilderLogKontrolle(host.control()); });
    spentNs += ns;
    state.SetIterationTime(ns / 1e9);
  }
  if (!floorWrote) state.SkipWithError("the floor could not replace the files");
  const auto runs = static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(journal.size()));
  state.counters["floor_us"] = floorNs / runs / 1000;
  if (floorNs > 0) state.counters["x_floor"] = spentNs / floorNs;
  state.SetLabel(sync ? "floor: raw calls, read once, two safe replacements with their flushes"
                      : "floor: raw calls, read once, two safe replacements without flushes");
}

void BM_FoldAndShortenThe180001ByteJournal(benchmark::State& state) { Fold(state, false); }
BENCHMARK(BM_FoldAndShortenThe180001ByteJournal)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_FoldAndShortenWithDiskFlush(benchmark::State& state) { Fold(state, true); }
BENCHMARK(BM_FoldAndShortenWithDiskFlush)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace startscreen::bench
