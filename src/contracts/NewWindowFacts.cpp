/*
 * Gives the long description of an address's scheme, matched without regard to case against a
 * fixed list of seven; any other scheme counts as unknown.
 */
#include "contracts/NewWindowFacts.h"

#include <array>
#include <utility>

#include "core/LowerCase.h"

namespace kst {

std::optional<std::string_view> KnownProtocolLong(std::string_view address) {
  auto colon = address.find(':');
  // No colon, or a colon at the start as in ":x", leaves no scheme to match.
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  const std::string scheme = LowerAscii(address.substr(0, colon));
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kNames = {{
      {"http", "HyperText Transfer Protocol"},
      {"https", "HyperText Transfer Protocol with Privacy"},
      {"file", "File Protocol"},
      {"about", "About Protocol"},
      {"data", "Data Protocol"},
      {"blob", "Blob Protocol"},
      {"javascript", "JavaScript Protocol"},
  }};
  for (const auto& [name, text] : kNames)
    if (name == scheme) return text;
  return std::nullopt;
}

std::string ProtocolLongFor(std::string_view address) {
  return std::string(KnownProtocolLong(address).value_or("Unknown Protocol"));
}

}  // namespace kst
