#include "tests/win32/StrictSteps.h"

#include <cstdlib>
#include <string>

#include "ocx/control/Identifiers.h"
#include "ocx/runtime/TestHostIdl.h"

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

namespace {

// The pixels of a device context's bitmap, 32 bits each, top row first.
std::string Pixels(HDC dc, HBITMAP bitmap, int width, int height) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::string pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, '\0');
  if (GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS) != height)
    pixels.clear();
  return pixels;
}

// One picture of the window: `draw` paints into a memory bitmap of the window's size.
template <class Draw>
std::string Picture(HWND window, Draw draw) {
  RECT client = {};
  GetClientRect(window, &client);
  HDC screen = GetDC(window);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
  HGDIOBJ former = SelectObject(memory, bitmap);
  draw(memory, screen, client);
  SelectObject(memory, former);
  std::string pixels = Pixels(memory, bitmap, client.right, client.bottom);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(window, screen);
  return pixels;
}

}  // namespace

Hosted::Hosted(bool userModeValue, bool ambient) : userMode(userModeValue) {
  WNDCLASSW frameClass = {};
  frameClass.lpfnWndProc = &FrameProcedure;
  frameClass.hInstance = GetModuleHandleW(nullptr);
  frameClass.lpszClassName = L"StrictContainerFrame";
  frameClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  RegisterClassW(&frameClass);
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

void CheckNothingHappened(const std::string& when) {
  Check(Seen().trace.empty(), "the control did something " + when + ": " +
                                  (Seen().trace.empty() ? std::string() : Seen().trace.front()));
  Check(Boxes().empty(), "a message box " + when + ": " + (Boxes().empty() ? std::string() : Boxes().front().text));
}

void Create(Hosted& hosted) {
  const CLSID id = ControlClass();
  Expect(CoCreateInstance(id, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, reinterpret_cast<void**>(&hosted.ole)),
         S_OK, "CoCreateInstance");
  if (hosted.ole == nullptr) std::exit(1);
  CheckNothingHappened("at its creation");
  Check(Seen().calls.empty(), "the control called its container before it had a site");
}

void Activate(Hosted& hosted, LONG verb) {
  Seen().calls.clear();
  Expect(hosted.ole->DoVerb(verb, nullptr, hosted.site, 0, hosted.frameWindow, &hosted.site->position), S_OK,
         "DoVerb " + std::to_string(verb));
  Check(Seen().InOrder({"CanInPlaceActivate", "OnInPlaceActivate", "GetWindowContext"}),
        "in-place activation asks CanInPlaceActivate, tells OnInPlaceActivate, asks GetWindowContext");
  auto* inPlace = hosted.Ask<IOleInPlaceObject>(IID_IOleInPlaceObject, "IOleInPlaceObject");
  if (inPlace == nullptr) return;
  Expect(inPlace->GetWindow(&hosted.controlWindow), S_OK, "IOleInPlaceObject::GetWindow");
  inPlace->Release();
  Check(hosted.controlWindow != nullptr && GetParent(hosted.controlWindow) == hosted.frameWindow,
        "the control's window is a child of the container's");
  Check(IsWindowVisible(hosted.controlWindow) != FALSE, "the control's window is visible");
}

void Place(Hosted& hosted) {
  auto* inPlace = hosted.Ask<IOleInPlaceObject>(IID_IOleInPlaceObject, "IOleInPlaceObject");
  if (inPlace == nullptr) return;
  Expect(inPlace->SetObjectRects(&hosted.site->position, &hosted.site->position), S_OK, "SetObjectRects");
  inPlace->Release();
  PumpPending();
  RECT box = {};
  GetClientRect(hosted.controlWindow, &box);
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
    Check(PumpUntil([] { return Seen().After("UserControl_Show", "state"); }),
          "the control was shown and its start ended");
  } else {
    RedrawWindow(hosted.controlWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    PumpPending();
  }
}

void CheckDrawing(Hosted& hosted) {
  HWND window = hosted.controlWindow;
  auto* view = hosted.Ask<IViewObject>(IID_IViewObject, "IViewObject");
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const std::string shown = Picture(window, [](HDC memory, HDC screen, const RECT& box) {
    BitBlt(memory, 0, 0, box.right, box.bottom, screen, 0, 0, SRCCOPY);
  });
  const std::string printed = Picture(window, [window](HDC memory, HDC, const RECT&) {
    Check(PrintWindow(window, memory, PW_CLIENTONLY) != FALSE, "PrintWindow");
  });
  const std::string client = Picture(window, [window](HDC memory, HDC, const RECT&) {
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
  });
  const std::string drawn = Picture(window, [view](HDC memory, HDC, const RECT& box) {
    const RECTL bounds = {0, 0, box.right, box.bottom};
    if (view != nullptr)
      Expect(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, memory, &bounds, nullptr, nullptr, 0),
             S_OK, "IViewObject::Draw");
  });
  if (view != nullptr) view->Release();
  Check(!shown.empty(), "the window's pixels");
  Check(shown.find_first_not_of('\xFF') != std::string::npos, "the face is drawn (not all white)");
  Check(printed == shown, "PrintWindow shows what the window shows");
  Check(client == shown, "WM_PRINTCLIENT draws what the window shows");
  Check(drawn == shown, "IViewObject::Draw draws what the window shows");
}

