#pragma once
// The options of a command as rows: each row names an option, the value it takes, its help,
// and what it sets in the command's own options. One parser reads every command's arguments
// from its rows, the same way for all: "--name VALUE" and "--name=VALUE", "--" before
// operands that begin with "-", and an unknown option answered with the nearest known one.
#include <charconv>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace startscreen::host {

struct UsageError {
  std::string message;  // one line, without the program's name
};

template <class T>
struct Option {
  const char* name;   // "--drive"
  const char* alias;  // "-o"; nullptr for none
  const char* value;  // what it takes, as the help names it ("X=DIR"); nullptr for a flag
  std::string help;   // lines separated by "\n"
  // Sets the option from its value (empty for a flag); throws UsageError.
  void (*set)(T& options, const std::string& value);
};

template <class T>
using OptionTable = std::vector<Option<T>>;

// The whole of an option's value as a whole number of type Int: digits after an optional
// minus sign and nothing else. False for an empty text, any other text, and a number that
// lies outside Int.
template <class Int>
bool ReadWholeNumber(std::string_view text, Int& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return !text.empty() && ec == std::errc() && ptr == end;
}

// The place in `names` of the one nearest to `written`, when it is near enough to be a slip
// (a letter or two, or a quarter of a long name, inserted, deleted or changed); npos for none.
size_t NearestName(const std::string& written, const std::vector<std::string>& names);

// " (did you mean X?)" when one of `names` is near enough to `written` to be a slip, else "".
std::string DidYouMean(const std::string& written, const std::vector<std::string>& names);

// Reads `args` (after the command's name) into `options` by the rows; returns the operands,
// in order. `elsewhere` says, for an option no row has, which other commands have it ("" for
// none). Throws UsageError.
template <class T, class Elsewhere>
std::vector<std::string> ReadOptions(const std::string& command, const OptionTable<T>& rows,
                                     const std::vector<std::string>& args, T& options, Elsewhere elsewhere) {
  std::vector<std::string> operands;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") {
      operands.insert(operands.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      break;
    }
    if (a.size() < 2 || a[0] != '-') {
      operands.push_back(a);
      continue;
    }
    const size_t equals = a.rfind("--", 0) == 0 ? a.find('=') : std::string::npos;
    const std::string name = a.substr(0, equals);
    const Option<T>* row = nullptr;
    for (const Option<T>& r : rows)
      if (name == r.name || (r.alias && name == r.alias)) row = &r;
    if (!row) {
      const std::string others = elsewhere(name);
      if (!others.empty()) throw UsageError{name + " is an option of " + others + ", not of " + command};
      std::vector<std::string> names;
      for (const Option<T>& r : rows) names.push_back(r.name);
      throw UsageError{"unknown option '" + name + "' for " + command + DidYouMean(name, names) +
                       " (try startscreen " + command + " --help)"};
    }
    std::string value;
    if (!row->value) {
      if (equals != std::string::npos) throw UsageError{name + " takes no value"};
    } else if (equals != std::string::npos) {
      value = a.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      throw UsageError{name + " needs a value"};
    }
    row->set(options, value);
  }
  return operands;
}

}  // namespace startscreen::host
