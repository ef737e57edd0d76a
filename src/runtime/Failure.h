#pragma once
// A failure as the control's failure rule sees it: a number, a description and a source.
// Everything in the core that can fail throws RuntimeError; the step runner in errors/
// catches it, hands it to the error window and goes on with the next step.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace startscreen {

// The error numbers the platform gives its own failures.
enum class ErrorCode : int32_t {
  InvalidProcedureCall = 5,    // "Invalid procedure call or argument"
  Overflow = 6,                // "Overflow"
  OutOfMemory = 7,             // "Out of memory"
  SubscriptOutOfRange = 9,     // "Subscript out of range"
  DivisionByZero = 11,         // "Division by zero"
  TypeMismatch = 13,           // "Type mismatch"
  FileNotFound = 53,           // "File not found"
  InternalError = 51,          // "Internal error"
  InputPastEndOfFile = 62,     // "Input past end of file"
  PermissionDenied = 70,       // "Permission denied"
  PathFileAccessError = 75,    // "Path/File access error"
  PathNotFound = 76,           // "Path not found"
  InvalidUseOfNull = 94,       // "Invalid use of Null"
  ObjectRequired = 424,        // "Object required"
  PropertyNotSupported = 438,  // "Object doesn't support this property or method"
  InvalidPicture = 481,        // "Invalid picture"
};

// The description the platform gives an error number ("Application-defined or
// object-defined error" for numbers it does not know).
std::string DescribeError(int32_t number);

// The source the control's own failures carry: the component's project name.
inline constexpr const char* kErrorSource = "StartScreen";

// What the system said beside a failure's number: the path of the file or folder the failing
// call named, and the system's own message (for example "No such file or directory"), both
// as Windows-1252 text; each empty when the failure has none. The error window never sees
// them; they are for a host that names the file of a report.
struct FailureDetail {
  std::string path;
  std::string systemMessage;
};

struct Failure {
  int32_t number = 0;
  std::string description;
  std::string source;
  FailureDetail detail = {};
};

class RuntimeError : public std::runtime_error {
 public:
  explicit RuntimeError(Failure failure);
  explicit RuntimeError(ErrorCode code, std::string source = kErrorSource);
  RuntimeError(ErrorCode code, std::string description, std::string source);
  // A failure of the platform, with what the system said about it.
  RuntimeError(ErrorCode code, FailureDetail detail);

  const Failure& failure() const { return failure_; }
  int32_t number() const { return failure_.number; }

 private:
  Failure failure_;
};

[[noreturn]] void Raise(ErrorCode code);

// A runtime service call whose result code is negative fails the calling step:
// number is the result code, description names the method and the object.
void CheckResult(int32_t result, const char* method, const char* object);

}  // namespace startscreen
