// The INI document at its full size: 10000 entries in 1000 sections, against the least each
// job must do, measured in the same run and interleaved with it, so that both see the same
// machine. "x_floor" is the job's time over its floor's.
//  - The load against its floor: open the file, read it into a buffer that is reused, close
//    it and count its lines with memchr (goal: within 2 times).
//  - The look-up of every key against a hash table of the upper-cased section and key,
//    filled once, that upper-cases its arguments into reused room and copies the value out
//    (goal: within 2 times).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bench/Floors.h"
#include "config/IniDocument.h"
#include "host/embedded/EmbeddedHost.h"
#include "host/scratch/Scratch.h"
#include "module/Module.h"
#include "runtime/Cp1252.h"

namespace startscreen {
namespace {

using bench::Ns;

constexpr int kSections = 1000;
constexpr int kEntriesPerSection = 10;

// A project folder holding the generated Parameter\Program.ini, and the runtime over it.
class Fixture final {
 public:
  Fixture() : root_(folder_.path()) {
    std::filesystem::create_directories(root_ / "Parameter");
    file_ = root_ / "Parameter" / "Program.ini";
    std::ofstream out(file_, std::ios::binary);
    for (int s = 1; s <= kSections; ++s) {
      out << "[Section" << s << "]\r\n";
      for (int e = 1; e <= kEntriesPerSection; ++e) {
        out << "Key" << e << "OfSection" << s << "=Value " << s * 100 + e << "\r\n";
      }
    }
    out.close();
    host::HostOptions options;
    options.project = root_.string();
    host_ = std::make_unique<host::EmbeddedHost>(options);
  }
  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;

  Module& module() { return host_->module(); }
  const std::filesystem::path& file() const { return file_; }

  bool Load() {
    const bool loaded = OpenIni(module(), "Parameter\\Program.ini", IniPath::InProject, IfMissing::Pass);
    CloseIni(module());  // unchanged: writes nothing, only closes
    return loaded;
  }

 private:
  host::ScratchFolder folder_{"startscreen-bench-"};  // removed after the runtime over it
  std::filesystem::path root_, file_;
  std::unique_ptr<host::EmbeddedHost> host_;
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// The load's floor: open, read into the same buffer every time, close, count the lines.
class LoadFloor final {
 public:
  explicit LoadFloor(const std::filesystem::path& file) : read_(file.string()) {}

  std::size_t Run() {
    const std::size_t size = read_.Run();
    std::size_t lines = 0;
    const char* p = read_.data();
    const char* const end = p + size;
    while (const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
      ++lines;
      p = static_cast<const char*>(lf) + 1;
    }
    return lines;
  }

 private:
  bench::ReadFloor read_;
};

void BM_LoadFloor(benchmark::State& state) {
  LoadFloor floor(Shared().file());
  std::size_t lines = 0;
  const long faults = MinorFaults();
  for (auto _ : state) benchmark::DoNotOptimize(lines = floor.Run());
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["faults_per_run"] = static_cast<double>(MinorFaults() - faults) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LoadFloor)->Unit(benchmark::kMicrosecond);

void BM_LoadIni(benchmark::State& state) {
  Fixture& f = Shared();
  LoadFloor floor(f.file());
  f.Load();  // the document's tables take their room once
  double floorNs = 0, spentNs = 0;
  const long faults = MinorFaults();
  for (auto _ : state) {
    floorNs += Ns([&] { benchmark::DoNotOptimize(floor.Run()); });
    const double ns = Ns([&] {
      if (!f.Load()) state.SkipWithError("the load failed");
    });
    spentNs += ns;
    state.SetIterationTime(ns / 1e9);
  }
  const IniDocument& doc = f.module().ini;
  const auto runs = static_cast<double>(state.iterations());
  state.counters["sections"] = doc.IniSectionCount;
  state.counters["entries"] = doc.IniEntryCount;
  state.counters["floor_us"] = floorNs / runs / 1000;
  state.counters["faults_per_run"] = static_cast<double>(MinorFaults() - faults) / runs;
  if (floorNs > 0) state.counters["x_floor"] = spentNs / floorNs;
}
BENCHMARK(BM_LoadIni)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The look-up's reference: one hash table of "SECTION]KEY" (no section name holds "]").
class HashReference final {
 public:
  explicit HashReference(const IniDocument& doc) {
    for (int s = 1; s <= doc.IniSectionCount; ++s) {
      const IniSection& section = doc.IniSections[static_cast<size_t>(s)];
      for (int e = section.First; e <= section.Last; ++e) {
        const IniEntry& entry = doc.IniEntries[static_cast<size_t>(e)];
        values_.emplace(UpperCase(section.Name) + "]" + UpperCase(entry.Key), std::string(entry.Value));
      }
    }
  }

  std::string Find(const std::string& section, const std::string& key) {
    const unsigned char* const table = UpperCaseTable();
    name_.resize(section.size() + 1 + key.size());
    char* out = name_.data();
    for (const char c : section) *out++ = static_cast<char>(table[static_cast<unsigned char>(c)]);
    *out++ = ']';
    for (const char c : key) *out++ = static_cast<char>(table[static_cast<unsigned char>(c)]);
    const auto found = values_.find(name_);
    return found == values_.end() ? std::string() : found->second;
  }

 private:
  std::unordered_map<std::string, std::string> values_;
  std::string name_;
};

void BM_LookUpEveryKey(benchmark::State& state) {
  Fixture& f = Shared();
  f.Load();
  HashReference reference(f.module().ini);
  std::vector<std::pair<std::string, std::string>> names;
  for (int s = 1; s <= kSections; ++s) {
    for (int e = 1; e <= kEntriesPerSection; ++e) {
      names.emplace_back("Section" + std::to_string(s),
                         "Key" + std::to_string(e) + "OfSection" + std::to_string(s));
    }
  }
  std::size_t found = 0, referenceFound = 0;
  double referenceNs = 0, spentNs = 0;
  for (auto _ : state) {
    referenceFound = 0;
    referenceNs += Ns([&] {
      for (const auto& [section, key] : names) referenceFound += !reference.Find(section, key).empty();
    });
    found = 0;
    const double ns = Ns([&] {
      for (const auto& [section, key] : names) found += !FindeIniEintrag(f.module(), section, key, IfMissing::Pass).empty();
    });
    spentNs += ns;
    state.SetIterationTime(ns / 1e9);
  }
  const auto keys = static_cast<double>(names.size() * state.iterations());
  state.counters["found"] = static_cast<double>(found);
  if (found != referenceFound) state.SkipWithError("the reference found other keys");
  state.counters["per_key_ns"] = spentNs / keys;
  state.counters["reference_ns"] = referenceNs / keys;
  if (referenceNs > 0) state.counters["x_floor"] = spentNs / referenceNs;
}
BENCHMARK(BM_LookUpEveryKey)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace startscreen
