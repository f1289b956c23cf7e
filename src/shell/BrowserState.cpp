/*
 * Keeps the start page at a fixed width and runs the status-text log. The log starts again at slot
 * 0 after 5000 texts and tells its observers of each append or emptying.
 */
#include "shell/BrowserState.h"

#include "core/Text.h"

namespace kst {

void BrowserState::SetStartPage(const std::string& page) {
  std::string fixed = text::Left(page, kStartPageLength);
  // Pads by however many characters the cut left short. Example: a 12-character page gets 988
  // spaces.
  fixed.append(kStartPageLength - text::Length(fixed), ' ');
  StartPage = std::move(fixed);
}

void BrowserState::AppendStatusText(const std::string& text) {
  if (text::Trim(text).empty()) return;
  // Once 5000 texts are stored, the log is emptied (observers get Emptied) before the new text
  // goes into slot 0.
  if (statusTextCount == kStatusTextsBeforeWrap) EmptyStatusTexts();
  statusTexts.at(static_cast<std::size_t>(statusTextCount)) = text;
  ++statusTextCount;
  statusTextsChanged.Notify(StatusLogChange::Appended);
}

void BrowserState::EmptyStatusTexts() {
  statusTextCount = 0;
  statusTextsChanged.Notify(StatusLogChange::Emptied);
}

}  // namespace kst