void CheckRepaint(Hosted& hosted) {
  auto* host = hosted.Ask<IStartScreenTestHost>(__uuidof(IStartScreenTestHost), "the test host's interface");
  if (host == nullptr) return;
  HWND window = hosted.controlWindow;
  RECT client = {};
  GetClientRect(window, &client);
  // The logo turns by its own timer too. From its first picture change on (at its 23rd
  // turn), a start without services has no picture for it, and a turn changes nothing drawn.
  int repainted = 0;
  for (int tick = 0; tick < 20; ++tick) {
    UpdateWindow(window);
    RECT before = {}, after = {}, logo = {}, update = {};
    Expect(host->ObjectRect("Logo", &before), S_OK, "ObjectRect of the logo");
    Expect(host->Tick("TimerLogo", 1), S_OK, "a tick of the logo's timer");
    Expect(host->ObjectRect("Logo", &after), S_OK, "ObjectRect of the logo");
    UnionRect(&logo, &before, &after);
    GetUpdateRect(window, &update, FALSE);
    RECT outside = {};
    UnionRect(&outside, &update, &logo);
    if (!IsRectEmpty(&update)) ++repainted;
    Check(EqualRect(&outside, &logo) != FALSE,
          "a turn of the logo repaints only its frame, not " + std::to_string(update.right - update.left) + " x " +
              std::to_string(update.bottom - update.top) + " pixels (tick " + std::to_string(tick) + ")");
    PumpPending();
  }
  host->Release();
  Check(repainted > 0, "a turn of the logo repaints it");
  UpdateWindow(window);
  const std::string shown = Picture(window, [](HDC memory, HDC screen, const RECT& box) {
    BitBlt(memory, 0, 0, box.right, box.bottom, screen, 0, 0, SRCCOPY);
  });
  const std::string whole = Picture(window, [window](HDC memory, HDC, const RECT&) {
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
  });
  Check(!shown.empty() && shown == whole, "after the logo's turns the window shows what a whole painting shows");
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
    Expect(hosted.frame->active()->TranslateAccelerator(&message), S_FALSE, "TranslateAccelerator: no keys of its own");
  }
  // Asked again, it stays as it is.
  Seen().calls.clear();
  Expect(hosted.ole->DoVerb(OLEIVERB_UIACTIVATE, nullptr, hosted.site, 0, hosted.frameWindow, &hosted.site->position),
         S_OK, "DoVerb UIACTIVATE again");
  Check(!Seen().Called("OnUIActivate"), "a second UI activation tells the site nothing");
}

void UiDeactivate(Hosted& hosted) {
  Seen().calls.clear();
  auto* inPlace = hosted.Ask<IOleInPlaceObject>(IID_IOleInPlaceObject, "IOleInPlaceObject");
  if (inPlace == nullptr) return;
  Expect(inPlace->UIDeactivate(), S_OK, "UIDeactivate");
  inPlace->Release();
  Check(Seen().Called("SetActiveObject(none)"), "UI deactivation takes the frame's active object back");
  Check(Seen().Called("OnUIDeactivate"), "UI deactivation tells OnUIDeactivate");
  Check(hosted.frame->active() == nullptr, "the frame has no active object");
}

