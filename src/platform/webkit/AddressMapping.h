// What a typed address becomes before the engine loads it.
#pragma once

#include <optional>
#include <string>

namespace kst {

// An address with a scheme as it stands, an absolute path as a file address, anything else with
// "http://" in front. Nothing for a text that holds no address at all.
std::optional<std::string> MapTypedAddress(const std::string& typed);

}  // namespace kst
