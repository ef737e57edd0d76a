/*
 * Turns the wide command line into UTF-8 arguments: the system splits it, each piece is converted,
 * and a round trip through Windows-1252 finds text that the code page would change.
 */
#include "host/commands/WindowsArguments.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>

#include "runtime/Cp1252.h"

namespace startscreen::host {
namespace {

std::string Utf8Of(const wchar_t* wide) {
  const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  // The length counts the closing zero: "ab" gives 3, an empty argument 1, a failed conversion 0;
  // the last two both come back empty.
  if (length <= 1) return {};
  std::string text(static_cast<size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), length, nullptr, nullptr);
  text.pop_back();  // the closing zero
  return text;
}

}  // namespace

bool ArgumentsOfCommandLine(const wchar_t* commandLine, std::vector<std::string>& args,
                            std::string& problem) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(commandLine, &count);
  if (wide == nullptr) {
    problem = "cannot read the command line";
    return false;
  }
  args.clear();
  // Carries the verdict past the loop instead of returning inside it, so the system's array is
  // freed on failure too.
  bool ok = true;
  for (int i = 1; i < count && ok; ++i) {
    std::string argument = Utf8Of(wide[i]);
    // A character outside Windows-1252 (a lone surrogate too, which comes as U+FFFD) does
    // not come back from Windows-1252 as it was.
    if (Cp1252ToUtf8(Utf8ToCp1252(argument)) != argument) {
      problem = "argument " + std::to_string(i) + " '" + argument +
                "' holds characters that Windows-1252 cannot carry";
      ok = false;
    }
    // A refused argument is still added before the loop ends, so on failure the list stops with
    // it.
    args.push_back(std::move(argument));
  }
  ::LocalFree(wide);
  return ok;
}

bool WindowsArguments(std::vector<std::string>& args, std::string& problem) {
  return ArgumentsOfCommandLine(::GetCommandLineW(), args, problem);
}

}  // namespace startscreen::host
#endif
