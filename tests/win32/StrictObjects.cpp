/*
 * Implements the container's side of the conversation with the control: the frame, site and sinks
 * mostly note a call by name in the one record that Seen() returns, then give a fixed answer.
 * Tests read that record back through Called, Count and InOrder, and report through Check and
 * Expect, which add to a shared failure count. The objects live by reference counts: the site
 * holds the frame, and the frame holds the active object it was given. The two pumps deliver the
 * thread's window messages, without which posted messages and timers would not reach the control's
 * window. Neither the record nor the count is locked.
 */
#include "tests/win32/StrictContainer.h"

#include <algorithm>
#include <cstdio>

namespace strict {

namespace {

int failures = 0;

// `as` arrives already cast, because with several base interfaces each has its own address inside
// the object. The reference added here belongs to the caller, who must release it.
template <class Interface, class Self>
HRESULT Hand(Self* self, Interface* as, void** object) {
  *object = as;
  self->AddReference();
  return S_OK;
}

}  // namespace

void Check(bool passed, const std::string& what) {
  if (passed) return;
  ++failures;
  std::printf("FAILED: %s\n", what.c_str());
  // Flushed at once, so the line is not lost in the buffer if the process ends abnormally later.
  std::fflush(stdout);
}

// Compares the exact code, not just success: S_FALSE (0x00000001) fails where S_OK is expected.
void Expect(HRESULT got, HRESULT expected, const std::string& what) {
  if (got == expected) return;
  char text[64];
  std::snprintf(text, sizeof(text), ": 0x%08lx, expected 0x%08lx", static_cast<unsigned long>(got),
                static_cast<unsigned long>(expected));
  Check(false, what + text);
}

int Failures() { return failures; }

// Built at the first call and shared by the whole process; calls accumulate in it until a caller
// changes it through the reference.
Record& Seen() {
  static Record record;
  return record;
}

bool Record::Called(const std::string& name) const { return Count(name) > 0; }

size_t Record::Count(const std::string& name) const {
  return static_cast<size_t>(std::count(calls.begin(), calls.end(), name));
}

bool Record::InOrder(const std::vector<std::string>& names) const {
  auto at = calls.begin();
  for (const std::string& name : names) {
    at = std::find(at, calls.end(), name);
    if (at == calls.end()) return false;
    // Steps past the match, so a name listed twice needs two calls. With calls A, X, B the names
    // A, B are in order, but B, A and A, A are not.
    ++at;
  }
  return true;
}

bool Record::Raised(const std::string& handler) const {
  return std::find(trace.begin(), trace.end(), "event:" + handler) != trace.end();
}

size_t Record::Times(const std::string& handler) const {
  return static_cast<size_t>(std::count(trace.begin(), trace.end(), "event:" + handler));
}

bool Record::After(const std::string& handler, const std::string& event) const {
  const auto raised = std::find(trace.begin(), trace.end(), "event:" + handler);
  // Counts from the first time the handler was raised; the end test comes first because `raised +
  // 1` is valid only for a real element.
  return raised != trace.end() && std::find(raised + 1, trace.end(), event) != trace.end();
}

// --- Frame

Frame::~Frame() {
  // Gives back the reference SetActiveObject took, if the control never cleared its active object.
  if (active_ != nullptr) active_->Release();
}

HRESULT Frame::QueryInterface(REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // The other three interfaces are bases of IOleInPlaceFrame, so one pointer serves them all.
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleWindow) ||
      IsEqualIID(riid, IID_IOleInPlaceUIWindow) || IsEqualIID(riid, IID_IOleInPlaceFrame))
    return Hand(this, static_cast<IOleInPlaceFrame*>(this), object);
  return E_NOINTERFACE;
}

HRESULT Frame::GetWindow(HWND* window) {
  if (window == nullptr) return E_POINTER;
  *window = window_;
  return S_OK;
}

HRESULT Frame::SetBorderSpace(LPCBORDERWIDTHS widths) {
  Seen().calls.push_back(widths == nullptr ? "SetBorderSpace(none)" : "SetBorderSpace(some)");
  return S_OK;
}

HRESULT Frame::SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR) {
  Seen().calls.push_back(object != nullptr ? "SetActiveObject(set)" : "SetActiveObject(none)");
  // The new object is referenced before the old one is released; in the other order, setting the
  // same object again could destroy it. A null object just clears the active one.
  if (object != nullptr) object->AddRef();
  if (active_ != nullptr) active_->Release();
  active_ = object;
  return S_OK;
}

// --- Site

