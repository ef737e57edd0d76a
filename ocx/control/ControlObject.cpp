// The control object: the OLE interfaces of a visual control around the core's StartScreen.
// The container's calls become the control's events: creation UserControl_Initialize, the
// window's becoming visible UserControl_Show, a new in-place rectangle UserControl_Resize, a
// released left click the click handler of the object under it, the window timers the timer
// handlers, and the final release UserControl_Terminate.
#include "ocx/control/ControlObject.h"

#include <ocidl.h>
#include <olectl.h>
#include <ole2.h>

#include <cmath>
#include <memory>
#include <new>
#include <set>
#include <vector>

#include "control/StartScreen.h"
#include "hosting/ControlState.h"
#include "runtime/Cp1252.h"
#include "ocx/component/Component.h"
#include "ocx/component/ComponentIds.h"
#include "ocx/component/Guarded.h"
#include "ocx/control/Painter.h"
#include "ocx/control/Surface.h"
#include "ocx/control/TestHost.h"

namespace startscreen::component {

namespace {

using host::Json;

constexpr const char* kWindowClass = "StartScreenControlWindow";
// Posted to itself: look whether the window has become visible or hidden.
constexpr UINT kCheckVisible = WM_APP + 1;

Json EventName(const char* name) {
  Json f = Json::Object();
  f.Set("name", name);
  return f;
}

// HIMETRIC (1/100 mm) from twips and back.
LONG HimetricFromTwips(float twips) { return static_cast<LONG>(std::lround(twips * 2540.0f / 1440.0f)); }

class ControlObject;

// The one connection point, for the event interface; it lives inside the control and shares
// its reference count.
class EventsPoint final : public IConnectionPoint {
 public:
  explicit EventsPoint(ControlObject& control) : control_(control) {}
  ~EventsPoint() {
    for (auto& [cookie, sink] : sinks_) sink->Release();
  }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IConnectionPoint)) {
      *object = static_cast<IConnectionPoint*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override {
    if (iid == nullptr) return E_POINTER;
    *iid = kEventsId;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** container) override;
  HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override {
    return Guarded([&]() -> HRESULT {
      if (sink == nullptr || cookie == nullptr) return E_POINTER;
      IUnknown* events = nullptr;
      if (FAILED(sink->QueryInterface(kEventsId, reinterpret_cast<void**>(&events))) &&
          FAILED(sink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&events)))) {
        return CONNECT_E_CANNOTCONNECT;
      }
      *cookie = ++lastCookie_;
      sinks_.emplace_back(*cookie, events);
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override {
    for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
      if (it->first != cookie) continue;
      it->second->Release();
      sinks_.erase(it);
      return S_OK;
    }
    return CONNECT_E_NOCONNECTION;
  }
  HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** connections) override {
    if (connections != nullptr) *connections = nullptr;
    return E_NOTIMPL;
  }

 private:
  ControlObject& control_;
  DWORD lastCookie_ = 0;
  std::vector<std::pair<DWORD, IUnknown*>> sinks_;
};

