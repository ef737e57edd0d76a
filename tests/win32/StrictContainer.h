#pragma once
// A strict container for StartScreen.ocx: the objects a container hands a control (its site
// with ambient properties, the frame, the advise, event and property sinks, the observer a
// test host registers), the record of every call the control makes back into them, and the
// checks that every result is the one the interfaces document.
#include <windows.h>
#include <ocidl.h>
#include <ole2.h>
#include <olectl.h>

#include <functional>
#include <string>
#include <vector>

namespace strict {

// --- Results

void Check(bool passed, const std::string& what);
// A call's result must be `expected`.
void Expect(HRESULT got, HRESULT expected, const std::string& what);
int Failures();

// --- What the control did

// The calls the control made back into the container, by name ("CanInPlaceActivate",
// "SetActiveObject(set)", "OnClose", ...), and the trace records its observer received.
struct Record {
  std::vector<std::string> calls;
  // The trace in order: "event:HANDLER" for each handler the control raised, the record's
  // event name ("state", "write", "message_box", ...) for the others.
  std::vector<std::string> trace;
  bool Called(const std::string& name) const;
  size_t Count(const std::string& name) const;
  // Whether the calls `names` were made in this order (others may lie between them).
  bool InOrder(const std::vector<std::string>& names) const;
  bool Raised(const std::string& handler) const;
  size_t Times(const std::string& handler) const;
  // Whether a record `event` came after the handler was raised (its handler has then ended).
  bool After(const std::string& handler, const std::string& event) const;
  DWORD sitedAt = 0;  // GetTickCount() when the container gave the control its site
};
Record& Seen();

// A message box that appeared, with its owner; each is confirmed as soon as it is active.
struct Box {
  std::string text;
  HWND owner = nullptr;
  DWORD shownAt = 0;  // GetTickCount() when it became active
};
const std::vector<Box>& Boxes();
void WatchMessageBoxes();

// The observer of a test host, registered for this process: the control reports its events
// to it (TestHost.h).
void RegisterObserver();

// --- The container's objects

// A COM object with a reference count; QueryInterface is each object's own.
class Counted {
 public:
  virtual ~Counted() = default;
  ULONG AddReference() { return static_cast<ULONG>(++references_); }
  ULONG ReleaseReference() {
    const long left = --references_;
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

 private:
  long references_ = 1;
};

#define STRICT_COUNTED                                                       \
  ULONG STDMETHODCALLTYPE AddRef() override { return AddReference(); }       \
  ULONG STDMETHODCALLTYPE Release() override { return ReleaseReference(); }

// The frame window's in-place frame: it notes the active object the control gives it.
class Frame final : public IOleInPlaceFrame, public Counted {
 public:
  explicit Frame(HWND window) : window_(window) {}
  STRICT_COUNTED
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
  HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
  HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS) override;
  HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR) override;
  HRESULT STDMETHODCALLTYPE InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }
  IOleInPlaceActiveObject* active() const { return active_; }

 private:
  ~Frame() override;
  HWND window_;
  IOleInPlaceActiveObject* active_ = nullptr;
};

// The control's site: client site, in-place site, control site and the ambient properties.
class Site final : public IOleClientSite,
                   public IOleInPlaceSiteEx,
                   public IOleControlSite,
                   public IDispatch,
                   public Counted {
 public:
  Site(HWND window, Frame* frame, bool userMode, bool ambient);
  STRICT_COUNTED
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  // IOleClientSite
  HRESULT STDMETHODCALLTYPE SaveObject() override;
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** moniker) override;
  HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** container) override;
  HRESULT STDMETHODCALLTYPE ShowObject() override;
  HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL show) override;
  HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }
  // IOleWindow, IOleInPlaceSite, IOleInPlaceSiteEx
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override;
  HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override;
  HRESULT STDMETHODCALLTYPE OnUIActivate() override;
  HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                             LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO info) override;
  HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override;
  HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override;
  HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT position) override;
  HRESULT STDMETHODCALLTYPE OnInPlaceActivateEx(BOOL* noRedraw, DWORD flags) override;
  HRESULT STDMETHODCALLTYPE OnInPlaceDeactivateEx(BOOL noRedraw) override;
  HRESULT STDMETHODCALLTYPE RequestUIActivate() override;
  // IOleControlSite
  HRESULT STDMETHODCALLTYPE OnControlInfoChanged() override;
  HRESULT STDMETHODCALLTYPE LockInPlaceActive(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetExtendedControl(IDispatch** control) override;
  HRESULT STDMETHODCALLTYPE TransformCoords(POINTL*, POINTF*, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG*, DWORD) override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE OnFocus(BOOL focus) override;
  HRESULT STDMETHODCALLTYPE ShowPropertyFrame() override { return E_NOTIMPL; }
  // IDispatch: the ambient properties
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result,
                                   EXCEPINFO*, UINT*) override;

  // The rectangle the control is placed in, in the window's client pixels.
  RECT position = {};
  // The ambient user mode from now on, as when a designer runs the form it holds.
  void SetUserMode(bool userMode) { userMode_ = userMode; }

 private:
  ~Site() override;
  HWND window_;
  Frame* frame_;
  bool userMode_;
  bool ambient_;
};

// The sink of the view's and the object's advise connections.
class AdviseSink final : public IAdviseSinkEx, public Counted {
 public:
  STRICT_COUNTED
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  void STDMETHODCALLTYPE OnDataChange(FORMATETC*, STGMEDIUM*) override;
  void STDMETHODCALLTYPE OnViewChange(DWORD aspect, LONG) override;
  void STDMETHODCALLTYPE OnRename(IMoniker*) override;
  void STDMETHODCALLTYPE OnSave() override;
  void STDMETHODCALLTYPE OnClose() override;
  void STDMETHODCALLTYPE OnViewStatusChange(DWORD) override;
};

// The sink of the control's events (a dispatch interface without members) and of property
// changes.
class EventSink final : public IDispatch, public IPropertyNotifySink, public Counted {
 public:
  explicit EventSink(const IID& events) : events_(events) {}
  STRICT_COUNTED
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;
  HRESULT STDMETHODCALLTYPE OnChanged(DISPID) override;
  HRESULT STDMETHODCALLTYPE OnRequestEdit(DISPID) override;

 private:
  IID events_;
};

// Delivers this thread's window messages until `done` holds; false when it never did (the
// guard ends a hang, it is no time the control is given).
bool PumpUntil(const std::function<bool()>& done, DWORD guardMs = 120000);
// Delivers the messages already queued.
void PumpPending();

}  // namespace strict
