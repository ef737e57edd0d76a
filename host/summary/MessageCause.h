#pragma once
// What the texts of a start's message boxes and error reports tell about their cause.
#include <string>

namespace startscreen::host {

// What a message box tells about its cause: the routine that raised it and, where the text
// names an entry, its file, section and key.
struct MessageCause {
  std::string routine;  // empty when the text does not show it
  std::string file, section, key;
  std::string picture;  // the picture that could not be loaded
  bool retry = false;   // the numbered message of a retried start
};

// Reads the cause from a message box's text; `tooSmallText` is the language table's
// "standard.15001" text that opens the message of a screen that is too small.
MessageCause ReadMessageCause(const std::string& text, const std::string& tooSmallText);

// The procedure of an error report: the text after its last "###".
std::string ReportProcedure(const std::string& report);

}  // namespace startscreen::host
