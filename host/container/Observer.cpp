/*
 * Publishes one COM object through which code in this process hands JSON records to the host and
 * reads two of the host's settings. RegisterObserver builds the drive text once, stores it in an
 * Observer with a reference to the host, and registers that object itself as the class object, so
 * a client gets the interface straight from CoGetClassObject. Records and file writes pass through
 * ReadJson to the host; Drives and StartTime answer from state that is already there.
 */
#include "host/container/Observer.h"

#include <ole2.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

#include "hosting/JsonRead.h"
#include "ocx/runtime/TestHostIdl.h"
#include "runtime/Cp1252.h"
#include "win32/com/ComObject.h"
#include "win32/com/ComPtr.h"

namespace startscreen::host {

namespace {

class Observer final : public com::ComObject<Observer, IStartScreenObserver> {
 public:
  Observer(EmbeddedHost& host, std::string drives) : host_(host), drives_(std::move(drives)) {}

  static com::InterfaceMap<Observer> Interfaces() {
    static const com::InterfaceRow<Observer> rows[] = {
        com::Row<Observer, IStartScreenObserver>(IID_IUnknown), com::Row<Observer, IStartScreenObserver>()};
    return rows;
  }

  HRESULT STDMETHODCALLTYPE Record(const char* event, const char* fieldsJson) override {
    if (event == nullptr || fieldsJson == nullptr) return E_POINTER;
    // No C++ exception may cross the COM boundary, so a throw while parsing or recording becomes
    // E_FAIL.
    try {
      std::optional<Json> fields = ReadJson(fieldsJson);
      if (!fields || fields->kind() != Json::Kind::Object) return E_INVALIDARG;
      host_.trace().Add(event, std::move(*fields));
    } catch (...) {
      return E_FAIL;
    }
    return S_OK;
  }
  // The caller borrows the pointer: it points into drives_, must not be freed, and is good only
  // while the observer lives.
  HRESULT STDMETHODCALLTYPE Drives(const char** text) override {
    if (text == nullptr) return E_POINTER;
    *text = drives_.c_str();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Wrote(const char* fieldsJson) override {
    if (fieldsJson == nullptr) return E_POINTER;
    try {
      const std::optional<Json> fields = ReadJson(fieldsJson);
      if (!fields || fields->kind() != Json::Kind::Object) return E_INVALIDARG;
      FileWrite write;
      const std::string kind = fields->Get("kind").AsString();
      const auto found = std::find(std::begin(kFileWriteKinds), std::end(kFileWriteKinds), kind);
      if (found == std::end(kFileWriteKinds)) return E_INVALIDARG;
      // The position in kFileWriteKinds becomes the enum value, so the table and FileWrite::Kind
      // must keep the same order: a match on the third name gives 2.
      write.kind = static_cast<FileWrite::Kind>(found - std::begin(kFileWriteKinds));
      write.path = Utf8ToCp1252(fields->Get("path").AsString());
      write.section = Utf8ToCp1252(fields->Get("section").AsString());
      write.key = Utf8ToCp1252(fields->Get("key").AsString());
      write.ok = fields->Get("ok").AsBool();
      write.absent = fields->Get("absent").AsBool();
      write.failure = fields->Get("failure").AsString();
      host_.NoteFileWrite(write);
    } catch (...) {
      return E_FAIL;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE StartTime(SYSTEMTIME* start) override {
    if (start == nullptr) return E_POINTER;
    const std::optional<LocalDateTime>& now = host_.options().now;
    // S_FALSE also passes SUCCEEDED, so a caller must compare with S_OK before it reads `start`,
    // which is left untouched here.
    if (!now) return S_FALSE;
    *start = SYSTEMTIME{};
    start->wYear = static_cast<WORD>(now->year);
    start->wMonth = static_cast<WORD>(now->month);
    start->wDay = static_cast<WORD>(now->day);
    start->wHour = static_cast<WORD>(now->hour);
    start->wMinute = static_cast<WORD>(now->minute);
    start->wSecond = static_cast<WORD>(now->second);
    return S_OK;
  }

 private:
  EmbeddedHost& host_;
  std::string drives_;
};

}  // namespace

bool RegisterObserver(EmbeddedHost& host, std::vector<DWORD>& cookies, std::ostream& err) {
  std::string drives;
  // One line per drive: letter C with folder D:\data gives "C=D:\data". The host's own folders
  // follow with nothing before the equals sign.
  for (const auto& [letter, folder] : host.options().drives)
    drives += std::string(1, letter) + "=" + Utf8ToCp1252(folder) + "\n";
  for (const std::string& folder : OwnFolders(host.options())) drives += "=" + Utf8ToCp1252(folder) + "\n";
  const auto observer = com::ComPtr<IStartScreenObserver>::Adopt(new Observer(host, drives));
  DWORD cookie = 0;
  if (FAILED(CoRegisterClassObject(__uuidof(StartScreenTestObserver), observer.get(), CLSCTX_INPROC_SERVER,
                                   REGCLS_MULTIPLEUSE, &cookie))) {
    err << "startscreen: the container's observer could not be registered\n";
    return false;
  }
  // The caller needs the cookie to revoke the class object, which refers to `host` and so must go
  // first.
  cookies.push_back(cookie);
  return true;
}

}  // namespace startscreen::host
