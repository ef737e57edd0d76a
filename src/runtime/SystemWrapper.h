#pragma once
// A System that forwards every call to another one, so that a wrapper overrides only the
// calls it records, redirects or breaks. The wrapped System is given by pointer and must
// outlive the wrapper; the wrapper never owns it.
#include "runtime/System.h"

namespace startscreen {

class SystemWrapper : public System {
 public:
  explicit SystemWrapper(System* target) : target_(*target) {}
  // A copy would wrap the wrapped system, not the wrapper.
  SystemWrapper(const SystemWrapper&) = delete;
  SystemWrapper& operator=(const SystemWrapper&) = delete;
  System& target() { return target_; }

  int32_t GetPrivateProfileInt(const std::string& section, const std::string& key,
                               int32_t defaultValue, const std::string& path) override {
    return target_.GetPrivateProfileInt(section, key, defaultValue, path);
  }
  uint32_t GetPrivateProfileString(const std::string& section, const std::string& key,
                                   const std::string& defaultValue, std::string& out,
                                   uint32_t size, const std::string& path) override {
    return target_.GetPrivateProfileString(section, key, defaultValue, out, size, path);
  }
  bool WritePrivateProfileString(const std::string& section, const std::string& key,
                                 const std::string& value, const std::string& path) override {
    return target_.WritePrivateProfileString(section, key, value, path);
  }
  // WritePrivateProfileEntries is not forwarded: it comes to this wrapper's own
  // WritePrivateProfileString entry by entry, so that a wrapper that records or breaks single
  // writes sees every one. A wrapper that passes writes through unchanged forwards it itself.
  uint32_t GetEnvironmentVariable(const std::string& name, std::string& out,
                                  uint32_t size) override {
    return target_.GetEnvironmentVariable(name, out, size);
  }
  void StartProcess(const std::string& commandLine, int showState) override {
    target_.StartProcess(commandLine, showState);
  }
  WindowHandle FindWindow(const std::string& title) override { return target_.FindWindow(title); }
  void ShowWindow(WindowHandle window, int command) override { target_.ShowWindow(window, command); }
  void SetActiveWindow(WindowHandle window) override { target_.SetActiveWindow(window); }
  bool FileExists(const std::string& path) override { return target_.FileExists(path); }
  bool DirectoryListed(const std::string& path) override { return target_.DirectoryListed(path); }
  void CopyFile(const std::string& from, const std::string& to) override {
    target_.CopyFile(from, to);
  }
  void DeleteFile(const std::string& path) override { target_.DeleteFile(path); }
  int64_t FileLength(const std::string& path) override { return target_.FileLength(path); }
  std::string ReadFile(const std::string& path, int64_t offset = 0) override {
    return target_.ReadFile(path, offset);
  }
  void ReplaceFile(const std::string& path, const std::string& content) override {
    target_.ReplaceFile(path, content);
  }
  LocalDateTime Now() override { return target_.Now(); }
  void Sleep(uint32_t ms) override { target_.Sleep(ms); }

 private:
  System& target_;
};

}  // namespace startscreen
