#pragma once
// The Windows headers for code that also calls System: the headers name their ANSI and wide
// functions through macros (GetPrivateProfileString, CopyFile, ...) that would rename the
// members of System, so they are undone here and the ANSI functions are called by their own
// names (GetPrivateProfileStringA, CopyFileA, ...).
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#undef GetPrivateProfileInt
#undef GetPrivateProfileString
#undef WritePrivateProfileString
#undef GetEnvironmentVariable
#undef FindWindow
#undef CopyFile
#undef DeleteFile
#undef ReplaceFile
// The runtime's message box (Runtime::MessageBox) is a member of its own.
#undef MessageBox
