// A strict container: hosts StartScreen.ocx (registered, made by its program name) with the
// calls of one kind of container, in that container's order, and checks every result and
// every call the control makes back:
//   strict_container axhost      the order of a Windows Forms host (AxHost), at run time;
//   strict_container mfc         an MFC dialog's control site, through IQuickActivate;
//   strict_container form        a VB6-style form at run time, with the object's advise;
//   strict_container design      the same form in its designer (ambient UserMode false),
//                                then run with the same control;
//   strict_container document    an OLE document container without ambient properties,
//                                which keeps the object in a compound file (IPersistStorage).
// Every message box is noted and confirmed at once. Prints one line per failed check and
// exits 1 when any failed.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/win32/StrictSteps.h"

namespace strict {

namespace {

// The size a container gives in HIMETRIC for the control's window at the screen's DPI.
SIZEL HimetricOf(const RECT& box) {
  HDC screen = GetDC(nullptr);
  const int dpiX = GetDeviceCaps(screen, LOGPIXELSX), dpiY = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return SIZEL{MulDiv(box.right - box.left, 2540, dpiX), MulDiv(box.bottom - box.top, 2540, dpiY)};
}

void CheckMiscStatus(Hosted& hosted, DWORD* status = nullptr) {
  DWORD misc = 0;
  Expect(hosted.ole->GetMiscStatus(DVASPECT_CONTENT, &misc), S_OK, "GetMiscStatus");
  Check((misc & OLEMISC_SETCLIENTSITEFIRST) != 0, "the client site first");
  Check((misc & OLEMISC_ACTIVATEWHENVISIBLE) != 0, "active when visible");
  Check((misc & OLEMISC_NOUIACTIVATE) == 0, "it is UI-activated");
  if (status != nullptr) *status = misc;
}

// After SetClientSite: at run time the control initializes now, at design time never.
void CheckSited(Hosted& hosted) {
  Check(Seen().Raised("UserControl_Initialize") == hosted.userMode,
        hosted.userMode ? "the control initializes once it has its site" : "the control initialized at design time");
}

// The site first, as the control's misc status asks: SetClientSite before anything else.
void SiteFirst(Hosted& hosted) {
  CheckMiscStatus(hosted);
  Seen().sitedAt = GetTickCount();
  Expect(hosted.ole->SetClientSite(hosted.site), S_OK, "SetClientSite");
  CheckSited(hosted);
}

// Windows Forms: site first, persistence, frozen events while the events are connected,
// extent, in-place activation, the rectangle, and UI activation when the control gets the
// focus; then down the same way.
void AxHost() {
  Hosted hosted(true);
  Create(hosted);
  SiteFirst(hosted);
  auto* control = hosted.Ask<IOleControl>(IID_IOleControl, "IOleControl");
  Expect(control->FreezeEvents(TRUE), S_OK, "FreezeEvents(TRUE)");
  auto* persist = hosted.Ask<IPersistStreamInit>(IID_IPersistStreamInit, "IPersistStreamInit");
  Expect(persist->InitNew(), S_OK, "IPersistStreamInit::InitNew");
  auto* info = hosted.Ask<IProvideClassInfo2>(IID_IProvideClassInfo2, "IProvideClassInfo2");
  IID events = {};
  Expect(info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &events), S_OK, "GetGUID of the default source");
  info->Release();
  const DWORD cookie = ConnectEvents(hosted, events);
  SIZEL extent = HimetricOf(hosted.site->position);
  Expect(hosted.ole->SetExtent(DVASPECT_CONTENT, &extent), S_OK, "SetExtent");
  Activate(hosted, OLEIVERB_INPLACEACTIVATE);
  Expect(control->FreezeEvents(FALSE), S_OK, "FreezeEvents(FALSE)");
  Place(hosted);
  WaitUntilShown(hosted);
  CheckMode(hosted);
  CheckUnreportedFailures(hosted);
  UiActivate(hosted);
  CheckConnections(hosted, cookie);
  CheckExtent(hosted);
  CheckDrawing(hosted);
  CheckRepaint(hosted);
  UiDeactivate(hosted);
  auto* inPlace = hosted.Ask<IOleInPlaceObject>(IID_IOleInPlaceObject, "IOleInPlaceObject");
  Seen().calls.clear();
  Expect(inPlace->InPlaceDeactivate(), S_OK, "InPlaceDeactivate");
  Check(Seen().Called("OnInPlaceDeactivate"), "in-place deactivation tells OnInPlaceDeactivate");
  Check(IsWindow(hosted.controlWindow) == FALSE, "in-place deactivation destroys the window");
  inPlace->Release();
  DisconnectEvents(hosted, cookie);
  Expect(hosted.ole->Close(OLECLOSE_NOSAVE), S_OK, "Close(NOSAVE)");
  Expect(persist->IsDirty(), S_FALSE, "IsDirty: nothing to save");
  persist->Release();
  control->Release();
  Release(hosted);
}

// MFC: the whole handshake in IQuickActivate, then persistence, the control's information,
// host names, extent, in-place activation; down by Close.
void Mfc() {
  Hosted hosted(true);
  Create(hosted);
  auto* quick = hosted.Ask<IQuickActivate>(IID_IQuickActivate, "IQuickActivate");
  if (quick == nullptr) return;
  QACONTAINER container = {};
  container.cbSize = sizeof(container);
  container.pClientSite = hosted.site;
  container.pAdviseSink = hosted.advise;
  container.pPropertyNotifySink = hosted.events;
  container.pUnkEventSink = static_cast<IDispatch*>(hosted.events);
  container.dwAmbientFlags = QACONTAINER_USERMODE | QACONTAINER_AUTOCLIP | QACONTAINER_MESSAGEREFLECT;
  container.lcid = static_cast<LONG>(GetUserDefaultLCID());
  QACONTROL answer = {};
  answer.cbSize = sizeof(answer);
  Seen().sitedAt = GetTickCount();
  Expect(quick->QuickActivate(&container, &answer), S_OK, "QuickActivate");
  CheckSited(hosted);
  DWORD misc = 0;
  CheckMiscStatus(hosted, &misc);
  Check(answer.dwMiscStatus == misc, "QuickActivate answers the MiscStatus");
  Check(answer.dwEventCookie != 0, "QuickActivate connects the event sink");
  Check(answer.dwPropNotifyCookie == 0, "no property notifications (the control has no properties)");
  CheckConnections(hosted, answer.dwEventCookie);
  auto* view = hosted.Ask<IViewObject>(IID_IViewObject, "IViewObject");
  IAdviseSink* viewSink = nullptr;
  Expect(view->GetAdvise(nullptr, nullptr, &viewSink), S_OK, "IViewObject::GetAdvise");
  Check(viewSink != nullptr && SameObject(viewSink, hosted.advise), "the view's advise sink is QuickActivate's");
  if (viewSink != nullptr) viewSink->Release();
  view->Release();
  SIZEL extent = HimetricOf(hosted.site->position), back = {};
  Expect(quick->SetContentExtent(&extent), S_OK, "SetContentExtent");
  Expect(quick->GetContentExtent(&back), S_OK, "GetContentExtent");
  quick->Release();
  auto* persist = hosted.Ask<IPersistStreamInit>(IID_IPersistStreamInit, "IPersistStreamInit");
  Expect(persist->InitNew(), S_OK, "IPersistStreamInit::InitNew");
  persist->Release();
  auto* control = hosted.Ask<IOleControl>(IID_IOleControl, "IOleControl");
  CONTROLINFO controlInfo = {};
  controlInfo.cb = sizeof(controlInfo);
  Expect(control->GetControlInfo(&controlInfo), S_OK, "GetControlInfo");
  Check(controlInfo.cAccel == 0, "no mnemonics");
  control->Release();
  Expect(hosted.ole->SetHostNames(L"MFC dialog", L"IDD_PANEL"), S_OK, "SetHostNames");
  Activate(hosted, OLEIVERB_INPLACEACTIVATE);
  Place(hosted);
  WaitUntilShown(hosted);
  CheckMode(hosted);
  CheckUnreportedFailures(hosted);
  CheckDrawing(hosted);
  UiActivate(hosted);
  DisconnectEvents(hosted, answer.dwEventCookie);
  Seen().calls.clear();
  Expect(hosted.ole->Close(OLECLOSE_NOSAVE), S_OK, "Close(NOSAVE)");
  Check(Seen().InOrder({"SetActiveObject(none)", "OnUIDeactivate", "OnInPlaceDeactivate"}),
        "Close takes the UI and in-place activation back in order");
  Check(IsWindow(hosted.controlWindow) == FALSE, "Close destroys the window");
  Release(hosted);
}

// A VB6-style form: site first, the form's properties, host names, the object's and the
// view's advise, the ambient properties all changed, events by the class's type
// information, SHOW; verbs for its menu; UI activation on a click; down by Close, which
// tells the advise sink.
void Form(bool userMode) {
  Hosted hosted(userMode);
  Create(hosted);
  SiteFirst(hosted);
  auto* bag = hosted.Ask<IPersistPropertyBag>(IID_IPersistPropertyBag, "IPersistPropertyBag");
  Expect(bag->InitNew(), S_OK, "IPersistPropertyBag::InitNew");
  Expect(hosted.ole->SetHostNames(L"Form1", L"Project1"), S_OK, "SetHostNames");
  DWORD connection = 0;
  Expect(hosted.ole->Advise(hosted.advise, &connection), S_OK, "IOleObject::Advise");
  Check(connection != 0, "the advise connection's number is not 0");
  CheckAdvises(hosted, 1);
  auto* view = hosted.Ask<IViewObject>(IID_IViewObject, "IViewObject");
  Expect(view->SetAdvise(DVASPECT_CONTENT, 0, hosted.advise), S_OK, "IViewObject::SetAdvise");
  auto* control = hosted.Ask<IOleControl>(IID_IOleControl, "IOleControl");
  Expect(control->OnAmbientPropertyChange(DISPID_UNKNOWN), S_OK, "OnAmbientPropertyChange(all)");
  const IID events = DefaultSource(hosted);
  const DWORD cookie = ConnectEvents(hosted, events);
  SIZEL extent = HimetricOf(hosted.site->position);
  Expect(hosted.ole->SetExtent(DVASPECT_CONTENT, &extent), S_OK, "SetExtent");
  Activate(hosted, OLEIVERB_SHOW);
  Place(hosted);
  WaitUntilShown(hosted);
  CheckMode(hosted);
  if (userMode) CheckUnreportedFailures(hosted);
  CheckVerbs(hosted);
  CheckDrawing(hosted);
  UiActivate(hosted);
  if (!userMode) {
    // The designer saves the form, then runs it with the same control, which is told that
    // the user mode changed: it is initialized and shown then.
    Expect(bag->Save(nullptr, TRUE, TRUE), S_OK, "IPersistPropertyBag::Save (no properties)");
    CheckMode(hosted);
    hosted.site->SetUserMode(true);
    hosted.userMode = true;
    Expect(control->OnAmbientPropertyChange(DISPID_AMBIENT_USERMODE), S_OK, "OnAmbientPropertyChange(UserMode)");
    Check(Seen().Raised("UserControl_Initialize"), "the control is initialized once the user mode is true");
    WaitUntilShown(hosted);
  }
  UiDeactivate(hosted);
  Seen().calls.clear();
  Expect(hosted.ole->Close(OLECLOSE_NOSAVE), S_OK, "Close(NOSAVE)");
  Check(Seen().Called("OnClose"), "Close tells the advise sink OnClose");
  Check(IsWindow(hosted.controlWindow) == FALSE, "Close destroys the window");
  Expect(hosted.ole->Unadvise(connection), S_OK, "IOleObject::Unadvise");
  Expect(hosted.ole->Unadvise(connection), OLE_E_NOCONNECTION, "IOleObject::Unadvise of a connection that is gone");
  CheckAdvises(hosted, 0);
  Expect(view->SetAdvise(DVASPECT_CONTENT, 0, nullptr), S_OK, "IViewObject::SetAdvise(NULL)");
  view->Release();
  DisconnectEvents(hosted, cookie);
  control->Release();
  bag->Release();
  Release(hosted);
  CheckMode(hosted);
}

// An OLE document container: no ambient properties (so the control counts as at run time),
// the object kept in a compound file, saved, handed off, closed; then loaded from the file
// again without a site, which initializes it at once.
void Document() {
  ILockBytes* bytes = nullptr;
  IStorage* storage = nullptr;
  Expect(CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes), S_OK, "a memory for the compound file");
  Expect(StgCreateDocfileOnILockBytes(bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage),
         S_OK, "the compound file");
  if (storage == nullptr) return;
  {
    Hosted hosted(true, false);
    Create(hosted);
    SiteFirst(hosted);
    auto* persist = hosted.Ask<IPersistStorage>(IID_IPersistStorage, "IPersistStorage");
    if (persist == nullptr) return;
    Expect(persist->InitNew(storage), S_OK, "IPersistStorage::InitNew");
    Expect(persist->IsDirty(), S_FALSE, "IsDirty: nothing to save");
    Expect(hosted.ole->SetHostNames(L"Report", L"Panel.doc"), S_OK, "SetHostNames");
    DWORD connection = 0;
    Expect(hosted.ole->Advise(hosted.advise, &connection), S_OK, "IOleObject::Advise");
    Activate(hosted, OLEIVERB_SHOW);
    Place(hosted);
    WaitUntilShown(hosted);
    CheckMode(hosted);
    CheckUnreportedFailures(hosted);
    Expect(OleSave(persist, storage, TRUE), S_OK, "OleSave");
    Expect(persist->SaveCompleted(nullptr), S_OK, "SaveCompleted");
    CLSID saved = {};
    Expect(ReadClassStg(storage, &saved), S_OK, "ReadClassStg");
    Check(IsEqualCLSID(saved, ControlClass()), "the compound file names the control's class");
    Expect(persist->HandsOffStorage(), S_OK, "HandsOffStorage");
    Expect(persist->SaveCompleted(storage), S_OK, "SaveCompleted with the storage given back");
    Seen().calls.clear();
    Expect(hosted.ole->Close(OLECLOSE_SAVEIFDIRTY), S_OK, "Close(SAVEIFDIRTY)");
    Check(Seen().Called("OnClose"), "Close tells the advise sink OnClose");
    Check(!Seen().Called("SaveObject"), "nothing to save at Close");
    Expect(hosted.ole->Unadvise(connection), S_OK, "IOleObject::Unadvise");
    persist->Release();
    Release(hosted);
  }
  IPersistStorage* loaded = nullptr;
  Expect(CoCreateInstance(ControlClass(), nullptr, CLSCTX_INPROC_SERVER, IID_IPersistStorage,
                          reinterpret_cast<void**>(&loaded)),
         S_OK, "CoCreateInstance for the load");
  if (loaded != nullptr) {
    const size_t before = Seen().Times("UserControl_Initialize");
    Expect(loaded->Load(storage), S_OK, "IPersistStorage::Load");
    Check(Seen().Times("UserControl_Initialize") == before + 1, "a control loaded without a site initializes at Load");
    loaded->Release();
  }
  storage->Release();
  bytes->Release();
}

}  // namespace

}  // namespace strict

int main(int argc, char** argv) {
  using namespace strict;
  const std::string profile = argc == 2 ? argv[1] : "";
  if (FAILED(OleInitialize(nullptr))) {
    std::printf("FAILED: OleInitialize\n");
    return 1;
  }
  WatchMessageBoxes();
  RegisterObserver();
  if (profile == "axhost") AxHost();
  else if (profile == "mfc") Mfc();
  else if (profile == "form") Form(true);
  else if (profile == "design") Form(false);
  else if (profile == "document") Document();
  else {
    std::printf("usage: strict_container axhost|mfc|form|design|document\n");
    return 2;
  }
  OleUninitialize();
  // With STRICT_CONTAINER_BOXES set, the message boxes it saw, for a person looking into a
  // failure.
  if (std::getenv("STRICT_CONTAINER_BOXES") != nullptr)
    for (const Box& box : Boxes()) std::printf("box: %s\n", box.text.c_str());
  std::printf("strict_container %s: %s\n", profile.c_str(), Failures() == 0 ? "passed" : "FAILED");
  return Failures() == 0 ? 0 : 1;
}
