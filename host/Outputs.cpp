/*
 * Opens the trace, report and variables destinations that a command names, and checks after the
 * start that the written data got there. OpenOutputs runs first and fills the Outputs that the
 * other two functions read. An output nobody asked for stays unset and counts as written. Each
 * failure puts one message on `err` and returns false.
 */
#include "host/Outputs.h"

namespace startscreen::host {

bool OpenOutputs(const Command& c, std::ostream& out, std::ostream& err, Outputs& o) {
  if (c.traceFile == "-") {
    o.trace = &out;
  } else if (!c.traceFile.empty()) {
    o.traceFile = std::make_unique<std::ofstream>(c.traceFile, std::ios::binary | std::ios::trunc);
    if (!*o.traceFile) {
      err << "startscreen: cannot write the trace file '" << c.traceFile << "'\n";
      return false;
    }
    // Only borrowed: `o.traceFile` owns the stream, so this pointer is good no longer than that
    // owner.
    o.trace = o.traceFile.get();
  }
  if (c.jsonFile == "-") {
    o.json = &out;
  } else if (!c.jsonFile.empty()) {
    o.jsonFile = std::make_unique<std::ofstream>(c.jsonFile, std::ios::binary | std::ios::trunc);
    if (!*o.jsonFile) {
      err << "startscreen: cannot write the report file '" << c.jsonFile << "'\n";
      return false;
    }
    o.json = o.jsonFile.get();
  }
  if (!c.varsFile.empty()) {
    o.varsFile = std::make_unique<std::ofstream>(c.varsFile, std::ios::binary | std::ios::trunc);
    if (!*o.varsFile) {
      err << "startscreen: cannot write the variables file '" << c.varsFile << "'\n";
      return false;
    }
  }
  return true;
}

bool TraceWritten(Outputs& o, const Command& c, std::ostream& err) {
  if (!o.trace) return true;
  // Buffered text can still fail on its way out, so the stream's state means something only after
  // the flush.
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
