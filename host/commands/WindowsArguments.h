#pragma once
// The program's arguments on Windows, read as the wide text the system hands over.
#include <string>
#include <vector>

namespace startscreen::host {

// The arguments after the program's name, each as UTF-8 text of Windows-1252 characters (the
// texts the control can carry); false, with the problem, when one of them holds a character
// that Windows-1252 has not.
bool WindowsArguments(std::vector<std::string>& args, std::string& problem);

// The same for a wide command line, as the system splits it.
bool ArgumentsOfCommandLine(const wchar_t* commandLine, std::vector<std::string>& args,
                            std::string& problem);

}  // namespace startscreen::host
