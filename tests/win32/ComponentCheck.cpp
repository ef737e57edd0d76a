// Checks StartScreen.ocx from the outside, as a container would meet it:
//   component_check registered PATH    after "regsvr32 PATH": the class's keys, its type
//                                      library, the class made through COM, the interfaces of
//                                      a visual control, its dispatch interface without
//                                      members, and the unload rule of the module;
//   component_check unregistered PATH  after "regsvr32 /u PATH": the keys are gone and the
//                                      class can no longer be made;
//   component_check removed-here PATH  after "regsvr32 /u PATH" while the module of the other
//                                      bitness stays registered: this bitness can no longer
//                                      make the class, but the program names, the type
//                                      library and its interfaces, which both share, stay.
// Prints one line per failed check and exits 1 when any failed.
#include <windows.h>
#include <ole2.h>
#include <olectl.h>

#include <ocidl.h>

#include <cstdio>
#include <string>

#include <rpc.h>
#include <rpcndr.h>
// The type library's identifier, defined here from the header of the IDL.
#include <initguid.h>
#include "ocx/control/StartScreenIdl.h"

#include "ocx/component/ComponentIds.h"
#include "ocx/control/Identifiers.h"
#include "win32/com/GuidText.h"

namespace {

using namespace startscreen::component;
using startscreen::com::GuidText;

// Checks an in-process COM control by reading its registry keys, making it through COM and calling
// its module's exports directly. main resolves the module's path, enters an apartment, sets a hook
// that confirms message boxes and runs the checks of the chosen mode. Results go through Check or
// CheckResult, which print a failure and count it in a shared counter instead of stopping, so one
// run can show several faults. The counter decides the exit code. References must be released on
// the way, because the unload checks depend on nothing else keeping the module busy.
const GUID& kTypeLibraryId = LIBID_StartScreenLib;
const std::string kClassIdText = GuidText(kClassId);
const std::string kDispatchIdText = GuidText(kDispatchId);
const std::string kEventsIdText = GuidText(kEventsId);
const std::string kTypeLibraryIdText = GuidText(kTypeLibraryId);
// The type library's version is also written out as "2.0" in the key paths and as 2, 0 for
// LoadRegTypeLib, so a new version has to change all of them.
const char* const kVersion = "2.0";

int failures = 0;

void Check(bool passed, const std::string& what) {
  if (!passed) {
    ++failures;
    std::printf("FAILED: %s\n", what.c_str());
  }
}

// Compares the exact code instead of asking for success: S_FALSE is a success code too, and
// DllCanUnloadNow and IsDirty give their answer by it.
void CheckResult(HRESULT got, HRESULT expected, const std::string& what) {
  if (got != expected) {
    ++failures;
    std::printf("FAILED: %s: 0x%08lx, expected 0x%08lx\n", what.c_str(),
                static_cast<unsigned long>(got), static_cast<unsigned long>(expected));
  }
}

// Built from kClassIdText when the program starts. Such constants are initialized in the order
// they stand in the file, so this one must stay below it.
const std::string kClassKey = "CLSID\\" + kClassIdText;

// Any failure to open counts as absent, a refused access as well. The key is opened in the view of
// this program's own bitness, so the check has to be built for the same bitness as the module it
// examines.
bool KeyExists(const std::string& key) {
  HKEY handle = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(handle);
  return true;
}

// The named value (the default value for an empty name) of a key; "<missing>" when absent.
std::string ReadValue(const std::string& key, const char* name) {
  // A value that is not text, or does not fit in 1024 bytes with its null, reads as "<missing>"
  // too. RegGetValueA makes sure that the text is terminated, so the buffer can be returned as a
  // string.
  char text[1024] = {};
  DWORD size = sizeof(text);
  DWORD type = 0;
  if (RegGetValueA(HKEY_CLASSES_ROOT, key.c_str(), name, RRF_RT_REG_SZ, &type, text, &size) !=
      ERROR_SUCCESS) {
    return "<missing>";
  }
  return text;
}

// The registry and the loaded module are compared with a full path, so a relative argument is
// resolved against the current folder first.
std::string FullPath(const char* path) {
  char full[MAX_PATH * 4] = {};
  const DWORD length = GetFullPathNameA(path, sizeof(full), full, nullptr);
  return std::string(full, length);
}

// The control made without a runtime's services shows its message boxes; each is confirmed
// as soon as it is active, as an operator would.
LRESULT CALLBACK ConfirmMessageBoxes(int code, WPARAM wParam, LPARAM lParam) {
  // On activation wParam is the window's handle. "#32770" is the class of all standard dialogs,
  // message boxes among them. The command is posted, not sent, so the box finishes its activation
  // and then handles OK in its own message loop. Without this the program would wait for an
  // operator.
  if (code == HCBT_ACTIVATE) {
    char name[16] = {};
    GetClassNameA(reinterpret_cast<HWND>(wParam), name, sizeof(name));
    if (std::string(name) == "#32770") PostMessageA(reinterpret_cast<HWND>(wParam), WM_COMMAND, IDOK, 0);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

using CanUnloadNow = HRESULT(STDAPICALLTYPE*)();
using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, LPVOID*);

void CheckKeys(const std::string& modulePath) {
  Check(KeyExists(kClassKey), "class key " + kClassKey);
  const std::string server = ReadValue(kClassKey + "\\InprocServer32", nullptr);
  // File names on Windows ignore case, so the registered path may differ from the argument in that
  // alone.
  Check(_stricmp(server.c_str(), modulePath.c_str()) == 0,
        "InprocServer32 is the module path: " + server + " vs " + modulePath);
  Check(ReadValue(kClassKey + "\\InprocServer32", "ThreadingModel") == kThreadingModel,
        "ThreadingModel Apartment");
  Check(ReadValue(kClassKey + "\\ProgID", nullptr) == kProgId, "class names its ProgID");
  Check(ReadValue(kClassKey + "\\VersionIndependentProgID", nullptr) == kVersionIndependentProgId,
        "class names its version-independent ProgID");
  Check(KeyExists(kClassKey + "\\Control"), "Control key");
  // The registry holds the flags as a decimal text: 256 + 131072 + 128 + 16 + 1 = 131473.
  const std::string misc = std::to_string(OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST |
                                          OLEMISC_INSIDEOUT | OLEMISC_CANTLINKINSIDE |
                                          OLEMISC_RECOMPOSEONRESIZE);
  Check(ReadValue(kClassKey + "\\MiscStatus", nullptr) == misc, "MiscStatus");
  // The subkey 1 is the content aspect, DVASPECT_CONTENT. It must agree with the default value
  // above, which serves the aspects that have no subkey.
  Check(ReadValue(kClassKey + "\\MiscStatus\\1", nullptr) == misc, "MiscStatus of the content");
  Check(ReadValue(kClassKey + "\\TypeLib", nullptr) == kTypeLibraryIdText, "TypeLib");
  Check(ReadValue(kClassKey + "\\Version", nullptr) == kVersion, "Version");
  // The key's name 0 is the verb's number. Its text holds the menu caption, the menu flags and the
  // verb's attributes, where 2 puts it on the container's menu.
  Check(ReadValue(kClassKey + "\\Verb\\0", nullptr) == "&Activate,0,2", "the primary verb for a container's menu");
  // The module's path is followed by the number of the bitmap resource in it.
  Check(_stricmp(ReadValue(kClassKey + "\\ToolboxBitmap32", nullptr).c_str(),
                 (modulePath + ", 1").c_str()) == 0,
        "ToolboxBitmap32 names the module's bitmap");
  for (const char* progId : {kProgId, kVersionIndependentProgId})
    Check(ReadValue(std::string(progId) + "\\CLSID", nullptr) == kClassIdText,
          std::string(progId) + " names the class");
  Check(ReadValue(std::string(kVersionIndependentProgId) + "\\CurVer", nullptr) == kProgId, "CurVer");
  Check(KeyExists("TypeLib\\" + kTypeLibraryIdText + "\\2.0"), "type library registered");
  Check(KeyExists("Interface\\" + kEventsIdText), "event interface registered");

  ITypeLib* library = nullptr;
  // Loads the library from its registered location, so it also fails when the keys are present but
  // the file they name cannot be read.
  CheckResult(LoadRegTypeLib(kTypeLibraryId, 2, 0, LOCALE_NEUTRAL, &library), S_OK, "LoadRegTypeLib");
  if (library != nullptr) {
    ITypeInfo* info = nullptr;
    CheckResult(library->GetTypeInfoOfGuid(kEventsId, &info), S_OK, "event interface in the type library");
    if (info != nullptr) info->Release();
    library->Release();
  }

  // CLSIDFromProgID takes wide text, so both program names are spelled out here, apart from
  // kProgId and kVersionIndependentProgId. A renamed class has to be changed here as well.
  for (const wchar_t* name : {L"StartScreen.StartScreen", L"StartScreen.StartScreen.2"}) {
    CLSID fromName = {};
    CheckResult(CLSIDFromProgID(name, &fromName), S_OK, "CLSIDFromProgID");
    Check(IsEqualCLSID(fromName, kClassId), "CLSIDFromProgID gives the class");
  }
}

void CheckObject(const std::string& modulePath) {
  // Made by its program name, as a script or a container's toolbox makes it.
  CLSID fromName = {};
  CheckResult(CLSIDFromProgID(L"StartScreen.StartScreen", &fromName), S_OK, "CLSIDFromProgID");
  IDispatch* control = nullptr;
  CheckResult(CoCreateInstance(fromName, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&control)),
              S_OK, "CoCreateInstance by the program name");
  // The failed creation is already counted, and everything below needs the object.
  if (control == nullptr) return;

  // Finds only a module that is already loaded and adds no reference to it. Null means that COM
  // loaded some other file than the one named on the command line. The export pointers stay usable
  // after the object's release, because COM frees the module at CoUninitialize or when asked to
  // free unused libraries, which is not done here.
  HMODULE module = GetModuleHandleA(modulePath.c_str());
  Check(module != nullptr, "COM loaded the registered module of this bitness");
  auto canUnload = module == nullptr ? nullptr
                   : reinterpret_cast<CanUnloadNow>(
                         reinterpret_cast<void*>(GetProcAddress(module, "DllCanUnloadNow")));
  auto getClassObject = module == nullptr ? nullptr
                        : reinterpret_cast<GetClassObject>(reinterpret_cast<void*>(
                              GetProcAddress(module, "DllGetClassObject")));
  Check(canUnload != nullptr && getClassObject != nullptr, "exports found");

  // Starts at a wrong value, so a call that returns S_OK without setting the count does not pass.
  UINT count = 99;
  CheckResult(control->GetTypeInfoCount(&count), S_OK, "GetTypeInfoCount");
  Check(count == 1, "type information from the type library");
  ITypeInfo* info = nullptr;
  CheckResult(control->GetTypeInfo(0, LOCALE_USER_DEFAULT, &info), S_OK, "GetTypeInfo");
  if (info != nullptr) {
    TYPEATTR* attributes = nullptr;
    // The attributes belong to the type information and have to be handed back to it before it is
    // released.
    if (SUCCEEDED(info->GetTypeAttr(&attributes))) {
      Check(IsEqualGUID(attributes->guid, kDispatchId), "the dispatch interface's type");
      Check(attributes->cFuncs == 0 && attributes->cVars == 0, "no members");
      info->ReleaseTypeAttr(attributes);
    }
    info->Release();
  }
  // The interfaces a container asks of a visual control.
  const IID visual[] = {IID_IOleObject, IID_IOleInPlaceObject, IID_IOleInPlaceActiveObject,
                        IID_IOleControl, IID_IViewObject2, IID_IPersistStreamInit,
                        IID_IPersistPropertyBag, IID_IConnectionPointContainer,
                        IID_IProvideClassInfo2};
  // Each reference is dropped at once. One kept here would hold the object alive and make the
  // unload check after the final release fail.
  for (const IID& iid : visual) {
    IUnknown* asked = nullptr;
    CheckResult(control->QueryInterface(iid, reinterpret_cast<void**>(&asked)), S_OK, "a visual control's interface");
    if (asked != nullptr) asked->Release();
  }
  IOleObject* ole = nullptr;
  if (SUCCEEDED(control->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&ole)))) {
    DWORD status = 0;
    // A container may ask the living object for its flags instead of reading the registry, so the
    // two that matter before activation are checked here too.
    CheckResult(ole->GetMiscStatus(DVASPECT_CONTENT, &status), S_OK, "GetMiscStatus");
    Check((status & OLEMISC_ACTIVATEWHENVISIBLE) && (status & OLEMISC_SETCLIENTSITEFIRST),
          "activate when visible, client site first");
    ole->Release();
  }
  IPersistStreamInit* persist = nullptr;
  if (SUCCEEDED(control->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist)))) {
    // InitNew gives a new object its initial state and so comes first; S_FALSE from IsDirty then
    // means that a fresh control has nothing to save.
    CheckResult(persist->InitNew(), S_OK, "InitNew");
    CheckResult(persist->IsDirty(), S_FALSE, "IsDirty: nothing to save");
    persist->Release();
  }
  IConnectionPointContainer* points = nullptr;
  if (SUCCEEDED(control->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points)))) {
    IConnectionPoint* point = nullptr;
    CheckResult(points->FindConnectionPoint(kEventsId, &point), S_OK, "the event interface's connection point");
    if (point != nullptr) point->Release();
    CheckResult(points->FindConnectionPoint(IID_IDispatch, &point), CONNECT_E_NOCONNECTION, "no other connection point");
    points->Release();
  }
  // GetIDsOfNames takes names as writable text, hence the array instead of a literal. The id
  // starts at 0, a valid member number, so the check below shows that the call really set it to
  // DISPID_UNKNOWN.
  wchar_t nameText[] = L"Caption";
  LPOLESTR names[] = {nameText};
  DISPID id = 0;
  CheckResult(control->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id),
              DISP_E_UNKNOWNNAME, "GetIDsOfNames");
  Check(id == DISPID_UNKNOWN, "unknown name gets DISPID_UNKNOWN");
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  // The default member, an ordinary number and a negative one must all be refused, in keeping with
  // a dispatch interface without members.
  for (DISPID member : {DISPID_VALUE, 1, -520}) {
    VARIANT result;
    VariantInit(&result);
    CheckResult(control->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none,
                                &result, nullptr, nullptr),
                DISP_E_MEMBERNOTFOUND, "Invoke " + std::to_string(member));
  }
  IUnknown* dispatchInterface = nullptr;
  // The class's own dispatch interface has an identifier different from IID_IDispatch, and clients
  // built against the type library may ask for that one.
  CheckResult(control->QueryInterface(kDispatchId, reinterpret_cast<void**>(&dispatchInterface)),
              S_OK, "the class's dispatch interface");
  if (dispatchInterface != nullptr) dispatchInterface->Release();
  IUnknown* other = nullptr;
  CheckResult(control->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(&other)),
              E_NOINTERFACE, "no unrelated interface");

  IUnknown* aggregated = nullptr;
  // The control merely serves as some outer object. IID_IUnknown is the one interface COM allows
  // to be asked for when aggregating, so the refusal can only concern the aggregation itself.
  CheckResult(CoCreateInstance(kClassId, reinterpret_cast<IUnknown*>(control),
                               CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&aggregated)),
              CLASS_E_NOAGGREGATION, "aggregation refused");

  // Without the exports the unload rule cannot be checked, but the object still has to be released
  // before leaving.
  if (canUnload == nullptr || getClassObject == nullptr) {
    control->Release();
    return;
  }
  // From here the order matters: the control is the only object left, so the answer has to change
  // from S_FALSE to S_OK with its release. An S_FALSE afterwards points to a reference kept by a
  // check above or by the module itself.
  CheckResult(canUnload(), S_FALSE, "DllCanUnloadNow while an object lives");
  control->Release();
  CheckResult(canUnload(), S_OK, "DllCanUnloadNow after the release");

  IClassFactory* factory = nullptr;
  CheckResult(getClassObject(kClassId, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
              S_OK, "DllGetClassObject");
  if (factory != nullptr) {
    CheckResult(canUnload(), S_FALSE, "DllCanUnloadNow while a factory lives");
    // The lock is taken before the factory is released, so there is no moment in which the module
    // could be unloaded. After the release the lock alone has to keep it in memory.
    factory->LockServer(TRUE);
    factory->Release();
    CheckResult(canUnload(), S_FALSE, "DllCanUnloadNow while the server is locked");
    factory = nullptr;
    // The first factory is gone, so another one takes back the lock. That works because the lock
    // counts for the module, not for the factory that set it. Once this factory is released too,
    // nothing is left and the module may go.
    getClassObject(kClassId, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (factory != nullptr) {
      factory->LockServer(FALSE);
      factory->Release();
    }
    CheckResult(canUnload(), S_OK, "DllCanUnloadNow after the unlock");
  }
  IUnknown* unknown = nullptr;
  // An identifier made up for this check, which the module does not serve. It must be refused for
  // the class, although the interface asked for is a valid one.
  const CLSID otherClass = {0x1, 0x2, 0x3, {4, 5, 6, 7, 8, 9, 10, 11}};
  CheckResult(getClassObject(otherClass, IID_IClassFactory, reinterpret_cast<void**>(&unknown)),
              CLASS_E_CLASSNOTAVAILABLE, "DllGetClassObject of another class");
}

// What the module of the other bitness still needs: the names, the type library and the
// interfaces; only this bitness's class is gone.
void CheckRemovedHere() {
  // Windows keeps the CLSID keys of 32-bit and 64-bit programs apart, so this looks only at the
  // branch of this build's bitness, while the module of the other one keeps its own key.
  Check(!KeyExists(kClassKey), "class key of this bitness removed");
  for (const char* progId : {kProgId, kVersionIndependentProgId})
    Check(ReadValue(std::string(progId) + "\\CLSID", nullptr) == kClassIdText,
          std::string(progId) + " still names the class");
  Check(ReadValue(std::string(kVersionIndependentProgId) + "\\CurVer", nullptr) == kProgId, "CurVer stays");
  const std::string library = std::string("TypeLib\\") + kTypeLibraryIdText + "\\2.0";
  Check(KeyExists(library), "type library stays registered");
  // Below the version, 0 is the neutral language, and under it each bitness has its own entry. A
  // 64-bit build expects win64 to be gone and win32 to stay, a 32-bit build the reverse.
  Check(!KeyExists(library + (sizeof(void*) == 8 ? "\\0\\win64" : "\\0\\win32")),
        "type library entry of this bitness removed");
  Check(KeyExists(library + (sizeof(void*) == 8 ? "\\0\\win32" : "\\0\\win64")),
        "type library entry of the other bitness stays");
  for (const std::string& interfaceId : {kDispatchIdText, kEventsIdText})
    Check(ReadValue(std::string("Interface\\") + interfaceId + "\\TypeLib", nullptr) == kTypeLibraryIdText,
          std::string("interface ") + interfaceId + " stays");
  // Expected to stay null; it is released only if the class can still be made against expectation.
  IUnknown* control = nullptr;
  CheckResult(CoCreateInstance(kClassId, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&control)),
              REGDB_E_CLASSNOTREG, "CoCreateInstance of this bitness after its unregistration");
  if (control != nullptr) control->Release();
}

