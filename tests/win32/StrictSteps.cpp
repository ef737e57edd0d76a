// The strict container's steps of hosting: the frame and the control made, sited, activated
// in place and in its UI, its mode checked, and released.
#include "tests/win32/StrictSteps.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ocx/control/Identifiers.h"

namespace strict {

namespace {

using startscreen::component::kEventsId;

// The size of the start screen's layout at the design resolution: 1280 x 1024 pixels of the
// screen, whatever its DPI (the tests run on a screen of that size).
constexpr int kLayoutWidth = 1280;
constexpr int kLayoutHeight = 1024;

// The first words of the control's own message box of failures it could not report.
constexpr const char* kUnreportedHeading = "These failures could not be reported to the error window";

LRESULT CALLBACK FrameProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

// COM lets an object hand out different pointers for different interfaces, so the raw values of a
// and b prove nothing. Only IUnknown is guaranteed to come back as the same pointer each time, so
// both are asked for it and those answers compared. If both queries fail, the result is false, not
// a match of two nulls.
bool SameObject(IUnknown* a, IUnknown* b) {
  IUnknown* first = nullptr;
  IUnknown* second = nullptr;
  a->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&first));
  b->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&second));
  const bool same = first != nullptr && first == second;
  if (first != nullptr) first->Release();
  if (second != nullptr) second->Release();
  return same;
}

// Makes the window first because the site and the frame object are built on its handle. The
// destructor gives back one reference for each of the four objects made here; ole and
// controlWindow stay null until Create and Activate fill them.
Hosted::Hosted(bool userModeValue, bool ambient) : userMode(userModeValue) {
  WNDCLASSW frameClass = {};
  frameClass.lpfnWndProc = &FrameProcedure;
  frameClass.hInstance = GetModuleHandleW(nullptr);
  frameClass.lpszClassName = L"StrictContainerFrame";
  frameClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  // The result is not checked: a second Hosted in the same process finds the class already
  // registered, and the window is then made from that registration.
  RegisterClassW(&frameClass);
  // A popup without a border has a client area as large as the window, so the control can use the
  // whole screen. WS_CLIPCHILDREN keeps the frame's gray background from being painted over the
  // control.
  frameWindow = CreateWindowExW(0, L"StrictContainerFrame", L"Strict container", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                                0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr,
                                nullptr, frameClass.hInstance, nullptr);
  Check(frameWindow != nullptr, "the frame window");
  SetForegroundWindow(frameWindow);
  frame = new Frame(frameWindow);
  site = new Site(frameWindow, frame, userMode, ambient);
  advise = new AdviseSink;
  events = new EventSink(kEventsId);
}

Hosted::~Hosted() {
  // Release() below sets ole to null, so this runs only when that step was skipped. The control
  // goes first, while the site, the frame and the parent window it may still call still exist.
  if (ole != nullptr) ole->Release();
  events->Release();
  advise->Release();
  site->Release();
  frame->Release();
  if (frameWindow != nullptr) DestroyWindow(frameWindow);
  PumpPending();
}

CLSID ControlClass() {
  CLSID id = {};
  Expect(CLSIDFromProgID(L"StartScreen.StartScreen", &id), S_OK, "CLSIDFromProgID");
  return id;
}

// The message is built even when the check passes, so front() has to be guarded against an empty
// list here as well.
void CheckNothingHappened(const std::string& when) {
  Check(Seen().trace.empty(), "the control did something " + when + ": " +
                                  (Seen().trace.empty() ? std::string() : Seen().trace.front()));
  Check(Boxes().empty(), "a message box " + when + ": " + (Boxes().empty() ? std::string() : Boxes().front().text));
}

void Create(Hosted& hosted) {
  const CLSID id = ControlClass();
  Expect(CoCreateInstance(id, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, reinterpret_cast<void**>(&hosted.ole)),
         S_OK, "CoCreateInstance");
  // Later steps use ole without a test for null, so there is nothing left to run. std::exit does
  // not run the destructor of the caller's Hosted.
  if (hosted.ole == nullptr) std::exit(1);
  CheckNothingHappened("at its creation");
  Check(Seen().calls.empty(), "the control called its container before it had a site");
}

void Activate(Hosted& hosted, LONG verb) {
  // Calls noted by earlier steps would otherwise count towards the order checked below.
  Seen().calls.clear();
  Expect(hosted.ole->DoVerb(verb, nullptr, hosted.site, 0, hosted.frameWindow, &hosted.site->position), S_OK,
         "DoVerb " + std::to_string(verb));
  Check(Seen().InOrder({"CanInPlaceActivate", "OnInPlaceActivate", "GetWindowContext"}),
        "in-place activation asks CanInPlaceActivate, tells OnInPlaceActivate, asks GetWindowContext");
  auto* inPlace = hosted.Ask<IOleInPlaceObject>(IID_IOleInPlaceObject, "IOleInPlaceObject");
  if (inPlace == nullptr) return;
  Expect(inPlace->GetWindow(&hosted.controlWindow), S_OK, "IOleInPlaceObject::GetWindow");
  inPlace->Release();
  // GetParent gives the parent only for a child window; for a popup it would give the owner.
  Check(hosted.controlWindow != nullptr && GetParent(hosted.controlWindow) == hosted.frameWindow,
        "the control's window is a child of the container's");
  Check(IsWindowVisible(hosted.controlWindow) != FALSE, "the control's window is visible");
}

