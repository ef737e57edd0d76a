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

// The name of the `count`-th temporary file of the process `writer` beside the file `name`.
std::string Name(const std::string& name, uint64_t writer, uint64_t count);

// The writer's process number in `entry`, a name found in a folder, when it is the name of a
// temporary file (of any file); none for any other name.
std::optional<uint64_t> WriterOf(std::string_view entry);

}  // namespace startscreen::temporary
