#pragma once
// A System that makes chosen calls fail on purpose, so that tests can show what the caller
// does when the disk, the profile functions or a process start let it down. A fault is armed
// per operation: the n-th next call fails, once or from then on; every other call goes
// through to the wrapped System.
//
// A failing call behaves as the real call does when it fails: calls that throw throw
// RuntimeError with the chosen code; WritePrivateProfileString returns false; the profile
// reads return the default (as for a missing file); FileExists and DirectoryListed return
// false; GetEnvironmentVariable returns 0. The chosen code matters only for calls that throw.
// A lookup made to fail with FailLookupsOf throws instead, as a lookup that the disk cannot
// answer does in a wrapper or on a drive that is not ready.
//
// The system calls under the platform's services fail through the platform's own table
// (PosixSystem::Calls), by the same plan of when a fault strikes; this wrapper fails whole
// services.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Platform.h"
#include "common/FaultPlan.h"
#include "runtime/Failure.h"
#include "runtime/SystemWrapper.h"

namespace startscreen {

class FaultySystem final : public SystemWrapper {
 public:
  enum class Operation : std::size_t {
    GetPrivateProfileInt,
    GetPrivateProfileString,
    WritePrivateProfileString,
    GetEnvironmentVariable,
    StartProcess,
    FileExists,
    DirectoryListed,
    CopyFile,
    DeleteFile,
    FileLength,
    ReadFile,
    ReplaceFile,
    kCount
  };

  // Wraps `target`, which must outlive it.
  explicit FaultySystem(System* target) : SystemWrapper(target) {}
  // Wraps the platform's System and keeps it.
  explicit FaultySystem(std::unique_ptr<System> platform)
      : SystemWrapper(platform.get()), platform_(std::move(platform)) {}
  FaultySystem(const FaultySystem&) = delete;
  FaultySystem& operator=(const FaultySystem&) = delete;

  // A maker for HostOptions::makeSystem: the platform's System on `drives` and the host's
  // `ownFolders`, wrapped, with the faults that `arm` sets.
  static auto Of(std::map<char, std::string> drives, std::function<void(FaultySystem&)> arm,
                 std::vector<std::string> ownFolders = {}) {
    return [drives = std::move(drives), arm = std::move(arm), ownFolders = std::move(ownFolders)]() -> std::unique_ptr<System> {
      auto faulty = std::make_unique<FaultySystem>(CreatePlatformSystem(drives, ownFolders));
      arm(*faulty);
      return faulty;
    };
  }

  // The `nth` next call of `operation` (1 is the very next one) fails with `code`; with
  // `persistent` every call after it fails as well, until Heal.
  void FailAt(Operation operation, int nth, ErrorCode code = ErrorCode::PathFileAccessError,
              bool persistent = false) {
    Slot& slot = SlotOf(operation);
    slot.fault.Arm(nth, persistent);
    slot.code = code;
  }
  // The very next call of `operation` and every one after it fail with `code`.
  void FailFromNow(Operation operation, ErrorCode code = ErrorCode::PathFileAccessError) {
    FailAt(operation, 1, code, true);
  }
  // Every FileExists and DirectoryListed of a path that ends with `name` throws `code`;
  // other paths are looked up.
  void FailLookupsOf(const std::string& name, ErrorCode code = ErrorCode::PathFileAccessError) {
    for (Operation operation : {Operation::FileExists, Operation::DirectoryListed}) {
      FailFromNow(operation, code);
      SlotOf(operation).pathEnding = name;
      SlotOf(operation).throws = true;
    }
  }
  // `operation` works again.
  void Heal(Operation operation) { SlotOf(operation) = Slot{}; }
  void HealAll() { slots_.fill(Slot{}); }

  // The calls of `operation` seen so far, failed ones included.
  int Calls(Operation operation) const { return slots_[Index(operation)].calls; }
  // The calls of `operation` that were made to fail.
  int Failures(Operation operation) const { return slots_[Index(operation)].failures; }

