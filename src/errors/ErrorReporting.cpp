/*
 * Turns failures into reports for the error window and tracks which procedure is running. An
 * exception caught in a step becomes a Failure, Procedure::Report hands it to ErrMessage, and that
 * delivers it to the window and counts it. The window, the count and the innermost procedure live
 * in the module, so its procedures share them.
 */
#include "errors/ErrorReporting.h"

#include <new>

#include "module/Module.h"

namespace startscreen {

namespace {
// The three report fields come from module values that nothing in this system changes.
struct ReportFields {
  std::string user;
  bool flag = false;
  int32_t code = 0;
};
const ReportFields kReportFields{};
}  // namespace

std::string ReportText(const std::string& procedure) {
  std::string text = "###U:";
  text.append(kReportFields.user).append("### ###B:").append(kReportFields.flag ? "true" : "false");
  text.append("### ###F:").append(std::to_string(kReportFields.code)).append("###").append(procedure);
  return text;
}

void ErrMessage(Module& module, double& number, std::string& description, std::string& source,
                const std::string& procedure, const FailureDetail& detail) {
  const bool first = module.errorCount == 0;
  // The count, not the window pointer, decides what is first. If this delivery fails the count
  // stays 0, and the next report replaces the window with a new one.
  if (first) module.errorWindow = module.runtime().CreateErrorWindow();
  if (!module.errorWindow) Raise(ErrorCode::ObjectRequired);
  module.errorWindow->ErrMessageWithDetail(number, description, source, ReportText(procedure), first, detail);
  // The count stops at 32767 rather than wrapping round to a "first" report again.
  if (module.errorCount < INT16_MAX) ++module.errorCount;
}

Failure CurrentFailure(std::exception_ptr error) {
  // Rethrowing is how the type is found. The order matters: bad_alloc is itself a std::exception
  // and would otherwise be reported as an internal error.
  try {
    std::rethrow_exception(error);
  } catch (const RuntimeError& e) {
    return e.failure();
  } catch (const std::bad_alloc&) {
    return RuntimeError(ErrorCode::OutOfMemory).failure();
  } catch (const std::exception& e) {
    return Failure{static_cast<int32_t>(ErrorCode::InternalError), std::string("Internal error: ") + e.what(), kErrorSource};
  } catch (...) {
    return RuntimeError(ErrorCode::InternalError).failure();
  }
}

Procedure::Procedure(Module& module, std::string name)
    : module_(module), name_(std::move(name)), caller_(module.innermostProcedure) {
  // The initializer has already saved the previous innermost procedure in caller_. Procedures must
  // therefore be left in reverse order of entry, as local objects are.
  module_.innermostProcedure = this;
}

Procedure::~Procedure() { module_.innermostProcedure = caller_; }

void Procedure::Report(Failure failure) noexcept {
  // A report that cannot be delivered is lost; the count stays as it was.
  Quietly([&] {
    double number = failure.number;
    ErrMessage(module_, number, failure.description, failure.source, name_, failure.detail);
  });
}

void CloseErrorWindow(Module& module) noexcept {
  Quietly([&] {
    if (module.errorCount > 0) {
      // If CloseMe throws, Quietly ends the stretch here and the module keeps the window.
      if (module.errorWindow) module.errorWindow->CloseMe();
      module.errorWindow.reset();
    }
  });
}

}  // namespace startscreen
