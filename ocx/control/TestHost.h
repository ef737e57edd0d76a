#pragma once
// The control's private interfaces for test hosts, such as `startscreen run --container`.
// They are in-process interfaces between the control and a host in the same thread, absent
// from the control's dispatch interface and its type library; a runtime never uses them.
//
// A test host that wants to see what the control does registers, for its process, a class
// object under kTestObserverClassId (CoRegisterClassObject) that answers IStartScreenObserver.
// Each control looks for it when it is created and, when it finds it, reports every effect
// that no service call of the host shows (the trace records of events, state, timers, files,
// processes, windows, pauses, message boxes and picture loads) and takes the drive folders
// from it. IStartScreenTestHost, asked of the control, delivers what has no window message.
#include <unknwn.h>
#include "win32/WindowsApi.h"

namespace startscreen::component {

// {8C7A0E52-6F1B-4D3A-9E84-2B5C7D0F1A36}
inline constexpr GUID kTestObserverClassId = {
    0x8c7a0e52, 0x6f1b, 0x4d3a, {0x9e, 0x84, 0x2b, 0x5c, 0x7d, 0x0f, 0x1a, 0x36}};
// {D41F6B27-90C3-4E58-A1D2-6E3B8F4C5A07}
inline constexpr GUID kObserverInterfaceId = {
    0xd41f6b27, 0x90c3, 0x4e58, {0xa1, 0xd2, 0x6e, 0x3b, 0x8f, 0x4c, 0x5a, 0x07}};
// {1E9D3C84-5B27-4F6A-8D01-C7A2E9B4F356}
inline constexpr GUID kTestHostInterfaceId = {
    0x1e9d3c84, 0x5b27, 0x4f6a, {0x8d, 0x01, 0xc7, 0xa2, 0xe9, 0xb4, 0xf3, 0x56}};

class IStartScreenObserver : public IUnknown {
 public:
  // One trace record: the event's name and its further fields as one JSON object, both UTF-8.
  virtual HRESULT STDMETHODCALLTYPE Record(const char* event, const char* fieldsJson) = 0;
  // The drive letters that stand for folders, one "X=FOLDER" per line (Windows-1252), and the
  // host's own folders, one "=FOLDER" per line, whose paths are never substituted; the text
  // stays valid as long as the observer lives. Empty: the system's own drives.
  virtual HRESULT STDMETHODCALLTYPE Drives(const char** text) = 0;
};

class IStartScreenTestHost : public IUnknown {
 public:
  // Reports a "state" record of the control.
  virtual HRESULT STDMETHODCALLTYPE RecordState() = 0;
  // Delivers `count` ticks of the timer named `timer` (Windows-1252: "TimerLogo" or
  // "TimerN\xE4chstesBild"), also while it is disabled; E_INVALIDARG for another name.
  virtual HRESULT STDMETHODCALLTYPE Tick(const char* timer, int count) = 0;
  // The rectangle of the child object `name` ("Logo" is the member the animation shows,
  // "UserControl" the whole surface) in client pixels of the control's window;
  // E_INVALIDARG for another name.
  virtual HRESULT STDMETHODCALLTYPE ObjectRect(const char* name, RECT* pixels) = 0;
  // Leaves the named child object out of every later drawing: a drawing fault on purpose, so
  // that a test can show that its picture checks see one.
  virtual HRESULT STDMETHODCALLTYPE OmitFromDrawing(const char* name) = 0;
};

}  // namespace startscreen::component
