#pragma once
// The output files of a start: the trace and the variables file.
#include <fstream>
#include <memory>
#include <ostream>

#include <string>

#include "host/embedded/EmbeddedHost.h"

namespace startscreen::host {

// The files a command writes besides its text; "-" is standard output, empty none.
struct OutputFiles {
  std::string trace, vars, json;
  bool secret = false;  // they hold clear passwords: readable by their owner alone
};

struct Outputs {
  OutputFiles files;
  std::unique_ptr<std::ofstream> traceFile, varsFile, jsonFile;
  std::ostream* trace = nullptr;
  std::ostream* json = nullptr;  // check's report as JSON
};

// Opens the files before the start, so that a path that cannot be written is a usage error
// and not a lost start; false, with the message, when one cannot be opened.
bool OpenOutputs(const OutputFiles& files, std::ostream& out, std::ostream& err, Outputs& o);

// False, with the message, when the trace did not reach its file (a full disk, say): the
// start is not to look complete when its trace is cut short.
bool TraceWritten(Outputs& o, std::ostream& err);

// Writes the final process variables; false, with the message, when they did not reach the file.
bool WriteVariables(const EmbeddedHost& host, Outputs& o, std::ostream& err);

}  // namespace startscreen::host
