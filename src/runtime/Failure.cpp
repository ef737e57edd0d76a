/*
 * Turns error numbers and failed result codes into RuntimeError exceptions. The constructors that
 * take a code build a Failure, directly or through one another, and end in the one that stores it.
 * Raise throws for a known error code, while CheckResult throws only for a negative service
 * result.
 */
#include "runtime/Failure.h"

#include <utility>

namespace startscreen {

std::string DescribeError(int32_t number) {
  switch (static_cast<ErrorCode>(number)) {
    case ErrorCode::InvalidProcedureCall: return "Invalid procedure call or argument";
    case ErrorCode::Overflow: return "Overflow";
    case ErrorCode::OutOfMemory: return "Out of memory";
    case ErrorCode::DivisionByZero: return "Division by zero";
    case ErrorCode::InternalError: return "Internal error";
    case ErrorCode::SubscriptOutOfRange: return "Subscript out of range";
    case ErrorCode::TypeMismatch: return "Type mismatch";
    case ErrorCode::FileNotFound: return "File not found";
    case ErrorCode::InputPastEndOfFile: return "Input past end of file";
    case ErrorCode::PermissionDenied: return "Permission denied";
    case ErrorCode::PathFileAccessError: return "Path/File access error";
    case ErrorCode::PathNotFound: return "Path not found";
    case ErrorCode::InvalidUseOfNull: return "Invalid use of Null";
    case ErrorCode::ObjectRequired: return "Object required";
    case ErrorCode::PropertyNotSupported: return "Object doesn't support this property or method";
    case ErrorCode::InvalidPicture: return "Invalid picture";
  }
  // Reached by numbers without an enumerator, such as a negative result code.
  return "Application-defined or object-defined error";
}

// The base class is initialised first, so it copies the description for what() before failure is
// moved from.
RuntimeError::RuntimeError(Failure failure)
    : std::runtime_error(failure.description), failure_(std::move(failure)) {}

RuntimeError::RuntimeError(ErrorCode code, std::string source)
    : RuntimeError(Failure{static_cast<int32_t>(code), DescribeError(static_cast<int32_t>(code)),
                           std::move(source)}) {}

RuntimeError::RuntimeError(ErrorCode code, std::string description, std::string source)
    : RuntimeError(Failure{static_cast<int32_t>(code), std::move(description), std::move(source)}) {}

// The delegated constructor supplies number, description and default source; a delegating
// constructor can take no member initialiser, so the detail follows in the body.
RuntimeError::RuntimeError(ErrorCode code, FailureDetail detail) : RuntimeError(code) {
  failure_.detail = std::move(detail);
}

void Raise(ErrorCode code) { throw RuntimeError(code); }

// Zero and positive codes pass. Both names are joined into the description, so neither may be
// null.
void CheckResult(int32_t result, const char* method, const char* object) {
  if (result >= 0) return;
  throw RuntimeError(Failure{result,
                             std::string("Method '") + method + "' of object '" + object + "' failed",
                             kErrorSource});
}

}  // namespace startscreen
