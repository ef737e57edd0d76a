/*
 * Opens the output streams of a start beforehand and checks afterwards that what was written
 * arrived. OpenOutputs fills one Outputs, whose raw trace and json pointers refer either to the
 * caller's out or to a file that the same Outputs owns. TraceWritten and WriteVariables take the
 * paths for their messages from the copy in Outputs::files.
 */
#include "host/commands/Outputs.h"
#include "hosting/Utf8Path.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace startscreen::host {

namespace {

// Opens `path` for writing from its start. A file that holds clear secrets is readable by
// its owner alone, also when it existed before with wider rights.
std::unique_ptr<std::ofstream> OpenFile(const std::string& path, bool secret) {
#ifndef _WIN32
  if (secret) {
    // The mode counts only when open creates the file; an existing one keeps its rights until the
    // fchmod below. O_TRUNC is absent, so the old content goes only when ofstream opens the file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // Only a regular file has its rights narrowed; a device such as /dev/null keeps its own.
    const bool privateNow = !regular || ::fchmod(fd, 0600) == 0;
    ::close(fd);
    if (!privateNow) return nullptr;
  }
#else
  (void)secret;
#endif
  auto file = std::make_unique<std::ofstream>(PathOf(path), std::ios::binary | std::ios::trunc);
  if (!*file) return nullptr;
  return file;
}

}  // namespace

bool OpenOutputs(const OutputFiles& c, std::ostream& out, std::ostream& err, Outputs& o) {
  o.files = c;
  if (c.trace == "-") {
    o.trace = &out;
  } else if (!c.trace.empty()) {
    o.traceFile = OpenFile(c.trace, c.secret);
    if (!o.traceFile) {
      err << "startscreen: cannot write the trace file '" << c.trace << "'\n";
      return false;
    }
    o.trace = o.traceFile.get();
  }
  if (c.json == "-") {
    o.json = &out;
  } else if (!c.json.empty()) {
    o.jsonFile = OpenFile(c.json, false);
    if (!o.jsonFile) {
      err << "startscreen: cannot write the report file '" << c.json << "'\n";
      return false;
    }
    o.json = o.jsonFile.get();
  }
  if (!c.vars.empty()) {
    o.varsFile = OpenFile(c.vars, c.secret);
    if (!o.varsFile) {
      err << "startscreen: cannot write the variables file '" << c.vars << "'\n";
      return false;
    }
  }
  return true;
}

bool TraceWritten(Outputs& o, std::ostream& err) {
  const OutputFiles& c = o.files;
  if (!o.trace) return true;
  // Buffered text can fail as late as the flush, so the stream's state is tested after it.
  o.trace->flush();
  if (*o.trace) return true;
  err << "startscreen: cannot write the trace " << (c.trace == "-" ? std::string("to standard output") : "file '" + c.trace + "'") << '\n';
  return false;
}

bool WriteVariables(const EmbeddedHost& host, Outputs& o, std::ostream& err) {
  const OutputFiles& c = o.files;
  if (!o.varsFile) return true;
  *o.varsFile << host.VariablesJson().Dump() << '\n';
  o.varsFile->flush();
  if (!*o.varsFile) {
    err << "startscreen: cannot write the variables file '" << c.vars << "'\n";
    return false;
  }
  return true;
}

}  // namespace startscreen::host
