// Lower case as the tools compare texts (ids, search texts): letters of the Latin, Greek and
// Cyrillic alphabets, so that "ÁRBOL" finds "árbol"; other characters stay as they are.
#pragma once

#include <string>
#include <string_view>

namespace kst {

std::string LowerCase(std::string_view utf8);

// Whether `text` contains `part`, both in lower case.
bool ContainsIgnoringCase(std::string_view text, std::string_view part);

}  // namespace kst