// Holds only when neither bitness is registered any more, since the program names and the type
// library are shared and stay until the last module is removed.
void CheckGone() {
  Check(!KeyExists(kClassKey), "class key removed");
  Check(!KeyExists(kProgId), "ProgID key removed");
  Check(!KeyExists(kVersionIndependentProgId), "version-independent ProgID key removed");
  Check(!KeyExists("TypeLib\\" + kTypeLibraryIdText), "type library key removed");
  Check(!KeyExists("Interface\\" + kEventsIdText), "event interface key removed");
  Check(!KeyExists("Interface\\" + kDispatchIdText), "dispatch interface key removed");
  // Guards against a removal that reaches one level too high and takes the keys of all other
  // classes with it.
  Check(KeyExists("CLSID"), "the CLSID key itself stays");
  IUnknown* control = nullptr;
  // Asks COM itself as well, so a registration that the key checks do not look at would still be
  // noticed.
  CheckResult(CoCreateInstance(kClassId, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&control)),
              REGDB_E_CLASSNOTREG, "CoCreateInstance after unregistration");
}

}  // namespace

// Exits with 0 when all checks passed, 1 when a check or the start of COM failed, and 2 for a
// wrong call, so a script can tell a faulty module from a mistyped command.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::printf("usage: component_check registered|unregistered|removed-here PATH-OF-StartScreen.ocx\n");
    return 2;
  }
  const std::string mode = argv[1];
  const std::string modulePath = FullPath(argv[2]);
  // A single-threaded apartment suits the class's threading model, so COM makes the object on this
  // thread and hands out direct pointers. The calls then reach the control itself and not a proxy.
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    std::printf("FAILED: CoInitializeEx\n");
    return 1;
  }
  // Set before any check, because a message box shown by the control would otherwise block the
  // run. Limited to this thread, whose procedure lies in this program, the hook needs no module
  // handle.
  HHOOK hook = SetWindowsHookExA(WH_CBT, &ConfirmMessageBoxes, nullptr, GetCurrentThreadId());
  if (mode == "registered") {
    CheckKeys(modulePath);
    CheckObject(modulePath);
  } else if (mode == "unregistered") {
    CheckGone();
  } else if (mode == "removed-here") {
    CheckRemovedHere();
  } else {
    std::printf("unknown mode %s\n", mode.c_str());
    CoUninitialize();
    return 2;
  }
  if (hook != nullptr) UnhookWindowsHookEx(hook);
  CoUninitialize();
  std::printf("component_check %s: %s\n", mode.c_str(), failures == 0 ? "passed" : "FAILED");
  return failures == 0 ? 0 : 1;
}
