#pragma once
// The steps the strict container's profiles share: the frame and the control made, activated,
// drawn, connected and taken down, each result checked.
#include "tests/win32/StrictContainer.h"

namespace strict {

// One hosted control with the container's objects around it.
struct Hosted {
  // A frame window filling the screen; `userMode` is the site's ambient user mode, and a
  // site without `ambient` properties has no IDispatch at all.
  Hosted(bool userMode, bool ambient = true);
  ~Hosted();
  Hosted(const Hosted&) = delete;
  Hosted& operator=(const Hosted&) = delete;

  HWND frameWindow = nullptr;
  Frame* frame = nullptr;
  Site* site = nullptr;
  AdviseSink* advise = nullptr;
  EventSink* events = nullptr;
  IOleObject* ole = nullptr;
  HWND controlWindow = nullptr;  // once active in place
  bool userMode;

  // Asks the control for an interface; checked to succeed.
  template <class Interface>
  Interface* Ask(REFIID riid, const char* what) {
    Interface* asked = nullptr;
    Expect(ole->QueryInterface(riid, reinterpret_cast<void**>(&asked)), S_OK, what);
    return asked;
  }
};

// The control's class by its program name, as a form or a script names it.
CLSID ControlClass();
// The control made by CoCreateInstance; checks that its creation did nothing more.
void Create(Hosted& hosted);
// Nothing has happened yet: no handler raised, no message box, no call into the container.
void CheckNothingHappened(const std::string& when);

// DoVerb(verb) with the site; checks the in-place activation's calls and the window.
void Activate(Hosted& hosted, LONG verb);
// The container gives the rectangle; the control keeps the size of its layout, which the
// screen's real pixels hold at any DPI.
void Place(Hosted& hosted);
// Waits until the control has been shown (at run time) or has drawn its face (design time).
void WaitUntilShown(Hosted& hosted);
// What the window shows equals PrintWindow's picture and IViewObject::Draw's; the face is
// not blank.
void CheckDrawing(Hosted& hosted);
// A turn of the logo repaints the logo's frame and nothing else, and what the window shows
// after many turns is what a whole painting shows.
void CheckRepaint(Hosted& hosted);
// UI activation: the site and frame are told and the control has the focus; and back.
void UiActivate(Hosted& hosted);
void UiDeactivate(Hosted& hosted);
// The events' connection point: found, connected, listed; returns the connection's cookie.
DWORD ConnectEvents(Hosted& hosted, const IID& events);
void CheckConnections(Hosted& hosted, DWORD cookie);
void DisconnectEvents(Hosted& hosted, DWORD cookie);
// Whether two interface pointers are of one object.
bool SameObject(IUnknown* a, IUnknown* b);
// The object's advise connections: `count` of them, each to the container's sink.
void CheckAdvises(Hosted& hosted, ULONG count);
// The default source interface, as the class's type information names it.
IID DefaultSource(Hosted& hosted);
// The verbs a container lists in its menu.
void CheckVerbs(Hosted& hosted);
// The control's extent in HIMETRIC is its window's size at the screen's DPI.
void CheckExtent(Hosted& hosted);

// Run time: the control's handlers ran from its initialization to its show. Design time:
// nothing ran, no message box appeared, nothing was written or started.
void CheckMode(Hosted& hosted);
// Failures the control could not report to an error window (none is configured or none can
// be made) are listed in one message box of its own, owned by the frame, each once.
void CheckUnreportedFailures(Hosted& hosted);

// SetClientSite(NULL) and the last release: the window is gone, the control's termination
// ran at run time only, and the module may be unloaded.
void Release(Hosted& hosted);

}  // namespace strict
