#include "hosting/TracingSystem.h"

#include "runtime/Cp1252.h"

namespace startscreen::host {

namespace {

std::string U8(const std::string& cp1252) { return Cp1252ToUtf8(cp1252); }

}  // namespace

void TracingSystem::StartProcess(const std::string& commandLine, int showState) {
  Json f = Json::Object();
  f.Set("command", U8(commandLine));
  f.Set("show", showState);
  Attempt(sink_, "process_start", std::move(f), [&] { target().StartProcess(commandLine, showState); });
}

WindowHandle TracingSystem::FindWindow(const std::string& title) {
  const WindowHandle handle = target().FindWindow(title);
  Json f = Json::Object();
  f.Set("title", U8(title));
  f.Set("found", handle != 0);
  sink_.Record("window_find", std::move(f));
  return handle;
}

void TracingSystem::ShowWindow(WindowHandle window, int command) {
  const std::optional<std::string> title = title_(window);
  if (!title) return;
  target().ShowWindow(window, command);
  Json f = Json::Object();
  f.Set("title", *title);
  f.Set("command", command);
  sink_.Record("window_show", std::move(f));
}

void TracingSystem::SetActiveWindow(WindowHandle window) {
  const std::optional<std::string> title = title_(window);
  if (!title) return;
  target().SetActiveWindow(window);
  Json f = Json::Object();
  f.Set("title", *title);
  sink_.Record("window_activate", std::move(f));
}

void TracingSystem::CopyFile(const std::string& from, const std::string& to) {
  Json f = Json::Object();
  f.Set("from", U8(from));
  f.Set("to", U8(to));
  Attempt(sink_, "file_copy", std::move(f), [&] { target().CopyFile(from, to); });
}

void TracingSystem::DeleteFile(const std::string& path) {
  Json f = Json::Object();
  f.Set("path", U8(path));
  Attempt(sink_, "file_delete", std::move(f), [&] { target().DeleteFile(path); });
}

void TracingSystem::Sleep(uint32_t ms) {
  Json f = Json::Object();
  f.Set("ms", static_cast<int64_t>(ms));
  sink_.Record("sleep", std::move(f));
  target().Sleep(ms);
}

void TracingSystem::Access(const char* event, const std::string& path) {
  if (!sink_.TakesFileAccess()) return;
  Json f = Json::Object();
  f.Set("path", U8(path));
  sink_.Record(event, std::move(f));
}

bool TracingSystem::FileExists(const std::string& path) {
  Access("file_test", path);
  return target().FileExists(path);
}

bool TracingSystem::DirectoryListed(const std::string& path) {
  Access("folder_test", path);
  return target().DirectoryListed(path);
}

int64_t TracingSystem::FileLength(const std::string& path) {
  Access("file_read", path);
  return target().FileLength(path);
}

std::string TracingSystem::ReadFile(const std::string& path, int64_t offset) {
  Access("file_read", path);
  return target().ReadFile(path, offset);
}

void TracingSystem::ReplaceFile(const std::string& path, const std::string& content) {
  Access("file_replace", path);
  target().ReplaceFile(path, content);
}

uint32_t TracingSystem::GetEnvironmentVariable(const std::string& name, std::string& out, uint32_t size) {
  if (sink_.TakesFileAccess()) {
    Json f = Json::Object();
    f.Set("name", U8(name));
    sink_.Record("environment_read", std::move(f));
  }
  return target().GetEnvironmentVariable(name, out, size);
}

}  // namespace startscreen::host
