#pragma once
// The control object: the OLE interfaces of a visual control around the core's StartScreen.
// Its state is named once, here; its interfaces are written by family, each in a file of its
// own: embedding (Embedding.cpp) and in-place activation (InPlace.cpp), view and drawing
// (View.cpp), persistence (Persistence.cpp), connection points (ConnectionPoints.cpp), class
// information and dispatch (ClassInfo.cpp), the test host's interface (TestHostInterface.cpp);
// the window (ControlWindow.cpp) beside them. The control's events go through the event table
// both hosts share (hosting/EventTable.h).
//
// The container's calls become the control's events: its siting UserControl_Initialize (once
// the container's user mode can be read, and only at run time), the window's becoming
// visible UserControl_Show, a new in-place rectangle UserControl_Resize, a released left click
// the click handler of the object under it, the window timers the timer handlers, and the
// final release UserControl_Terminate. A control that was never initialized (one only made,
// or one in a design environment) raises none of them: it draws its design-time face.
#include "win32/WindowsApi.h"

#include <ocidl.h>
#include <olectl.h>
#include <ole2.h>

#include <functional>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "control/StartScreen.h"
#include "hosting/DisplayList.h"
#include "hosting/EventTable.h"
#include "ocx/control/CreateControl.h"
#include "ocx/control/Surface.h"
#include "ocx/runtime/TestHostIdl.h"
#include "ocx/runtime/WindowsRuntime.h"
#include "win32/com/ComObject.h"
#include "win32/com/ComPtr.h"

namespace startscreen::component {

class ControlObject;

// The one connection point, for the event interface; it lives inside the control and shares
// its reference count.
class EventsPoint final : public IConnectionPoint {
 public:
  explicit EventsPoint(ControlObject& control) : control_(control) {}
  EventsPoint(const EventsPoint&) = delete;
  EventsPoint& operator=(const EventsPoint&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override;
  HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** container) override;
  HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override;
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override;
  HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** connections) override;

 private:
  ControlObject& control_;
  DWORD lastCookie_ = 0;
  std::vector<std::pair<DWORD, com::ComPtr<IUnknown>>> sinks_;
};