DWORD ConnectEvents(Hosted& hosted, const IID& events) {
  Check(IsEqualIID(events, kEventsId), "the default source is the control's event interface");
  auto* points = hosted.Ask<IConnectionPointContainer>(IID_IConnectionPointContainer, "IConnectionPointContainer");
  if (points == nullptr) return 0;
  IConnectionPoint* point = nullptr;
  Expect(points->FindConnectionPoint(events, &point), S_OK, "FindConnectionPoint of the events");
  IConnectionPoint* notify = nullptr;
  Expect(points->FindConnectionPoint(IID_IPropertyNotifySink, &notify), CONNECT_E_NOCONNECTION,
         "FindConnectionPoint of property changes (the control has no properties)");
  points->Release();
  DWORD cookie = 0;
  if (point == nullptr) return 0;
  IID asked = {};
  Expect(point->GetConnectionInterface(&asked), S_OK, "GetConnectionInterface");
  Check(IsEqualIID(asked, events), "the connection point is the events'");
  Expect(point->Advise(static_cast<IDispatch*>(hosted.events), &cookie), S_OK, "Advise of the events");
  Check(cookie != 0, "a connection's cookie is not 0");
  point->Release();
  return cookie;
}

void CheckConnections(Hosted& hosted, DWORD cookie) {
  auto* points = hosted.Ask<IConnectionPointContainer>(IID_IConnectionPointContainer, "IConnectionPointContainer");
  if (points == nullptr) return;
  IEnumConnectionPoints* all = nullptr;
  Expect(points->EnumConnectionPoints(&all), S_OK, "EnumConnectionPoints");
  points->Release();
  if (all == nullptr) return;
  IConnectionPoint* found[2] = {};
  ULONG fetched = 0;
  Expect(all->Next(2, found, &fetched), S_FALSE, "EnumConnectionPoints::Next of 2");
  Check(fetched == 1, "one connection point");
  IEnumConnectionPoints* copy = nullptr;
  Expect(all->Clone(&copy), S_OK, "EnumConnectionPoints::Clone");
  if (copy != nullptr) copy->Release();
  Expect(all->Reset(), S_OK, "EnumConnectionPoints::Reset");
  Expect(all->Skip(1), S_OK, "EnumConnectionPoints::Skip");
  Expect(all->Skip(1), S_FALSE, "EnumConnectionPoints::Skip past the end");
  all->Release();
  if (fetched != 1 || found[0] == nullptr) return;
  IEnumConnections* connections = nullptr;
  Expect(found[0]->EnumConnections(&connections), S_OK, "EnumConnections");
  found[0]->Release();
  if (connections == nullptr) return;
  CONNECTDATA data[2] = {};
  fetched = 0;
  Expect(connections->Next(2, data, &fetched), S_FALSE, "EnumConnections::Next of 2");
  Check(fetched == 1 && data[0].dwCookie == cookie, "the one connection, with its cookie");
  if (fetched >= 1 && data[0].pUnk != nullptr) {
    Check(SameObject(data[0].pUnk, static_cast<IDispatch*>(hosted.events)), "the connection's sink is the container's");
    data[0].pUnk->Release();
  }
  connections->Release();
}

void DisconnectEvents(Hosted& hosted, DWORD cookie) {
  auto* points = hosted.Ask<IConnectionPointContainer>(IID_IConnectionPointContainer, "IConnectionPointContainer");
  if (points == nullptr) return;
  IConnectionPoint* point = nullptr;
  points->FindConnectionPoint(kEventsId, &point);
  points->Release();
  if (point == nullptr) return;
  Expect(point->Unadvise(cookie), S_OK, "Unadvise of the events");
  Expect(point->Unadvise(cookie), CONNECT_E_NOCONNECTION, "Unadvise of a connection that is gone");
  point->Release();
}

void CheckAdvises(Hosted& hosted, ULONG count) {
  IEnumSTATDATA* advises = nullptr;
  const HRESULT listed = hosted.ole->EnumAdvise(&advises);
  Check(listed == S_OK && advises != nullptr, "EnumAdvise");
  if (advises == nullptr) return;
  STATDATA data[2] = {};
  ULONG fetched = 0;
  advises->Next(2, data, &fetched);
  Check(fetched == count, "advise connections: " + std::to_string(fetched) + ", expected " + std::to_string(count));
  for (ULONG i = 0; i < fetched; ++i) {
    Check(data[i].pAdvSink != nullptr && SameObject(data[i].pAdvSink, hosted.advise), "the advise sink is the container's");
    if (data[i].pAdvSink != nullptr) data[i].pAdvSink->Release();
  }
  advises->Release();
}

