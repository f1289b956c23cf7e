// What a typed address becomes before the engine loads it.
#pragma once

#include <optional>
#include <string>

namespace kst {

inline constexpr const char* kBlankAddress = "about:blank";

// An address with a scheme as it stands, an absolute path as a file address, blank text as the
// blank page, anything else with "http://" in front. Nothing for a path that has no file address.
std::optional<std::string> MapTypedAddress(const std::string& typed);

// The host an address names; empty for none (a file address, a text that is not an address).
std::string HostOf(const char* uri);

}  // namespace kst