class ControlObject final : public com::ComObject<ControlObject, IOleObject, IOleInPlaceObject,
                                                  IOleInPlaceActiveObject, IOleControl, IViewObject2,
                                                  IPersistStreamInit, IPersistPropertyBag, IPersistStorage,
                                                  IQuickActivate, IConnectionPointContainer,
                                                  IProvideClassInfo2, IDispatch, IStartScreenTestHost>,
                            public SurfaceOwner {
 public:
  explicit ControlObject(ControlModule& module);
  static com::InterfaceMap<ControlObject> Interfaces();

  // --- IOleObject (Embedding.cpp)
  HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* site) override;
  HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** site) override;
  HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR, LPCOLESTR) override;
  HRESULT STDMETHODCALLTYPE Close(DWORD) override;
  HRESULT STDMETHODCALLTYPE SetMoniker(DWORD, IMoniker*) override;
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** moniker) override;
  HRESULT STDMETHODCALLTYPE InitFromData(IDataObject*, BOOL, DWORD) override;
  HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD, IDataObject** data) override;
  HRESULT STDMETHODCALLTYPE DoVerb(LONG verb, LPMSG, IOleClientSite* activeSite, LONG, HWND,
                                   LPCRECT position) override;
  HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB** verbs) override;
  HRESULT STDMETHODCALLTYPE Update() override;
  HRESULT STDMETHODCALLTYPE IsUpToDate() override;
  HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID* id) override;
  HRESULT STDMETHODCALLTYPE GetUserType(DWORD form, LPOLESTR* type) override;
  HRESULT STDMETHODCALLTYPE SetExtent(DWORD aspect, SIZEL* size) override;
  HRESULT STDMETHODCALLTYPE GetExtent(DWORD aspect, SIZEL* size) override;
  HRESULT STDMETHODCALLTYPE Advise(IAdviseSink*, DWORD* connection) override;
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD) override;
  HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA** advise) override;
  HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD aspect, DWORD* status) override;
  HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE*) override;

  // --- IOleWindow, IOleInPlaceObject, IOleInPlaceActiveObject, IOleControl (InPlace.cpp)
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override;
  HRESULT STDMETHODCALLTYPE InPlaceDeactivate() override;
  HRESULT STDMETHODCALLTYPE UIDeactivate() override;
  HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT position, LPCRECT) override;
  HRESULT STDMETHODCALLTYPE ReactivateAndUndo() override;
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG) override;
  HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL) override;
  HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL) override;
  HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override;
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override;
  HRESULT STDMETHODCALLTYPE GetControlInfo(CONTROLINFO* info) override;
  HRESULT STDMETHODCALLTYPE OnMnemonic(LPMSG) override;
  HRESULT STDMETHODCALLTYPE OnAmbientPropertyChange(DISPID) override;
  HRESULT STDMETHODCALLTYPE FreezeEvents(BOOL) override;

  // --- IViewObject, IViewObject2 (View.cpp)
  HRESULT STDMETHODCALLTYPE Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc,
                                 LPCRECTL bounds, LPCRECTL, BOOL(STDMETHODCALLTYPE*)(ULONG_PTR),
                                 ULONG_PTR) override;
  HRESULT STDMETHODCALLTYPE GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC,
                                        LOGPALETTE** set) override;
  HRESULT STDMETHODCALLTYPE Freeze(DWORD, LONG, void*, DWORD* freeze) override;
  HRESULT STDMETHODCALLTYPE Unfreeze(DWORD) override;
  HRESULT STDMETHODCALLTYPE SetAdvise(DWORD aspects, DWORD advf, IAdviseSink* sink) override;
  HRESULT STDMETHODCALLTYPE GetAdvise(DWORD* aspects, DWORD* advf, IAdviseSink** sink) override;
  HRESULT STDMETHODCALLTYPE GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, LPSIZEL size) override;

  // --- IPersist, IPersistStreamInit, IPersistPropertyBag, IPersistStorage (Persistence.cpp)
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* id) override;
  HRESULT STDMETHODCALLTYPE IsDirty() override;
  HRESULT STDMETHODCALLTYPE Load(LPSTREAM) override;
  HRESULT STDMETHODCALLTYPE Save(LPSTREAM, BOOL) override;
  HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER* size) override;
  HRESULT STDMETHODCALLTYPE InitNew() override;
  HRESULT STDMETHODCALLTYPE Load(IPropertyBag*, IErrorLog*) override;
  HRESULT STDMETHODCALLTYPE Save(IPropertyBag*, BOOL, BOOL) override;
  HRESULT STDMETHODCALLTYPE InitNew(IStorage* storage) override;
  HRESULT STDMETHODCALLTYPE Load(IStorage* storage) override;
  HRESULT STDMETHODCALLTYPE Save(IStorage* storage, BOOL sameAsLoad) override;
  HRESULT STDMETHODCALLTYPE SaveCompleted(IStorage*) override;
  HRESULT STDMETHODCALLTYPE HandsOffStorage() override;

  // --- IQuickActivate (QuickActivate.cpp)
  HRESULT STDMETHODCALLTYPE QuickActivate(QACONTAINER* container, QACONTROL* control) override;
  HRESULT STDMETHODCALLTYPE SetContentExtent(LPSIZEL size) override;
  HRESULT STDMETHODCALLTYPE GetContentExtent(LPSIZEL size) override;

  // --- IConnectionPointContainer (ConnectionPoints.cpp)
  HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** points) override;
  HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID riid, IConnectionPoint** point) override;

  // --- IProvideClassInfo, IProvideClassInfo2, IDispatch (ClassInfo.cpp)
  HRESULT STDMETHODCALLTYPE GetClassInfo(ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetGUID(DWORD kind, GUID* guid) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR*, UINT count, LCID, DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID riid, LCID, WORD, DISPPARAMS*, VARIANT*,
                                   EXCEPINFO*, UINT*) override;

  // --- IStartScreenTestHost (TestHostInterface.cpp)
  HRESULT STDMETHODCALLTYPE RecordState() override;
  HRESULT STDMETHODCALLTYPE Tick(const char* timer, int count) override;
  HRESULT STDMETHODCALLTYPE ObjectRect(const char* name, RECT* pixels) override;
  HRESULT STDMETHODCALLTYPE OmitFromDrawing(const char* name) override;

  // --- SurfaceOwner (ControlObject.cpp)
  bool AmbientUserMode() override;
  void SizeChanged() override;
  void Redraw() override;
  // Everything is drawn again, also what the face does not show (an object left out).
  void RedrawEverything();
  HWND Window() override { return window_; }

 private:
  ~ControlObject() override;

  float TppX() { return runtime_.ScreenTwipsPerPixelX(); }
  float TppY() { return runtime_.ScreenTwipsPerPixelY(); }
  int PixelWidth();
  int PixelHeight();
  HRESULT TypeInfo(REFGUID guid, ITypeInfo** info);
  void ReportState();
  // The control's face as it stands, in pixels of the screen.
  host::DisplayList Face();

  // --- Siting (Embedding.cpp): the control takes up its work once it can ask its
  // container's user mode, at SetClientSite, or when no site comes first at InitNew, Load or
  // the first DoVerb; in a design environment not until the user mode changes.
  void InitializeWhenSited();
  // The site whose ambient properties the control reads: its client site, or the one the
  // first DoVerb gave while it has none.
  IOleClientSite* AmbientSite() const { return clientSite_ ? clientSite_.get() : verbSite_.get(); }

  // --- In-place activation (InPlace.cpp): the window inside the container's window at the
  // given rectangle, and a new rectangle; UI activation: the frame's active object, with the
  // focus.
  HRESULT Activate(IOleClientSite* site, LPCRECT position);
  void Place(const RECT& position);
  HRESULT UIActivate();

  // --- The window (ControlWindow.cpp)
  // Posted to itself: look whether the window has become visible or hidden.
  static constexpr UINT kCheckVisible = WM_APP + 1;
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void DestroyOwnWindow();
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  void CheckVisible();
  void Click(int x, int y);

  // Raises an event of the control through its event table. A failure that the handler's own
  // rule lets go (one while its report itself fails) ends the event here; it never reaches the
  // container. After the outermost event, the failures that could not be reported are shown.
  template <class Event>
  void Raise(Event event) {
    if (!table_) return;
    ++eventDepth_;
    try {
      event(*table_);
    } catch (const std::bad_alloc&) {
      --eventDepth_;
      throw;
    } catch (...) {
    }
    --eventDepth_;
    if (eventDepth_ == 0) runtime_.ShowUnreportedFailures();
  }
  // The resize event and a timer's tick, once the control is initialized.
  void RaiseResize() {
    if (initialized_) Raise([](host::EventTable& e) { e.Resize(); });
  }
  void RaiseTick(const std::string& timer) {
    if (initialized_) Raise([&timer](host::EventTable& e) { e.Tick(timer); });
  }

  // The object's state.
  ControlModule& module_;
  WindowsRuntime& runtime_;
  Surface surface_;
  EventsPoint events_;
  std::unique_ptr<StartScreen> control_;
  std::unique_ptr<host::EventTable> table_;
  bool initialized_ = false;   // UserControl_Initialize ran: the control is at run time
  com::ComPtr<IOleClientSite> clientSite_;
  com::ComPtr<IOleClientSite> verbSite_;  // the site of the first DoVerb, while there is no other
  int quickUserMode_ = -1;     // the user mode QuickActivate's flags gave: 1, 0, or -1 for none
  com::ComPtr<IOleInPlaceSite> inPlaceSite_;
  com::ComPtr<IOleInPlaceFrame> frame_;
  com::ComPtr<IOleInPlaceUIWindow> document_;
  bool uiActive_ = false;
  com::ComPtr<IOleAdviseHolder> adviseHolder_;  // the object's advise sinks (OnClose)
  com::ComPtr<IAdviseSink> viewSink_;
  DWORD viewAspects_ = 0, viewAdvf_ = 0;
  HWND window_ = nullptr;
  RECT position_ = {};
  bool visible_ = false;       // the window was last seen visible
  bool pressed_ = false;       // the left button went down on the window
  int resizeDepth_ = 0;        // resize events inside resize events
  int eventDepth_ = 0;         // events raised inside events
  std::set<std::string> omitted_;  // objects left out of the drawing
  host::DisplayList drawn_;        // the face as the window was last told to show it
};

}  // namespace startscreen::component
