#pragma once
// The list of keys for a person (Markdown, the text of docs/project-files.md) and for a
// program (JSON): each entry with what the start makes of it and, from the key reference of
// the core, what it means and which values the start can use.
#include <string>

#include "host/keys/KeyTable.h"
#include "hosting/Json.h"

namespace startscreen::host {

std::string ProjectKeysMarkdown(const ProjectKeys& files);
Json ProjectKeysJson(const ProjectKeys& files);

}  // namespace startscreen::host