Site::Site(HWND window, Frame* frame, bool userMode, bool ambient)
    : window_(window), frame_(frame), userMode_(userMode), ambient_(ambient) {
  // Keeps the frame alive as long as the site, so `frame` must not be null.
  frame_->AddRef();
  GetClientRect(window_, &position);
}

Site::~Site() { frame_->Release(); }

HRESULT Site::QueryInterface(REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // IUnknown is answered with the same base each time, since COM compares objects by that pointer.
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleClientSite))
    return Hand(this, static_cast<IOleClientSite*>(this), object);
  if (IsEqualIID(riid, IID_IOleWindow) || IsEqualIID(riid, IID_IOleInPlaceSite) ||
      IsEqualIID(riid, IID_IOleInPlaceSiteEx))
    return Hand(this, static_cast<IOleInPlaceSiteEx*>(this), object);
  if (IsEqualIID(riid, IID_IOleControlSite)) return Hand(this, static_cast<IOleControlSite*>(this), object);
  // Without ambient properties the site denies having IDispatch at all, rather than failing each
  // property.
  if (ambient_ && IsEqualIID(riid, IID_IDispatch)) return Hand(this, static_cast<IDispatch*>(this), object);
  return E_NOINTERFACE;
}

HRESULT Site::SaveObject() {
  Seen().calls.push_back("SaveObject");
  return S_OK;
}

HRESULT Site::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
  if (moniker != nullptr) *moniker = nullptr;
  return E_NOTIMPL;
}

HRESULT Site::GetContainer(IOleContainer** container) {
  if (container != nullptr) *container = nullptr;
  return E_NOINTERFACE;
}

HRESULT Site::ShowObject() {
  Seen().calls.push_back("ShowObject");
  return S_OK;
}

HRESULT Site::OnShowWindow(BOOL show) {
  Seen().calls.push_back(show ? "OnShowWindow(shown)" : "OnShowWindow(hidden)");
  return S_OK;
}

HRESULT Site::GetWindow(HWND* window) {
  if (window == nullptr) return E_POINTER;
  *window = window_;
  return S_OK;
}

HRESULT Site::CanInPlaceActivate() {
  Seen().calls.push_back("CanInPlaceActivate");
  return S_OK;
}

HRESULT Site::OnInPlaceActivate() {
  Seen().calls.push_back("OnInPlaceActivate");
  return S_OK;
}

HRESULT Site::OnInPlaceActivateEx(BOOL* noRedraw, DWORD) {
  // Noted under the same name as the plain OnInPlaceActivate, so a check holds whichever of the
  // two the control calls; OnInPlaceDeactivateEx does likewise.
  Seen().calls.push_back("OnInPlaceActivate");
  if (noRedraw != nullptr) *noRedraw = FALSE;
  return S_OK;
}

HRESULT Site::OnUIActivate() {
  Seen().calls.push_back("OnUIActivate");
  return S_OK;
}

HRESULT Site::RequestUIActivate() {
  Seen().calls.push_back("RequestUIActivate");
  return S_OK;
}

HRESULT Site::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                               LPRECT place, LPRECT clip, LPOLEINPLACEFRAMEINFO info) {
  Seen().calls.push_back("GetWindowContext");
  // The call is already in the record here, so one with a null argument counts too.
  if (frame == nullptr || document == nullptr || place == nullptr || clip == nullptr || info == nullptr)
    return E_POINTER;
  *frame = frame_;
  // The caller receives its own reference to the frame and has to release it.
  frame_->AddRef();
  *document = nullptr;  // one document in the frame, as in a form
  *place = position;
  *clip = position;
  info->fMDIApp = FALSE;
  info->hwndFrame = window_;
  info->haccel = nullptr;
  info->cAccelEntries = 0;
  return S_OK;
}

HRESULT Site::OnUIDeactivate(BOOL) {
  Seen().calls.push_back("OnUIDeactivate");
  return S_OK;
}

HRESULT Site::OnInPlaceDeactivate() {
  Seen().calls.push_back("OnInPlaceDeactivate");
  return S_OK;
}

HRESULT Site::OnInPlaceDeactivateEx(BOOL) {
  Seen().calls.push_back("OnInPlaceDeactivate");
  return S_OK;
}

HRESULT Site::OnPosRectChange(LPCRECT place) {
  Seen().calls.push_back("OnPosRectChange");
  if (place == nullptr) return E_POINTER;
  // GetWindowContext hands out this rectangle from now on.
  position = *place;
  return S_OK;
}

