/*
 * Answers the control's runtime calls from the host options and from memory, and records those
 * that act on something in the trace. HostRuntime hands out the service objects; the variable and
 * host services refer back to it and share its state, so it must outlive them, while the error
 * window needs only the trace. Names and texts are held in Windows-1252 and converted to UTF-8 for
 * the trace.
 */
#include "host/embedded/RuntimeServices.h"

#include <filesystem>
#include <optional>
#include <utility>

#include "host/embedded/PictureLoader.h"
#include "hosting/Utf8Path.h"
#include "runtime/Cp1252.h"
#include "runtime/Failure.h"

namespace startscreen::host {

namespace {

// The signed 32-bit form of 0x80004005.
constexpr int32_t kFailed = -2147467259;  // the runtime's "unspecified failure"

std::string U8(const std::string& cp1252) { return Cp1252ToUtf8(cp1252); }

}  // namespace

class HostRuntime::Variables final : public VariableService {
 public:
  explicit Variables(HostRuntime& runtime) : runtime_(runtime) {}
  // A refused write is still traced, with the failure code, but the stored value stays as it was.
  // The caller learns of it by the result, not by an exception.
  int32_t WriteVariable(const std::string& name, const Variant& value, bool byRef) override {
    const HostOptions& options = runtime_.options_;
    // The test for an empty set comes first to spare the name's conversion on every write when
    // nothing is refused.
    const bool refused = !options.rejectWrites.empty() && Refused(name);
    const int32_t result = refused ? kFailed : 0;
    runtime_.trace_.AddWrite(WriteEvent{name, value, byRef, result}, options.showSecrets);
    if (!refused) runtime_.variables_.Assign(name, value);
    return result;
  }
  // For an unknown name the caller's value is left untouched, and the record carries vt 0 and an
  // empty value.
  int32_t ReadVariable(const std::string& name, Variant& value) override {
    std::optional<Variant> stored = runtime_.variables_.Find(name);
    const int32_t result = stored ? 0 : kFailed;
    // Must precede the record, which reads the type and value from the caller's variant.
    if (stored) value = std::move(*stored);
    runtime_.trace_.AddMade("read", [&] {
      Json f = Json::Object();
      f.Set("name", U8(name));
      f.Set("vt", result == 0 ? static_cast<int>(value.vt()) : 0);
      f.Set("value", result == 0 ? TraceValue(name, value, runtime_.options_.showSecrets) : Json());
      f.Set("result", result);
      return f;
    });
    return result;
  }

 private:
  // True when the options refuse writes of `name`.
  [[gnu::noinline]] bool Refused(const std::string& name) const {
    // The options hold UTF-8 names, so the Windows-1252 name is converted before the lookup.
    return runtime_.options_.rejectWrites.count(U8(name)) > 0;
  }

  HostRuntime& runtime_;
};

class HostRuntime::Services final : public HostService {
 public:
  explicit Services(HostRuntime& runtime) : runtime_(runtime) {}
  int32_t ShowPicture(int32_t number) override {
    Json f = Json::Object();
    f.Set("number", number);
    runtime_.trace_.Add("show_picture", std::move(f));
    // Nothing here clears the flag again; EmbeddedHost ends its wait for the main picture on it.
    if (number == 2101) runtime_.mainPictureRequested_ = true;
    return 0;
  }
  int32_t ResolvePath(const std::string& name, std::string& path) override {
    // Plain joining works because the root already ends in a separator: /p/ and Bin/x give
    // /p/Bin/x. An empty name gives the root itself, and whether the file exists is not checked.
    path = runtime_.projectRoot_ + name;
    return 0;
  }
  int32_t ReportDisplayTooSmall() override {
    runtime_.trace_.Add("display_too_small");
    return 0;
  }

 private:
  HostRuntime& runtime_;
};

class HostRuntime::Window final : public ErrorWindow {
 public:
  explicit Window(Trace& trace) : trace_(trace) {}
  void ErrMessage(double& number, std::string& description, std::string& source,
                  const std::string& report, bool firstReport) override {
    // Passing an empty detail leaves out the two optional fields, so both methods produce one kind
    // of record.
    ErrMessageWithDetail(number, description, source, report, firstReport, {});
  }
  // The failure's file and the system's message follow the window's own fields, where the
  // failure has them.
  void ErrMessageWithDetail(double& number, std::string& description, std::string& source, const std::string& report,
                            bool firstReport, const FailureDetail& detail) override {
    trace_.AddMade("error_report", [&] {
      Json f = Json::Object();
      // The number arrives as a double and is recorded whole: 429.0 becomes 429.
      f.Set("number", static_cast<int64_t>(number));
      f.Set("description", U8(description));
      f.Set("source", U8(source));
      f.Set("report", U8(report));
      f.Set("first", firstReport);
      if (!detail.path.empty()) f.Set("path", U8(detail.path));
      if (!detail.systemMessage.empty()) f.Set("system_message", U8(detail.systemMessage));
      return f;
    });
  }
  void CloseMe() override { trace_.Add("error_window_close"); }

 private:
  Trace& trace_;
};

// The options, the trace and both systems are kept by reference and must outlive the runtime.
HostRuntime::HostRuntime(const HostOptions& options, Trace& trace, System& files, System& system,
                         std::string projectRoot)
    : options_(options), trace_(trace), files_(files), system_(system), projectRoot_(std::move(projectRoot)) {}

std::unique_ptr<VariableService> HostRuntime::CreateVariableService() { return std::make_unique<Variables>(*this); }

std::unique_ptr<HostService> HostRuntime::CreateHostService() { return std::make_unique<Services>(*this); }

std::unique_ptr<ErrorWindow> HostRuntime::CreateErrorWindow() {
  // Lets a start run as if the window's component were missing; the error is thrown before any
  // window exists.
  if (options_.failErrorWindow)
    throw RuntimeError(Failure{429, "ActiveX component can't create object", "ErrorWindow"});
  return std::make_unique<Window>(trace_);
}

// Returns at once, as if the box had been confirmed.
void HostRuntime::MessageBox(const std::string& text) {
  trace_.AddMade("message_box", [&] {
    Json f = Json::Object();
    f.Set("text", U8(text));
    return f;
  });
  // Kept only on request, so that a long start does not grow in memory.
  if (options_.retainRecords) messageBoxes_.push_back(text);
}

// Only recorded: no timer ticks here, so a handler that yields is not entered again by one.
void HostRuntime::DoEvents() { trace_.Add("yield"); }

// 1280 pixels at 15 twips each give 19200.
float HostRuntime::ScreenWidthTwips() {
  return static_cast<float>(options_.screenWidth) * options_.twipsPerPixel;
}

// The name without folder or extension: StartScreen for /p/Bin/StartScreen.ocx.
std::string HostRuntime::ModuleFileName() {
  return Utf8ToCp1252(Utf8Of(PathOf(options_.modulePath).stem()));
}

// For the same path this is /p/Bin, with no separator at the end.
std::string HostRuntime::ModuleFolder() {
  return Utf8ToCp1252(Utf8Of(PathOf(options_.modulePath).parent_path()));
}

PicturePtr HostRuntime::LoadPicture(const std::string& path) {
  Json f = Json::Object();
  f.Set("path", U8(path));
  // Reading and decoding run in the one callable, so an unreadable file and an undecodable one
  // both fail within the same attempt. The path also serves as the picture's name.
  return Attempt(trace_, "picture_load", std::move(f), [&] { return DecodePicture(files_.ReadFile(path), path); });
}

}  // namespace startscreen::host
