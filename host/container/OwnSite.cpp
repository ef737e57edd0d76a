/*
 * Hosts an ActiveX control directly in a given frame window. HostInOwnSite creates the control,
 * attaches the site, initializes the control and then activates it; meanwhile the control can call
 * back into OwnSite for its parent window, its rectangles and the ambient properties. The site
 * must be attached before the later steps, because it is the control's only way to those answers.
 */
#include "host/container/OwnSite.h"

#include <ocidl.h>
#include <olectl.h>

#include "win32/com/ComObject.h"
#include "win32/com/NoTypeInfo.h"

namespace startscreen::host {

namespace {

class OwnSite final : public com::ComObject<OwnSite, IOleClientSite, IOleInPlaceSite, IDispatch> {
 public:
  OwnSite(HWND window, bool userMode) : window_(window), userMode_(userMode) {}

  static com::InterfaceMap<OwnSite> Interfaces() {
    // Each base interface brings its own IUnknown, but COM identity needs one fixed pointer, so
    // IID_IUnknown is tied to IOleClientSite. IOleWindow is answered by IOleInPlaceSite, which
    // derives from it.
    static const com::InterfaceRow<OwnSite> rows[] = {
        com::Row<OwnSite, IOleClientSite>(IID_IUnknown), com::Row<OwnSite, IOleClientSite>(),
        com::Row<OwnSite, IOleInPlaceSite>(IID_IOleWindow), com::Row<OwnSite, IOleInPlaceSite>(),
        com::Row<OwnSite, IDispatch>()};
    return rows;
  }

  // IOleClientSite
  HRESULT STDMETHODCALLTYPE SaveObject() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** moniker) override {
    if (moniker != nullptr) *moniker = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** container) override {
    // Out pointers are nulled even on failure, so that a caller which releases whatever it got
    // does not touch a stray value.
    if (container != nullptr) *container = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow, IOleInPlaceSite
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
    if (window == nullptr) return E_POINTER;
    *window = window_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnUIActivate() override { return S_OK; }
  // Position and clip are both the whole client area: in an 800 by 600 client each is 0, 0, 800,
  // 600. There is no frame object to negotiate menus or borders with, so both interfaces come back
  // null.
  HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                             LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO info) override {
    if (frame != nullptr) *frame = nullptr;
    if (document != nullptr) *document = nullptr;
    RECT client = {};
    GetClientRect(window_, &client);
    if (position != nullptr) *position = client;
    if (clip != nullptr) *clip = client;
    if (info != nullptr) {
      info->fMDIApp = FALSE;
      info->hwndFrame = window_;
      info->haccel = nullptr;
      info->cAccelEntries = 0;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT) override { return S_OK; }

  // IDispatch: the ambient properties, read by their dispatch ids only.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return com::NoTypeInfoCount(count); }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override { return com::NoTypeInfo(info); }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids) override {
    if (ids != nullptr)
      for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result,
                                   EXCEPINFO*, UINT*) override {
    // `flags` is a bit set: a caller may combine DISPATCH_METHOD with DISPATCH_PROPERTYGET, so
    // only the one bit is tested.
    if ((flags & DISPATCH_PROPERTYGET) == 0 || result == nullptr) return DISP_E_MEMBERNOTFOUND;
    // The result is a pure output here, so it is initialized rather than cleared; for an unknown
    // id it stays VT_EMPTY.
    VariantInit(result);
    switch (id) {
      case DISPID_AMBIENT_USERMODE:
        result->vt = VT_BOOL;
        // An Automation true is -1, not 1, hence the constants in place of a plain bool.
        result->boolVal = userMode_ ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
      case DISPID_AMBIENT_UIDEAD:
        result->vt = VT_BOOL;
        result->boolVal = VARIANT_FALSE;
        return S_OK;
      default:
        return DISP_E_MEMBERNOTFOUND;
    }
  }

 private:
  // Borrowed: the site neither creates nor destroys this window.
  HWND window_;
  bool userMode_;
};

}  // namespace

com::ComPtr<IOleClientSite> MakeOwnSite(HWND window, bool userMode) {
  return com::ComPtr<IOleClientSite>::Adopt(new OwnSite(window, userMode));
}

com::ComPtr<IOleObject> HostInOwnSite(const CLSID& id, HWND frame, IOleClientSite* site) {
  com::ComPtr<IOleObject> object;
  if (FAILED(CoCreateInstance(id, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, object.PutVoid()))) return {};
  // Comes before InitNew so that the control can already read the ambient user mode while it
  // initializes.
  object->SetClientSite(site);
  // Gives the control its default state, as nothing is loaded from a stream. A control without
  // this interface goes on without the step.
  if (const auto persist = object.As<IPersistStreamInit>()) persist->InitNew();
  object->SetHostNames(L"startscreen", nullptr);
  RECT client = {};
  GetClientRect(frame, &client);
  if (FAILED(object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site, 0, frame, &client))) {
    // Control and site may hold references to each other; detaching the site breaks that cycle
    // before the object is released. On success the site stays attached.
    object->SetClientSite(nullptr);
    return {};
  }
  return object;
}

}  // namespace startscreen::host