HRESULT Site::OnControlInfoChanged() {
  Seen().calls.push_back("OnControlInfoChanged");
  return S_OK;
}

HRESULT Site::GetExtendedControl(IDispatch** control) {
  if (control != nullptr) *control = nullptr;
  return E_NOTIMPL;
}

HRESULT Site::OnFocus(BOOL focus) {
  Seen().calls.push_back(focus ? "OnFocus(gained)" : "OnFocus(lost)");
  return S_OK;
}

HRESULT Site::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT Site::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info != nullptr) *info = nullptr;
  return DISP_E_BADINDEX;
}

HRESULT Site::GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids) {
  if (ids != nullptr)
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  return DISP_E_UNKNOWNNAME;
}

HRESULT Site::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) {
  if ((flags & DISPATCH_PROPERTYGET) == 0 || result == nullptr) return DISP_E_MEMBERNOTFOUND;
  // VariantInit, not VariantClear: the caller's variant may hold no valid value yet, and clearing
  // it could free garbage.
  VariantInit(result);
  auto boolean = [&](bool value) {
    result->vt = VT_BOOL;
    // VARIANT_TRUE is -1, so a plain C++ true (1) would not do.
    result->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  };
  switch (id) {
    case DISPID_AMBIENT_USERMODE: return boolean(userMode_);
    case DISPID_AMBIENT_UIDEAD: return boolean(false);
    // Hatching and grab handles belong to design mode, so both are the reverse of the user mode.
    case DISPID_AMBIENT_SHOWHATCHING:
    case DISPID_AMBIENT_SHOWGRABHANDLES: return boolean(!userMode_);
    case DISPID_AMBIENT_LOCALEID:
      result->vt = VT_I4;
      result->lVal = static_cast<LONG>(GetUserDefaultLCID());
      return S_OK;
    default: return DISP_E_MEMBERNOTFOUND;
  }
}

// --- Sinks

HRESULT AdviseSink::QueryInterface(REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IAdviseSink) || IsEqualIID(riid, IID_IAdviseSinkEx))
    return Hand(this, static_cast<IAdviseSinkEx*>(this), object);
  return E_NOINTERFACE;
}

void AdviseSink::OnDataChange(FORMATETC*, STGMEDIUM*) { Seen().calls.push_back("OnDataChange"); }
void AdviseSink::OnViewChange(DWORD, LONG) { Seen().calls.push_back("OnViewChange"); }
void AdviseSink::OnRename(IMoniker*) { Seen().calls.push_back("OnRename"); }
void AdviseSink::OnSave() { Seen().calls.push_back("OnSave"); }
void AdviseSink::OnClose() { Seen().calls.push_back("OnClose"); }
void AdviseSink::OnViewStatusChange(DWORD) { Seen().calls.push_back("OnViewStatusChange"); }

HRESULT EventSink::QueryInterface(REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // `events_` is the event interface's own IID; it has to be answered because a connection point
  // may ask for it instead of IDispatch.
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, events_))
    return Hand(this, static_cast<IDispatch*>(this), object);
  if (IsEqualIID(riid, IID_IPropertyNotifySink)) return Hand(this, static_cast<IPropertyNotifySink*>(this), object);
  return E_NOINTERFACE;
}

HRESULT EventSink::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT EventSink::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info != nullptr) *info = nullptr;
  return DISP_E_BADINDEX;
}

HRESULT EventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return DISP_E_UNKNOWNNAME; }

HRESULT EventSink::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
  // Every event gets the same name whatever its DISPID, so the record tells only that events came
  // and how many.
  Seen().calls.push_back("event");
  return S_OK;
}

HRESULT EventSink::OnChanged(DISPID) {
  Seen().calls.push_back("OnChanged");
  return S_OK;
}

HRESULT EventSink::OnRequestEdit(DISPID) {
  Seen().calls.push_back("OnRequestEdit");
  // S_OK lets the property change; S_FALSE would forbid it.
  return S_OK;
}

// --- Messages

void PumpPending() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

bool PumpUntil(const std::function<bool()>& done, DWORD guardMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
      // Asked after each message, so pumping stops at the one that fulfils the condition and
      // leaves the rest queued.
      if (done()) return true;
    }
    if (done()) return true;
    // The unsigned difference survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 gives 32
    // ms. It is tested only once the queue is empty.
    if (GetTickCount() - start > guardMs) return false;
    // Sleeps until input arrives, but at most 100 ms, so a condition that no message announces is
    // still noticed.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
  }
}

}  // namespace strict