IID DefaultSource(Hosted& hosted) {
  IID source = {};
  auto* provide = hosted.Ask<IProvideClassInfo>(IID_IProvideClassInfo, "IProvideClassInfo");
  if (provide == nullptr) return source;
  ITypeInfo* coclass = nullptr;
  Expect(provide->GetClassInfo(&coclass), S_OK, "GetClassInfo");
  provide->Release();
  if (coclass == nullptr) return source;
  TYPEATTR* attributes = nullptr;
  if (SUCCEEDED(coclass->GetTypeAttr(&attributes))) {
    for (UINT i = 0; i < attributes->cImplTypes; ++i) {
      INT flags = 0;
      HREFTYPE reference = 0;
      ITypeInfo* implemented = nullptr;
      if (FAILED(coclass->GetImplTypeFlags(i, &flags)) ||
          (flags & (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE)) != (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE) ||
          FAILED(coclass->GetRefTypeOfImplType(i, &reference)) ||
          FAILED(coclass->GetRefTypeInfo(reference, &implemented))) {
        continue;
      }
      TYPEATTR* sourceAttributes = nullptr;
      if (SUCCEEDED(implemented->GetTypeAttr(&sourceAttributes))) {
        source = sourceAttributes->guid;
        implemented->ReleaseTypeAttr(sourceAttributes);
      }
      implemented->Release();
    }
    coclass->ReleaseTypeAttr(attributes);
  }
  coclass->Release();
  return source;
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
    CoTaskMemFree(verb.lpszVerbName);
    verbs->Release();
  }
  Expect(hosted.ole->DoVerb(OLEIVERB_PRIMARY, nullptr, hosted.site, 0, hosted.frameWindow, &hosted.site->position),
         S_OK, "DoVerb PRIMARY");
  Expect(hosted.ole->DoVerb(7, nullptr, hosted.site, 0, hosted.frameWindow, &hosted.site->position),
         OLEOBJ_S_INVALIDVERB, "DoVerb of a verb it does not have");
  Expect(hosted.ole->DoVerb(OLEIVERB_PROPERTIES, nullptr, hosted.site, 0, hosted.frameWindow, &hosted.site->position),
         E_NOTIMPL, "DoVerb PROPERTIES (no property pages)");
}

void CheckExtent(Hosted& hosted) {
  SIZEL extent = {};
  Expect(hosted.ole->GetExtent(DVASPECT_CONTENT, &extent), S_OK, "GetExtent");
  HDC screen = GetDC(nullptr);
  const int dpiX = GetDeviceCaps(screen, LOGPIXELSX), dpiY = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  const long width = MulDiv(extent.cx, dpiX, 2540), height = MulDiv(extent.cy, dpiY, 2540);
  RECT box = {};
  GetClientRect(hosted.controlWindow, &box);
  Check(std::labs(width - box.right) <= 1 && std::labs(height - box.bottom) <= 1,
        "the extent is the window's size at the screen's DPI: " + std::to_string(width) + " x " +
            std::to_string(height) + " for " + std::to_string(box.right) + " x " + std::to_string(box.bottom));
  Expect(hosted.ole->GetExtent(DVASPECT_ICON, &extent), DV_E_DVASPECT, "GetExtent of another aspect");
}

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
    if (box.text.rfind(kUnreportedHeading, 0) != 0) continue;
    ++boxes;
    listed += box.text;
    Check(box.owner == hosted.frameWindow, "the box of unreported failures is owned by the frame");
  }
  Check(boxes >= 1, "the failures that could not be reported are shown in a box of the control's own");
  for (const char* service : {"(VariableService)", "(HostService)"}) {
    size_t count = 0;
    for (size_t at = listed.find(service); at != std::string::npos; at = listed.find(service, at + 1)) ++count;
    Check(count == 1, std::string("the missing ") + service + " is listed once, not " + std::to_string(count) + " times");
  }
}

void Release(Hosted& hosted) {
  Expect(hosted.ole->SetClientSite(nullptr), S_OK, "SetClientSite(NULL)");
  const ULONG left = hosted.ole->Release();
  hosted.ole = nullptr;
  Check(left == 0, "the container held the last reference (" + std::to_string(left) + " left)");
  PumpPending();
  Check(hosted.controlWindow == nullptr || IsWindow(hosted.controlWindow) == FALSE, "the control's window is gone");
  Check(Seen().Raised("UserControl_Terminate") == hosted.userMode,
        hosted.userMode ? "the control ended at its release" : "a control that never ran ended at its release");
  CoFreeUnusedLibraries();
  if (HMODULE module = GetModuleHandleW(L"StartScreen.ocx"); module != nullptr) {
    using CanUnloadNow = HRESULT(STDAPICALLTYPE*)();
    auto canUnload = reinterpret_cast<CanUnloadNow>(reinterpret_cast<void*>(GetProcAddress(module, "DllCanUnloadNow")));
    if (canUnload != nullptr) Expect(canUnload(), S_OK, "DllCanUnloadNow after the last release");
  }
}

}  // namespace strict
