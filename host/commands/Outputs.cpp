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
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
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

bool OpenOutputs(const Command& c, std::ostream& out, std::ostream& err, Outputs& o) {
  if (c.traceFile == "-") {
    o.trace = &out;
  } else if (!c.traceFile.empty()) {
    o.traceFile = OpenFile(c.traceFile, c.options.showSecrets);
    if (!o.traceFile) {
      err << "startscreen: cannot write the trace file '" << c.traceFile << "'\n";
      return false;
    }
    o.trace = o.traceFile.get();
  }
  if (c.jsonFile == "-") {
    o.json = &out;
  } else if (!c.jsonFile.empty()) {
    o.jsonFile = OpenFile(c.jsonFile, false);
    if (!o.jsonFile) {
      err << "startscreen: cannot write the report file '" << c.jsonFile << "'\n";
      return false;
    }
    o.json = o.jsonFile.get();
  }
  if (!c.varsFile.empty()) {
    o.varsFile = OpenFile(c.varsFile, c.options.showSecrets);
    if (!o.varsFile) {
      err << "startscreen: cannot write the variables file '" << c.varsFile << "'\n";
      return false;
    }
  }
  return true;
}

bool TraceWritten(Outputs& o, const Command& c, std::ostream& err) {
  if (!o.trace) return true;
  o.trace->flush();
  if (*o.trace) return true;
  err << "startscreen: cannot write the trace " << (c.traceFile == "-" ? std::string("to standard output") : "file '" + c.traceFile + "'") << '\n';
  return false;
}

bool WriteVariables(const EmbeddedHost& host, Outputs& o, const Command& c, std::ostream& err) {
  if (!o.varsFile) return true;
  *o.varsFile << host.VariablesJson().Dump() << '\n';
  o.varsFile->flush();
  if (!*o.varsFile) {
    err << "startscreen: cannot write the variables file '" << c.varsFile << "'\n";
    return false;
  }
  return true;
}

}  // namespace startscreen::host
