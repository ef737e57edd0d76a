#pragma once
// The rows of the table of keys as the program carries them (host/keys/KeyRows.cpp), and the
// text of that file as the writer makes it from the starts' table.
#include <cstddef>
#include <string>

#include "host/keys/KeyTable.h"

namespace startscreen::host {

// The core's reference at `place` of KeyReference(); null beyond its end.
const KeyFacts* ReferenceAt(size_t place);

// The rows the file holds, each entry's reference taken by its place.
ProjectKeys WrittenProjectKeys();

// The C++ text of host/keys/KeyRows.cpp that holds `keys`: the same rows in the same order,
// each entry's reference by its place in KeyReference().
std::string KeyRowsSource(const ProjectKeys& keys);

}  // namespace startscreen::host