// Needs Activate first, which fills controlWindow. The same rectangle serves as position and as
// clip, so no part of the control is clipped away.
void Place(Hosted& hosted) {
  auto* inPlace = hosted.Ask<IOleInPlaceObject>(IID_IOleInPlaceObject, "IOleInPlaceObject");
  if (inPlace == nullptr) return;
  Expect(inPlace->SetObjectRects(&hosted.site->position, &hosted.site->position), S_OK, "SetObjectRects");
  inPlace->Release();
  PumpPending();
  RECT box = {};
  GetClientRect(hosted.controlWindow, &box);
  // A client rectangle starts at 0,0, so right and bottom are the width and height themselves.
  Check(box.right == kLayoutWidth && box.bottom == kLayoutHeight,
        "the control's window is the screen's 1280 x 1024 pixels: " + std::to_string(box.right) + " x " +
            std::to_string(box.bottom));
  RECT onScreen = {};
  GetWindowRect(hosted.controlWindow, &onScreen);
  Check(onScreen.right <= GetSystemMetrics(SM_CXSCREEN) && onScreen.bottom <= GetSystemMetrics(SM_CYSCREEN),
        "the control's window fits the screen");
}

void WaitUntilShown(Hosted& hosted) {
  if (hosted.userMode) {
    // At run time the start goes on while messages are pumped, so the wait is for a "state" record
    // that follows the show, not for the show alone.
    Check(PumpUntil([] { return Seen().After("UserControl_Show", "state"); }),
          "the control was shown and its start ended");
  } else {
    // No handler runs at design time that could be waited for, so a paint is forced at once with
    // RDW_UPDATENOW.
    RedrawWindow(hosted.controlWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    PumpPending();
  }
}

void UiActivate(Hosted& hosted) {
  Seen().calls.clear();
  Expect(hosted.ole->DoVerb(OLEIVERB_UIACTIVATE, nullptr, hosted.site, 0, hosted.frameWindow, &hosted.site->position),
         S_OK, "DoVerb UIACTIVATE");
  Check(Seen().InOrder({"OnUIActivate", "SetActiveObject(set)"}),
        "UI activation tells OnUIActivate, then gives the frame its active object");
  Check(hosted.frame->active() != nullptr && SameObject(hosted.frame->active(), hosted.ole),
        "the frame's active object is the control");
  Check(GetFocus() == hosted.controlWindow, "the control's window has the focus");
  if (hosted.frame->active() != nullptr) {
    MSG message = {hosted.controlWindow, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
    // The message is handed over directly, never posted. S_FALSE means the key was not translated
    // and is left to the container.
    Expect(hosted.frame->active()->TranslateAccelerator(&message), S_FALSE, "TranslateAccelerator: no keys of its own");
  }
  // Asked again, it stays as it is.
  Seen().calls.clear();
  Expect(hosted.ole->DoVerb(OLEIVERB_UIACTIVATE, nullptr, hosted.site, 0, hosted.frameWindow, &hosted.site->position),
         S_OK, "DoVerb UIACTIVATE again");
  // The focus and the active object are already the control's, so a repeated verb must succeed
  // without a second OnUIActivate.
  Check(!Seen().Called("OnUIActivate"), "a second UI activation tells the site nothing");
}

void UiDeactivate(Hosted& hosted) {
  Seen().calls.clear();
  auto* inPlace = hosted.Ask<IOleInPlaceObject>(IID_IOleInPlaceObject, "IOleInPlaceObject");
  if (inPlace == nullptr) return;
  Expect(inPlace->UIDeactivate(), S_OK, "UIDeactivate");
  inPlace->Release();
  // Only the presence of these two calls is checked, not their order, unlike at UI activation.
  Check(Seen().Called("SetActiveObject(none)"), "UI deactivation takes the frame's active object back");
  Check(Seen().Called("OnUIDeactivate"), "UI deactivation tells OnUIDeactivate");
  Check(hosted.frame->active() == nullptr, "the frame has no active object");
}

void CheckVerbs(Hosted& hosted) {
  IEnumOLEVERB* verbs = nullptr;
  Expect(hosted.ole->EnumVerbs(&verbs), S_OK, "EnumVerbs");
  if (verbs != nullptr) {
    OLEVERB verb = {};
    ULONG fetched = 0;
    Expect(verbs->Next(1, &verb, &fetched), S_OK, "EnumVerbs::Next");
    Check(fetched == 1 && verb.lVerb == OLEIVERB_PRIMARY && verb.lpszVerbName != nullptr &&
              verb.lpszVerbName[0] != L'\0',
          "the primary verb, with its name");
    // The enumerator allocates the name and the caller frees it; CoTaskMemFree accepts null, so a
    // failed Next is harmless here.
    CoTaskMemFree(verb.lpszVerbName);
    verbs->Release();
  }
  Expect(hosted.ole->DoVerb(OLEIVERB_PRIMARY, nullptr, hosted.site, 0, hosted.frameWindow, &hosted.site->position),
         S_OK, "DoVerb PRIMARY");
  // OLEOBJ_S_INVALIDVERB is a success code, so the exact value matters: a plain test for success
  // would not tell it from S_OK.
  Expect(hosted.ole->DoVerb(7, nullptr, hosted.site, 0, hosted.frameWindow, &hosted.site->position),
         OLEOBJ_S_INVALIDVERB, "DoVerb of a verb it does not have");
  Expect(hosted.ole->DoVerb(OLEIVERB_PROPERTIES, nullptr, hosted.site, 0, hosted.frameWindow, &hosted.site->position),
         E_NOTIMPL, "DoVerb PROPERTIES (no property pages)");
}

// Reads the whole trace, which the steps here never clear; they clear only the calls. At design
// time "state" is the one record allowed, so a raised handler, noted as "event:" and its name,
// fails the check.
void CheckMode(Hosted& hosted) {
  const Record& seen = Seen();
  if (hosted.userMode) {
    Check(seen.Raised("UserControl_Initialize"), "at run time the control is initialized");
    Check(seen.Raised("UserControl_Show"), "at run time the control is shown");
    return;
  }
  for (const std::string& record : seen.trace)
    Check(record == "state", "at design time the control did something: " + record);
  Check(Boxes().empty(), "a message box at design time: " + (Boxes().empty() ? std::string() : Boxes().front().text));
}

void CheckUnreportedFailures(Hosted& hosted) {
  std::string listed;
  int boxes = 0;
  for (const Box& box : Boxes()) {
    // With a start position of 0, rfind can match only at the beginning, which makes this a prefix
    // test. Boxes with other text are passed over.
    if (box.text.rfind(kUnreportedHeading, 0) != 0) continue;
    // Told, not judged: how long the control took to find that no service could be made.
    if (boxes == 0 && Seen().sitedAt != 0)
      std::printf("the services that could not be made were named %lu ms after the control was sited\n",
                  static_cast<unsigned long>(box.shownAt - Seen().sitedAt));
    ++boxes;
    // The texts are joined so that a service named in two separate boxes is also counted twice.
    listed += box.text;
    Check(box.owner == hosted.frameWindow, "the box of unreported failures is owned by the frame");
  }
  Check(boxes >= 1, "the failures that could not be reported are shown in a box of the control's own");
  for (const char* service : {"(VariableService)", "(HostService)"}) {
    size_t count = 0;
    // Each search starts one past the last hit. With hits at 40 and 95, the searches start at 0,
    // 41 and 96, the last finds npos, and the count of 2 fails the check.
    for (size_t at = listed.find(service); at != std::string::npos; at = listed.find(service, at + 1)) ++count;
    Check(count == 1, std::string("the missing ") + service + " is listed once, not " + std::to_string(count) + " times");
  }
}

void Release(Hosted& hosted) {
  Expect(hosted.ole->SetClientSite(nullptr), S_OK, "SetClientSite(NULL)");
  // Release returns the references that remain, so anything above 0 means someone still holds the
  // control. Clearing ole afterwards keeps the destructor from releasing it again.
  const ULONG left = hosted.ole->Release();
  hosted.ole = nullptr;
  Check(left == 0, "the container held the last reference (" + std::to_string(left) + " left)");
  PumpPending();
  Check(hosted.controlWindow == nullptr || IsWindow(hosted.controlWindow) == FALSE, "the control's window is gone");
  // An equality, so it checks both ways: the termination must have run at run time and must not
  // have run at design time.
  Check(Seen().Raised("UserControl_Terminate") == hosted.userMode,
        hosted.userMode ? "the control ended at its release" : "a control that never ran ended at its release");
  CoFreeUnusedLibraries();
  // GetModuleHandleW adds no reference and gives null if the call above already unloaded the
  // module, in which case there is nothing left to ask.
  if (HMODULE module = GetModuleHandleW(L"StartScreen.ocx"); module != nullptr) {
    using CanUnloadNow = HRESULT(STDAPICALLTYPE*)();
    auto canUnload = reinterpret_cast<CanUnloadNow>(reinterpret_cast<void*>(GetProcAddress(module, "DllCanUnloadNow")));
    if (canUnload != nullptr) Expect(canUnload(), S_OK, "DllCanUnloadNow after the last release");
  }
}

}  // namespace strict
