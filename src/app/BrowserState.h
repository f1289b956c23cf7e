// The program-wide variables every form reads: which view is active, the popup policy, the start page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kst {

inline constexpr int MaxWindows = 10;
inline constexpr std::size_t kStartPageLength = 1000;

struct BrowserState {
  std::int16_t ActiveIndex = 0;
  std::int16_t NewViewIndex = 0;
  std::int16_t PopupPolicy = 0;  // 0 blocks advertising popups, anything else lets them through
  // The start page, padded with spaces to 1000 characters; no value until one was read.
  std::optional<std::string> StartPage;
  std::int16_t NumTextosEstado = 0;

  // Stores a start page as the fixed-length text holds it: cut or padded to 1000 characters.
  void SetStartPage(const std::string& page);
};

}  // namespace kst
