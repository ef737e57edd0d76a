/*
 * Passes the control's system calls on to the system below and tells the sink what they did. A
 * process start goes through Attempt, and copies, deletions and replacements through NotedAttempt,
 * which makes the trace record first, if there is one, and then the Wrote note. Profile writes
 * give notes but no record. Text from the control is Windows-1252 and becomes UTF-8 in the
 * records, while a note keeps the path as it was given. Window calls are recorded after they
 * return, pauses and mere file accesses before they are made.
 */
#include "hosting/TracingSystem.h"

#include "errors/ErrorReporting.h"
#include "runtime/Cp1252.h"

namespace startscreen::host {

namespace {

std::string U8(const std::string& cp1252) { return Cp1252ToUtf8(cp1252); }

FileWrite Note(FileWrite::Kind kind, const std::string& path, const std::string& section = "",
               const std::string& key = "") {
  FileWrite w;
  w.kind = kind;
  w.path = path;
  w.section = section;
  w.key = key;
  return w;
}

// The write failed with `failure`: its failure in the note.
void NoteFailure(FileWrite& note, const Failure& failure) {
  note.ok = false;
  note.failure = failure.description;
  // The system's message is added only when it says something else than the description: "Path not
  // found" with the system message "path not found" stays as it is, and a different message
  // follows in brackets. Only the system's message needs converting to UTF-8.
  if (!failure.detail.systemMessage.empty() && !EqualIgnoringCase(failure.detail.systemMessage, failure.description))
    note.failure += " (" + Cp1252ToUtf8(failure.detail.systemMessage) + ")";
  // What was to be copied or deleted is not there: nothing was lost by it.
  note.absent = failure.number == static_cast<int32_t>(ErrorCode::FileNotFound) ||
                failure.number == static_cast<int32_t>(ErrorCode::PathNotFound);
}

// Runs a file write, records `event` (if any) with `fields` and "ok", and tells the sink of
// the write with its outcome; a failure goes on to the caller. One handler takes the failure,
// the system's own failures by their type, so it is unwound once.
template <class Write>
void NotedAttempt(TraceSink& sink, const char* event, Json fields, FileWrite note, Write&& write) {
  // Moves `fields` away, so it may run only once; just one of the two handlers below calls it.
  const auto failed = [&](const Failure& failure) {
    if (event != nullptr) {
      fields.Set("ok", false);
      sink.Record(event, std::move(fields));
    }
    NoteFailure(note, failure);
    sink.Wrote(note);
  };
  // Only the write itself is in the try block: an exception from the sink after a successful write
  // passes on without being reported as a failed write.
  try {
    write();
  } catch (const RuntimeError& e) {
    failed(e.failure());
    throw;
  } catch (...) {
    // This must stay inside the handler, as std::current_exception() gives null once the exception
    // is no longer being handled.
    failed(CurrentFailure(std::current_exception()));
    throw;
  }
  if (event != nullptr) {
    fields.Set("ok", true);
    sink.Record(event, std::move(fields));
  }
  note.ok = true;
  sink.Wrote(note);
}

// A file write that the sink hears of with its outcome, without a trace record of its own.
template <class Write>
void Noted(TraceSink& sink, FileWrite note, Write&& write) {
  // The null event keeps NotedAttempt from touching the empty `fields` and from making a record.
  NotedAttempt(sink, nullptr, Json(), std::move(note), std::forward<Write>(write));
}

}  // namespace

void TracingSystem::StartProcess(const std::string& commandLine, int showState) {
  Json f = Json::Object();
  f.Set("command", U8(commandLine));
  f.Set("show", showState);
  Attempt(sink_, "process_start", std::move(f), [&] { target().StartProcess(commandLine, showState); });
}

WindowHandle TracingSystem::FindWindow(const std::string& title) {
  // The look-up comes first because "found" depends on its handle: 0 is recorded as false and
  // still returned to the caller.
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
  // title_ gives UTF-8 already; passing it through U8 would convert its umlauts a second time.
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
  // The note names the target alone, the file that the copy changes; the source appears only in
  // the trace record.
  NotedAttempt(sink_, "file_copy", std::move(f), Note(FileWrite::Kind::Copy, to), [&] { target().CopyFile(from, to); });
}

void TracingSystem::DeleteFile(const std::string& path) {
  Json f = Json::Object();
  f.Set("path", U8(path));
  NotedAttempt(sink_, "file_delete", std::move(f), Note(FileWrite::Kind::Delete, path), [&] { target().DeleteFile(path); });
}

// This write can fail in two ways, by throwing or by returning false, and both become a failed
// note. NotedAttempt would not do here: it takes every call that returns for a success.
bool TracingSystem::WritePrivateProfileString(const std::string& section, const std::string& key,
                                              const std::string& value, const std::string& path) {
  FileWrite note = Note(FileWrite::Kind::Profile, path, section, key);
  bool written = false;
  try {
    written = target().WritePrivateProfileString(section, key, value, path);
  } catch (const RuntimeError& e) {
    NoteFailure(note, e.failure());
    sink_.Wrote(note);
    throw;
  } catch (...) {
    NoteFailure(note, CurrentFailure(std::current_exception()));
    sink_.Wrote(note);
    throw;
  }
  note.ok = written;
  if (!written) note.failure = "the entry could not be written";
  sink_.Wrote(note);
  return written;
}

bool TracingSystem::WritePrivateProfileEntries(const std::string& section,
                                               const std::vector<std::pair<std::string, std::string>>& entries,
                                               const std::string& path) {
  const bool written = target().WritePrivateProfileEntries(section, entries, path);
  // The system gives one result for the whole batch, so its entries share it: three entries and a
  // false return make three failed notes, and an empty list makes none.
  for (const auto& [key, value] : entries) {
    FileWrite note = Note(FileWrite::Kind::Profile, path, section, key);
    note.ok = written;
    if (!written) note.failure = "the entry could not be written";
    sink_.Wrote(note);
  }
  return written;
}

void TracingSystem::Sleep(uint32_t ms) {
  Json f = Json::Object();
  // Widened to 64 bits so that pauses above 2147483647 ms are not recorded as negative numbers.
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
  // Asking for the length counts as a read, so a length query followed by ReadFile gives two
  // "file_read" records.
  Access("file_read", path);
  return target().FileLength(path);
}

std::string TracingSystem::ReadFile(const std::string& path, int64_t offset) {
  Access("file_read", path);
  return target().ReadFile(path, offset);
}

void TracingSystem::ReplaceFile(const std::string& path, const std::string& content) {
  // This record precedes the write and carries no outcome; the outcome follows through Wrote,
  // which also reaches sinks that take no file access.
  Access("file_replace", path);
  Noted(sink_, Note(FileWrite::Kind::Replace, path), [&] { target().ReplaceFile(path, content); });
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
