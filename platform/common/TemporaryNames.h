#pragma once
// The names of the temporary files that a file replacement writes beside its file, the same
// on every platform: ".NAME.tmpPID-N", where NAME is the file's name (its first 200 bytes),
// PID the writing process's number and N that process's count of temporary files. A file of
// this form whose writer no longer runs is what a write cut short left behind.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace startscreen::temporary {

// ".NAME.tmp": how the names of the temporary files beside the file `name` begin.
std::string Prefix(std::string name);

// The name of the `count`-th temporary file of the process `writer` beside the file `name`.
std::string Name(const std::string& name, uint64_t writer, uint64_t count);

// The writer's process number in `entry`, a name found in the file's folder, when it is a
// temporary file of `prefix` (as Prefix gives it); none for any other name.
std::optional<uint64_t> WriterOf(std::string_view entry, std::string_view prefix);

}  // namespace startscreen::temporary
