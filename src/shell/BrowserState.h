// The program-wide variables every form reads: which view is active, the popup policy, the start page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Observers.h"
#include "shell/TabModel.h"

namespace kst {

inline constexpr std::size_t kStartPageLength = 1000;
inline constexpr std::size_t kStatusTextSlots = 5001;
inline constexpr std::int16_t kStatusTextsBeforeWrap = 5000;

// What happened to the status-text log: a text appended, or the log emptied (the wrap empties it
// just before the text that starts it again).
enum class StatusLogChange { Appended, Emptied };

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
  // Told of each change the two calls below make. Subscribing changes nothing a reader of the log
  // sees, so a window holding the state read-only may follow it.
  mutable Observers<StatusLogChange> statusTextsChanged;

  // Stores a start page as the fixed-length text holds it: cut or padded to 1000 characters.
  void SetStartPage(const std::string& page);
  // Appends a status text to the log (blank texts are left out); after 5000 it starts again at slot 0.
  void AppendStatusText(const std::string& text);
  void EmptyStatusTexts();
};

}  // namespace kst
