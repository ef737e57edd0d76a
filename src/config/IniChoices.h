#pragma once
// The two choices a caller of the INI routines makes, by name, so that a call reads as what
// it asks for.
namespace startscreen {

// Where a file's name points: a name within the project folder ("Parameter\Program.ini"),
// which the runtime resolves first, or a name taken as written ("C:\KelmarPresets.ini").
enum class IniPath { InProject, AsWritten };

// What a missing entry does: a message box that names the file, the section and the key, or
// nothing.
enum class IfMissing { Report, Pass };

}  // namespace startscreen