  int32_t GetPrivateProfileInt(const std::string& section, const std::string& key,
                               int32_t defaultValue, const std::string& path) override {
    if (Fails(Operation::GetPrivateProfileInt)) return defaultValue;
    return SystemWrapper::GetPrivateProfileInt(section, key, defaultValue, path);
  }
  uint32_t GetPrivateProfileString(const std::string& section, const std::string& key,
                                   const std::string& defaultValue, std::string& out, uint32_t size,
                                   const std::string& path) override {
    if (Fails(Operation::GetPrivateProfileString)) {
      // As for a missing file: the default without its trailing blanks, cut to size - 1.
      std::string text = defaultValue;
      while (!text.empty() && text.back() == ' ') text.pop_back();
      if (size == 0)
        text.clear();
      else if (text.size() > size - 1)
        text.resize(size - 1);
      out = text;
      return static_cast<uint32_t>(text.size());
    }
    return SystemWrapper::GetPrivateProfileString(section, key, defaultValue, out, size, path);
  }
  bool WritePrivateProfileString(const std::string& section, const std::string& key,
                                 const std::string& value, const std::string& path) override {
    if (Fails(Operation::WritePrivateProfileString)) return false;
    return SystemWrapper::WritePrivateProfileString(section, key, value, path);
  }
  uint32_t GetEnvironmentVariable(const std::string& name, std::string& out,
                                  uint32_t size) override {
    if (Fails(Operation::GetEnvironmentVariable)) return 0;
    return SystemWrapper::GetEnvironmentVariable(name, out, size);
  }
  void StartProcess(const std::string& commandLine, int showState) override {
    ThrowIfFails(Operation::StartProcess);
    SystemWrapper::StartProcess(commandLine, showState);
  }
  bool FileExists(const std::string& path) override {
    if (Fails(Operation::FileExists, path)) return Thrown(Operation::FileExists);
    return SystemWrapper::FileExists(path);
  }
  bool DirectoryListed(const std::string& path) override {
    if (Fails(Operation::DirectoryListed, path)) return Thrown(Operation::DirectoryListed);
    return SystemWrapper::DirectoryListed(path);
  }
  void CopyFile(const std::string& from, const std::string& to) override {
    ThrowIfFails(Operation::CopyFile);
    SystemWrapper::CopyFile(from, to);
  }
  void DeleteFile(const std::string& path) override {
    ThrowIfFails(Operation::DeleteFile);
    SystemWrapper::DeleteFile(path);
  }
  int64_t FileLength(const std::string& path) override {
    ThrowIfFails(Operation::FileLength);
    return SystemWrapper::FileLength(path);
  }
  std::string ReadFile(const std::string& path, int64_t offset = 0) override {
    ThrowIfFails(Operation::ReadFile);
    return SystemWrapper::ReadFile(path, offset);
  }
  void ReplaceFile(const std::string& path, const std::string& content) override {
    ThrowIfFails(Operation::ReplaceFile);
    SystemWrapper::ReplaceFile(path, content);
  }

 private:
  struct Slot {
    FaultPlan fault;
    ErrorCode code = ErrorCode::PathFileAccessError;
    std::string pathEnding;  // when set, only calls on such paths count and fail
    bool throws = false;     // the failing call throws, also where the real one would not
    int calls = 0;
    int failures = 0;
  };

  static constexpr std::size_t Index(Operation operation) {
    return static_cast<std::size_t>(operation);
  }
  Slot& SlotOf(Operation operation) { return slots_[Index(operation)]; }

  // Counts the call and tells whether it is to fail.
  bool Fails(Operation operation, const std::string& path = {}) {
    Slot& slot = SlotOf(operation);
    ++slot.calls;
    if (!slot.pathEnding.empty() && !path.ends_with(slot.pathEnding)) return false;
    const bool fail = slot.fault.Strikes();
    if (fail) ++slot.failures;
    return fail;
  }
  void ThrowIfFails(Operation operation) {
    if (Fails(operation)) throw RuntimeError(SlotOf(operation).code);
  }
  // What a failing lookup gives: false, or the failure when it is to throw.
  bool Thrown(Operation operation) {
    if (SlotOf(operation).throws) throw RuntimeError(SlotOf(operation).code);
    return false;
  }

  std::unique_ptr<System> platform_;  // the wrapped System when this one keeps it
  std::array<Slot, static_cast<std::size_t>(Operation::kCount)> slots_{};
};

}  // namespace startscreen
