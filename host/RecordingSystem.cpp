/*
 * Hands each system call on to `target()` and leaves a trace record of it. Process starts and file
 * changes go to `trace_.Attempt` together with their fields; the other calls are made directly and
 * recorded with `trace_.Add`. Texts from the caller are turned from Cp1252 into UTF-8 for the
 * record, while the target gets them unchanged.
 */
#include "host/RecordingSystem.h"

#include "runtime/Cp1252.h"

namespace startscreen::host {

namespace {

std::string U8(const std::string& cp1252) { return Cp1252ToUtf8(cp1252); }

}  // namespace

void RecordingSystem::StartProcess(const std::string& commandLine, int showState) {
  Json f = Json::Object();
  f.Set("command", U8(commandLine));
  f.Set("show", showState);
  // The lambda holds the parameters by reference, so it may run only until this method returns.
  trace_.Attempt("process_start", std::move(f), [&] { target().StartProcess(commandLine, showState); });
}

WindowHandle RecordingSystem::FindWindow(const std::string& title) {
  // The search comes first because the record tells its result; a handle of 0 means not found.
  const WindowHandle handle = target().FindWindow(title);
  Json f = Json::Object();
  f.Set("title", U8(title));
  f.Set("found", handle != 0);
  trace_.Add("window_find", std::move(f));
  return handle;
}

void RecordingSystem::ShowWindow(WindowHandle window, int command) {
  const auto title = desktop_.TitleOf(window);
  // A window without a title in `desktop_` is neither passed on nor recorded.
  if (!title) return;
  target().ShowWindow(window, command);
  Json f = Json::Object();
  f.Set("title", *title);
  f.Set("command", command);
  trace_.Add("window_show", std::move(f));
}

void RecordingSystem::SetActiveWindow(WindowHandle window) {
  const auto title = desktop_.TitleOf(window);
  if (!title) return;
  target().SetActiveWindow(window);
  Json f = Json::Object();
  f.Set("title", *title);
  trace_.Add("window_activate", std::move(f));
}

void RecordingSystem::CopyFile(const std::string& from, const std::string& to) {
  Json f = Json::Object();
  f.Set("from", U8(from));
  f.Set("to", U8(to));
  trace_.Attempt("file_copy", std::move(f), [&] { target().CopyFile(from, to); });
}

void RecordingSystem::DeleteFile(const std::string& path) {
  Json f = Json::Object();
  f.Set("path", U8(path));
  trace_.Attempt("file_delete", std::move(f), [&] { target().DeleteFile(path); });
}

void RecordingSystem::Sleep(uint32_t ms) {
  Json f = Json::Object();
  f.Set("ms", static_cast<int64_t>(ms));
  // Recorded before the wait, so the record is in the trace while the pause still runs.
  trace_.Add("sleep", std::move(f));
  target().Sleep(ms);
}

}  // namespace startscreen::host