class ControlObject final : public IOleObject,
                            public IOleInPlaceObject,
                            public IOleInPlaceActiveObject,
                            public IOleControl,
                            public IViewObject2,
                            public IPersistStreamInit,
                            public IPersistPropertyBag,
                            public IConnectionPointContainer,
                            public IProvideClassInfo2,
                            public IDispatch,
                            public IStartScreenTestHost,
                            public SurfaceOwner {
 public:
  ControlObject()
      : module_(ComponentModule::Instance()),
        runtime_(module_.Runtime()),
        surface_(runtime_, *this),
        events_(*this) {
    module_.Lock();
    try {
      control_ = std::make_unique<StartScreen>(module_.Core(), surface_);
      Raise("UserControl_Initialize", [&] { control_->UserControl_Initialize(); });
      ReportState();
    } catch (...) {
      control_.reset();
      module_.Unlock();
      throw;
    }
  }
  ControlObject(const ControlObject&) = delete;
  ControlObject& operator=(const ControlObject&) = delete;

  // --- IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleObject)) *object = static_cast<IOleObject*>(this);
    else if (IsEqualIID(riid, IID_IOleWindow) || IsEqualIID(riid, IID_IOleInPlaceObject)) *object = static_cast<IOleInPlaceObject*>(this);
    else if (IsEqualIID(riid, IID_IOleInPlaceActiveObject)) *object = static_cast<IOleInPlaceActiveObject*>(this);
    else if (IsEqualIID(riid, IID_IOleControl)) *object = static_cast<IOleControl*>(this);
    else if (IsEqualIID(riid, IID_IViewObject) || IsEqualIID(riid, IID_IViewObject2)) *object = static_cast<IViewObject2*>(this);
    else if (IsEqualIID(riid, IID_IPersist) || IsEqualIID(riid, IID_IPersistStreamInit)) *object = static_cast<IPersistStreamInit*>(this);
    else if (IsEqualIID(riid, IID_IPersistPropertyBag)) *object = static_cast<IPersistPropertyBag*>(this);
    else if (IsEqualIID(riid, IID_IConnectionPointContainer)) *object = static_cast<IConnectionPointContainer*>(this);
    else if (IsEqualIID(riid, IID_IProvideClassInfo) || IsEqualIID(riid, IID_IProvideClassInfo2)) *object = static_cast<IProvideClassInfo2*>(this);
    else if (IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, kDispatchId)) *object = static_cast<IDispatch*>(this);
    else if (IsEqualIID(riid, kTestHostInterfaceId)) *object = static_cast<IStartScreenTestHost*>(this);
    else return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // --- IOleObject
  HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* site) override {
    if (site != nullptr) site->AddRef();
    if (clientSite_ != nullptr) clientSite_->Release();
    clientSite_ = site;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** site) override {
    if (site == nullptr) return E_POINTER;
    *site = clientSite_;
    if (clientSite_ != nullptr) clientSite_->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Close(DWORD) override {
    return Guarded([&] { return InPlaceDeactivate(); });
  }
  HRESULT STDMETHODCALLTYPE SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** moniker) override {
    if (moniker != nullptr) *moniker = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD, IDataObject** data) override {
    if (data != nullptr) *data = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE DoVerb(LONG verb, LPMSG, IOleClientSite* activeSite, LONG, HWND,
                                   LPCRECT position) override {
    return Guarded([&]() -> HRESULT {
      switch (verb) {
        case OLEIVERB_PRIMARY:
        case OLEIVERB_SHOW:
        case OLEIVERB_INPLACEACTIVATE:
        case OLEIVERB_UIACTIVATE:
          return Activate(activeSite != nullptr ? activeSite : clientSite_, position);
        case OLEIVERB_HIDE:
          if (window_ != nullptr) ShowWindow(window_, SW_HIDE);
          return S_OK;
        default:
          return verb < 0 ? E_NOTIMPL : OLEOBJ_S_INVALIDVERB;
      }
    });
  }
  HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB** verbs) override {
    return OleRegEnumVerbs(kClassId, verbs);
  }
  HRESULT STDMETHODCALLTYPE Update() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE IsUpToDate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID* id) override {
    if (id == nullptr) return E_POINTER;
    *id = kClassId;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetUserType(DWORD form, LPOLESTR* type) override {
    return OleRegGetUserType(kClassId, form, type);
  }
  // Containers give extents in different units: the control takes its size from the
  // in-place rectangle and only remembers what it was told here.
  HRESULT STDMETHODCALLTYPE SetExtent(DWORD aspect, SIZEL* size) override {
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (size == nullptr) return E_POINTER;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetExtent(DWORD aspect, SIZEL* size) override {
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (size == nullptr) return E_POINTER;
    size->cx = HimetricFromTwips(surface_.Width());
    size->cy = HimetricFromTwips(surface_.Height());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Advise(IAdviseSink*, DWORD* connection) override {
    if (connection != nullptr) *connection = 0;
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD) override { return OLE_E_NOCONNECTION; }
  HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA** advise) override {
    if (advise != nullptr) *advise = nullptr;
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD aspect, DWORD* status) override {
    if (status == nullptr) return E_POINTER;
    *status = aspect == DVASPECT_CONTENT ? kMiscStatus : 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

  // --- IOleWindow, IOleInPlaceObject
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
    if (window == nullptr) return E_POINTER;
    *window = window_;
    return window_ != nullptr ? S_OK : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE InPlaceDeactivate() override {
    return Guarded([&]() -> HRESULT {
      if (window_ == nullptr && inPlaceSite_ == nullptr) return S_OK;
      DestroyOwnWindow();
      if (inPlaceSite_ != nullptr) {
        inPlaceSite_->OnInPlaceDeactivate();
        inPlaceSite_->Release();
        inPlaceSite_ = nullptr;
      }
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE UIDeactivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT position, LPCRECT) override {
    return Guarded([&]() -> HRESULT {
      if (position == nullptr) return E_POINTER;
      Place(*position);
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE ReactivateAndUndo() override { return INPLACE_E_NOTUNDOABLE; }

  // --- IOleInPlaceActiveObject
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG) override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }

  // --- IOleControl
  HRESULT STDMETHODCALLTYPE GetControlInfo(CONTROLINFO* info) override {
    if (info == nullptr) return E_POINTER;
    info->hAccel = nullptr;
    info->cAccel = 0;
    info->dwFlags = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnMnemonic(LPMSG) override { return S_OK; }
  // The user mode is read from the site whenever it is needed.
  HRESULT STDMETHODCALLTYPE OnAmbientPropertyChange(DISPID) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE FreezeEvents(BOOL) override { return S_OK; }

  // --- IViewObject, IViewObject2
  HRESULT STDMETHODCALLTYPE Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc,
                                 LPCRECTL bounds, LPCRECTL, BOOL(STDMETHODCALLTYPE*)(ULONG_PTR),
                                 ULONG_PTR) override {
    return Guarded([&]() -> HRESULT {
      if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
      if (dc == nullptr) return E_INVALIDARG;
      RECT box = {0, 0, PixelWidth(), PixelHeight()};
      if (bounds != nullptr) box = {bounds->left, bounds->top, bounds->right, bounds->bottom};
      PaintControl(dc, box, PixelWidth(), PixelHeight(), *control_, runtime_, omitted_);
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** set) override {
    if (set != nullptr) *set = nullptr;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Freeze(DWORD, LONG, void*, DWORD* freeze) override {
    if (freeze != nullptr) *freeze = 0;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Unfreeze(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetAdvise(DWORD aspects, DWORD advf, IAdviseSink* sink) override {
    if (sink != nullptr) sink->AddRef();
    if (viewSink_ != nullptr) viewSink_->Release();
    viewSink_ = sink;
    viewAspects_ = aspects;
    viewAdvf_ = advf;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetAdvise(DWORD* aspects, DWORD* advf, IAdviseSink** sink) override {
    if (aspects != nullptr) *aspects = viewAspects_;
    if (advf != nullptr) *advf = viewAdvf_;
    if (sink != nullptr) {
      *sink = viewSink_;
      if (viewSink_ != nullptr) viewSink_->AddRef();
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, LPSIZEL size) override {
    return GetExtent(aspect, size);
  }

  // --- IPersist, IPersistStreamInit, IPersistPropertyBag: the control persists nothing.
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* id) override { return GetUserClassID(id); }
  HRESULT STDMETHODCALLTYPE IsDirty() override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE Load(LPSTREAM) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Save(LPSTREAM, BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER* size) override {
    if (size == nullptr) return E_POINTER;
    size->QuadPart = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE InitNew() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Load(IPropertyBag*, IErrorLog*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Save(IPropertyBag*, BOOL, BOOL) override { return S_OK; }

  // --- IConnectionPointContainer
  HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** points) override {
    if (points != nullptr) *points = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID riid, IConnectionPoint** point) override {
    if (point == nullptr) return E_POINTER;
    *point = nullptr;
    if (!IsEqualIID(riid, kEventsId)) return CONNECT_E_NOCONNECTION;
    *point = &events_;
    events_.AddRef();
    return S_OK;
  }

  // --- IProvideClassInfo, IProvideClassInfo2
  HRESULT STDMETHODCALLTYPE GetClassInfo(ITypeInfo** info) override {
    return TypeInfo(kClassId, info);
  }
  HRESULT STDMETHODCALLTYPE GetGUID(DWORD kind, GUID* guid) override {
    if (guid == nullptr) return E_POINTER;
    if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) return E_INVALIDARG;
    *guid = kEventsId;
    return S_OK;
  }

  // --- IDispatch: the dispatch interface of the type library, which has no members.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = module_.TypeLibrary() != nullptr ? 1 : 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
    if (info == nullptr) return E_POINTER;
    *info = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    return TypeInfo(kDispatchId, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR*, UINT count, LCID, DISPID* ids) override {
    if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    if (ids != nullptr)
      for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID riid, LCID, WORD, DISPPARAMS*, VARIANT*,
                                   EXCEPINFO*, UINT*) override {
    if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    return DISP_E_MEMBERNOTFOUND;
  }

  // --- IStartScreenTestHost
  HRESULT STDMETHODCALLTYPE RecordState() override {
    return Guarded([&] {
      ReportState();
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE Tick(const char* timer, int count) override {
    return Guarded([&]() -> HRESULT {
      if (timer == nullptr) return E_POINTER;
      const std::string name = timer;
      if (name != "TimerLogo" && name != "TimerN\xE4" "chstesBild") return E_INVALIDARG;
      for (int i = 0; i < count && control_; ++i) RaiseTimer(name);
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE ObjectRect(const char* name, RECT* pixels) override {
    return Guarded([&]() -> HRESULT {
      if (name == nullptr || pixels == nullptr) return E_POINTER;
      const std::string wanted = name;
      if (wanted == "UserControl") {
        *pixels = {0, 0, PixelWidth(), PixelHeight()};
        return S_OK;
      }
      for (const NamedObject& named : DrawnObjects(*control_)) {
        const bool logo = wanted == "Logo" && named.logoIndex >= 0 && named.object->Visible();
        if (named.name != wanted && !logo) continue;
        *pixels = PixelRect(*named.object, TppX(), TppY());
        return S_OK;
      }
      return E_INVALIDARG;
    });
  }
  HRESULT STDMETHODCALLTYPE OmitFromDrawing(const char* name) override {
    return Guarded([&]() -> HRESULT {
      if (name == nullptr) return E_POINTER;
      omitted_.insert(name);
      Redraw();
      return S_OK;
    });
  }

  // --- SurfaceOwner
  bool AmbientUserMode() override {
    if (clientSite_ == nullptr) return true;
    IDispatch* ambient = nullptr;
    if (FAILED(clientSite_->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&ambient))) ||
        ambient == nullptr) {
      return true;
    }
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    VARIANT value;
    VariantInit(&value);
    const HRESULT read = ambient->Invoke(DISPID_AMBIENT_USERMODE, IID_NULL, LOCALE_USER_DEFAULT,
                                         DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr);
    ambient->Release();
    bool userMode = true;
    if (SUCCEEDED(read) && SUCCEEDED(VariantChangeType(&value, &value, 0, VT_BOOL)))
      userMode = value.boolVal != VARIANT_FALSE;
    VariantClear(&value);
    return userMode;
  }
  void SizeChanged() override {
    if (window_ != nullptr) {
      RECT box = position_;
      box.right = box.left + PixelWidth();
      box.bottom = box.top + PixelHeight();
      position_ = box;
      SetWindowPos(window_, nullptr, box.left, box.top, box.right - box.left, box.bottom - box.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      if (inPlaceSite_ != nullptr) inPlaceSite_->OnPosRectChange(&box);
    }
    RaiseResize();
  }
  void Redraw() override {
    if (window_ != nullptr) InvalidateRect(window_, nullptr, FALSE);
    if (viewSink_ != nullptr) viewSink_->OnViewChange(DVASPECT_CONTENT, -1);
  }
  HWND Window() override { return window_; }

  // --- The window
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
      SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<ControlObject*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcA(window, message, wParam, lParam);
    LRESULT result = 0;
    bool handled = false;
    try {
      handled = self->OnMessage(message, wParam, lParam, result);
    } catch (...) {
      handled = false;
    }
    return handled ? result : DefWindowProcA(window, message, wParam, lParam);
  }

 private:
  static constexpr DWORD kMiscStatus = OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST |
                                       OLEMISC_INSIDEOUT | OLEMISC_CANTLINKINSIDE |
                                       OLEMISC_RECOMPOSEONRESIZE;

  ~ControlObject() {
    try {
      InPlaceDeactivate();
      if (control_) {
        ReportState();
        Raise("UserControl_Terminate", [&] { control_->UserControl_Terminate(); });
        control_.reset();
      }
    } catch (...) {
    }
    SetClientSite(nullptr);
    if (viewSink_ != nullptr) viewSink_->Release();
    module_.Unlock();
  }

  float TppX() { return runtime_.ScreenTwipsPerPixelX(); }
  float TppY() { return runtime_.ScreenTwipsPerPixelY(); }
  int PixelWidth() { return static_cast<int>(std::lround(surface_.Width() / TppX())); }
  int PixelHeight() { return static_cast<int>(std::lround(surface_.Height() / TppY())); }

  // Raises one event of the control: the trace record, then the handler. A failure that the
  // handler's own rule lets go (one while its report itself fails) ends the event here; it
  // never reaches the container.
  template <class Handler>
  void Raise(const char* name, Handler handler) {
    runtime_.Report("event", EventName(name));
    try {
      handler();
    } catch (const std::bad_alloc&) {
      throw;
    } catch (...) {
    }
  }

  void ReportState() {
    if (!runtime_.Observed() || !control_) return;
    runtime_.Report("state", host::ControlStateJson(*control_, module_.Core().geometry,
                                                    surface_.Width(), surface_.Height()));
  }

  HRESULT TypeInfo(REFGUID guid, ITypeInfo** info) {
    if (info == nullptr) return E_POINTER;
    *info = nullptr;
    ITypeLib* library = module_.TypeLibrary();
    if (library == nullptr) return TYPE_E_CANTLOADLIBRARY;
    return library->GetTypeInfoOfGuid(guid, info);
  }

  // In-place activation: the window inside the container's window at the given rectangle.
  HRESULT Activate(IOleClientSite* site, LPCRECT position) {
    if (window_ != nullptr) {
      if (position != nullptr) Place(*position);
      if (!IsWindowVisible(window_)) ShowWindow(window_, SW_SHOWNA);
      return S_OK;
    }
    if (site == nullptr) return E_INVALIDARG;
    IOleInPlaceSite* inPlace = nullptr;
    if (FAILED(site->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlace))))
      return E_NOINTERFACE;
    if (inPlace->CanInPlaceActivate() != S_OK) {
      inPlace->Release();
      return E_FAIL;
    }
    inPlace->OnInPlaceActivate();
    HWND parent = nullptr;
    inPlace->GetWindow(&parent);
    IOleInPlaceFrame* frame = nullptr;
    IOleInPlaceUIWindow* document = nullptr;
    RECT place = {0, 0, PixelWidth(), PixelHeight()};
    RECT clip = place;
    OLEINPLACEFRAMEINFO frameInfo = {};
    frameInfo.cb = sizeof(frameInfo);
    inPlace->GetWindowContext(&frame, &document, &place, &clip, &frameInfo);
    HWND frameWindow = nullptr;
    if (frame != nullptr) {
      frame->GetWindow(&frameWindow);
      frame->Release();
    }
    if (document != nullptr) document->Release();
    if (position != nullptr) place = *position;
    inPlaceSite_ = inPlace;
    position_ = place;
    module_.RegisterWindowClass(kWindowClass, &ControlObject::WindowProcedure);
    window_ = CreateWindowExA(0, kWindowClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                              place.left, place.top, place.right - place.left,
                              place.bottom - place.top, parent, nullptr,
                              static_cast<HINSTANCE>(module_.InstanceHandle()), this);
    if (window_ == nullptr) {
      inPlace->OnInPlaceDeactivate();
      inPlace->Release();
      inPlaceSite_ = nullptr;
      return E_FAIL;
    }
    runtime_.SetOwnerWindow(frameWindow != nullptr ? frameWindow : GetAncestor(window_, GA_ROOT));
    for (WindowTimer* timer : surface_.timers()) timer->Arm();
    Place(place);
    PostMessageA(window_, kCheckVisible, 0, 0);
    return S_OK;
  }

  void DestroyOwnWindow() {
    if (window_ == nullptr) return;
    HWND window = window_;
    for (WindowTimer* timer : surface_.timers()) KillTimer(window, timer->id());
    window_ = nullptr;
    visible_ = false;
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
  }

  // A new in-place rectangle: the window follows it, and a new size is the resize event.
  void Place(const RECT& position) {
    position_ = position;
    if (window_ != nullptr)
      SetWindowPos(window_, nullptr, position.left, position.top, position.right - position.left,
                   position.bottom - position.top, SWP_NOZORDER | SWP_NOACTIVATE);
    const float width = static_cast<float>(position.right - position.left) * TppX();
    const float height = static_cast<float>(position.bottom - position.top) * TppY();
    if (width == surface_.Width() && height == surface_.Height()) return;
    surface_.SetSize(width, height);
    RaiseResize();
  }

  void RaiseResize() {
    if (!control_ || resizeDepth_ > 8) return;
    ++resizeDepth_;
    Raise("UserControl_Resize", [&] { control_->UserControl_Resize(); });
    --resizeDepth_;
  }

  void RaiseTimer(const std::string& name) {
    if (name == "TimerLogo") {
      Raise("TimerLogo_Timer", [&] { control_->TimerLogo_Timer(); });
    } else {
      Raise("TimerN\xC3\xA4" "chstesBild_Timer", [&] { control_->TimerNächstesBild_Timer(); });
    }
  }

  // The window's visibility is looked at whenever it may have changed; each change from
  // hidden to visible is the show event.
  void CheckVisible() {
    const bool visible = window_ != nullptr && IsWindowVisible(window_);
    if (visible == visible_) return;
    visible_ = visible;
    if (!visible || !control_) return;
    Raise("UserControl_Show", [&] { control_->UserControl_Show(); });
    ReportState();
  }

  void Click(int x, int y) {
    const POINT point = {x, y};
    const std::vector<NamedObject> objects = DrawnObjects(*control_);
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
      if (!it->object->Visible()) continue;
      const RECT box = PixelRect(*it->object, TppX(), TppY());
      if (!PtInRect(&box, point)) continue;
      const std::string& name = it->name;
      if (it->logoIndex >= 0) {
        Raise("Logo_Click", [&] { control_->Logo_Click(it->logoIndex); });
      } else if (name == "Kelmar") {
        Raise("Kelmar_Click", [&] { control_->Kelmar_Click(); });
      } else if (name == "DesignImage") {
        Raise("DesignImage_Click", [&] { control_->DesignImage_Click(); });
      } else if (name == "CopyRightInd") {
        Raise("CopyRightInd_Click", [&] { control_->CopyRightInd_Click(); });
      } else if (name == "DesignLabel") {
        Raise("DesignLabel_Click", [&] { control_->DesignLabel_Click(); });
      }
      // The version lines take their clicks without a handler.
      return;
    }
    Raise("UserControl_Click", [&] { control_->UserControl_Click(); });
  }

  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
      case WM_ERASEBKGND:
        result = 1;
        return true;
      case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window_, &paint);
        RECT client;
        GetClientRect(window_, &client);
        if (control_) PaintControl(dc, client, client.right, client.bottom, *control_, runtime_, omitted_);
        EndPaint(window_, &paint);
        if (!visible_) PostMessageA(window_, kCheckVisible, 0, 0);
        return true;
      }
      case WM_SHOWWINDOW:
      case WM_WINDOWPOSCHANGED:
        PostMessageA(window_, kCheckVisible, 0, 0);
        return false;
      case kCheckVisible:
        CheckVisible();
        return true;
      case WM_LBUTTONDOWN:
        pressed_ = true;
        return true;
      case WM_LBUTTONUP:
        if (pressed_ && control_) {
          pressed_ = false;
          Click(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        }
        return true;
      case WM_TIMER:
        for (WindowTimer* timer : surface_.timers()) {
          if (timer->id() != wParam || !control_) continue;
          if (timer->Enabled()) RaiseTimer(timer->name());
          return true;
        }
        return false;
      default:
        return false;
    }
  }

  ComponentModule& module_;
  WindowsRuntime& runtime_;
  Surface surface_;
  EventsPoint events_;
  std::unique_ptr<StartScreen> control_;
  volatile LONG references_ = 1;
  IOleClientSite* clientSite_ = nullptr;
  IOleInPlaceSite* inPlaceSite_ = nullptr;
  IAdviseSink* viewSink_ = nullptr;
  DWORD viewAspects_ = 0, viewAdvf_ = 0;
  HWND window_ = nullptr;
  RECT position_ = {};
  bool visible_ = false;
  bool pressed_ = false;
  int resizeDepth_ = 0;
  std::set<std::string> omitted_;

  friend class EventsPoint;
};

ULONG EventsPoint::AddRef() { return control_.AddRef(); }
ULONG EventsPoint::Release() { return control_.Release(); }
HRESULT EventsPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
  if (container == nullptr) return E_POINTER;
  *container = &control_;
  control_.AddRef();
  return S_OK;
}

}  // namespace

HRESULT CreateControlObject(REFIID riid, void** object) {
  return Guarded([&]() -> HRESULT {
    auto* control = new ControlObject;
    const HRESULT result = control->QueryInterface(riid, object);
    control->Release();
    return result;
  });
}

}  // namespace startscreen::component
