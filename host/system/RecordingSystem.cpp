/*
 * Carries out the file operations of the control and adds a note of each outcome to a list, in the
 * order in which they finish. Copies, deletions and replacements run through TracingSystem inside
 * Noted, which learns of a failure from an exception. Profile writes go straight to target() and
 * report failure by their result, so their notes are set from that result as well.
 */
#include "host/system/RecordingSystem.h"

#include "errors/ErrorReporting.h"
#include "runtime/Cp1252.h"

namespace startscreen::host {

namespace {

// The note starts with ok false; only a write that came back sets it.
FileWrite Note(FileWrite::Kind kind, const std::string& path, const std::string& section = "",
               const std::string& key = "") {
  FileWrite w;
  w.kind = kind;
  w.path = path;
  w.section = section;
  w.key = key;
  return w;
}

// Runs a write and notes it with its outcome; a failure goes on to the caller.
template <class Write>
void Noted(std::vector<FileWrite>& writes, FileWrite note, Write&& write) {
  try {
    write();
    note.ok = true;
    writes.push_back(std::move(note));
  } catch (...) {
    const Failure failure = CurrentFailure(std::current_exception());
    note.failure = failure.description;
    // The system's own message is added in parentheses only when it says something other than the
    // description, letter case aside.
    if (!failure.detail.systemMessage.empty() && !EqualIgnoringCase(failure.detail.systemMessage, failure.description))
      note.failure += " (" + Cp1252ToUtf8(failure.detail.systemMessage) + ")";
    // What was to be copied or deleted is not there: nothing was lost by it.
    note.absent = failure.number == static_cast<int32_t>(ErrorCode::FileNotFound) ||
                  failure.number == static_cast<int32_t>(ErrorCode::PathNotFound);
    writes.push_back(std::move(note));
    // The control must still see the failure, so that its own error handling runs as it would
    // without the list.
    throw;
  }
}

}  // namespace

void RecordingSystem::CopyFile(const std::string& from, const std::string& to) {
  Noted(writes_, Note(FileWrite::Kind::Copy, to), [&] { TracingSystem::CopyFile(from, to); });
}

void RecordingSystem::DeleteFile(const std::string& path) {
  Noted(writes_, Note(FileWrite::Kind::Delete, path), [&] { TracingSystem::DeleteFile(path); });
}

bool RecordingSystem::WritePrivateProfileString(const std::string& section, const std::string& key,
                                                const std::string& value, const std::string& path) {
  FileWrite note = Note(FileWrite::Kind::Profile, path, section, key);
  bool written = false;
  Noted(writes_, note, [&] { written = target().WritePrivateProfileString(section, key, value, path); });
  if (!written) {
    // A false result throws nothing, so Noted has just listed this write as done; its note is the
    // last one and is corrected here.
    writes_.back().ok = false;
    writes_.back().failure = "the entry could not be written";
  }
  return written;
}

bool RecordingSystem::WritePrivateProfileEntries(const std::string& section,
                                                 const std::vector<std::pair<std::string, std::string>>& entries,
                                                 const std::string& path) {
  const bool written = target().WritePrivateProfileEntries(section, entries, path);
  // The platform gives one result for the whole batch, so each entry gets its own note with that
  // shared outcome: three entries refused make three failed notes.
  for (const auto& [key, value] : entries) {
    FileWrite note = Note(FileWrite::Kind::Profile, path, section, key);
    note.ok = written;
    if (!written) note.failure = "the entry could not be written";
    writes_.push_back(std::move(note));
  }
  return written;
}

void RecordingSystem::ReplaceFile(const std::string& path, const std::string& content) {
  Noted(writes_, Note(FileWrite::Kind::Replace, path), [&] { TracingSystem::ReplaceFile(path, content); });
}

}  // namespace startscreen::host
