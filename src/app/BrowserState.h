// The program-wide variables every form reads: which view is active, the popup policy, the start page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tabs/TabModel.h"

namespace kst {

inline constexpr std::size_t kStartPageLength = 1000;
inline constexpr std::size_t kStatusTextSlots = 5001;

struct BrowserState {
  // The tabs: their count, captions, selection and the active view.
  TabModel tabs;
  // The view whose address the person has been typing into the address bar since it last showed
  // that view's address (-1: none); what the person typed is not overwritten by page events.
  int addressTypedFor = -1;
  std::int16_t newViewIndex = 0;
  std::int16_t popupPolicy = 0;  // 0 blocks advertising popups, anything else lets them through
  // The start page, padded with spaces to 1000 characters; no value until one was read.
  std::optional<std::string> StartPage;
  // The status-text log the events viewer lists: slots 0 to 5000 and the count of stored texts.
  std::vector<std::string> statusTexts = std::vector<std::string>(kStatusTextSlots);
  std::int16_t statusTextCount = 0;

  // Stores a start page as the fixed-length text holds it: cut or padded to 1000 characters.
  void SetStartPage(const std::string& page);
};

}  // namespace kst
