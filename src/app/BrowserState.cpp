/*
 * Stores the start page cut or space-padded to exactly kStartPageLength characters.
 */
#include "app/BrowserState.h"

#include "app/Text.h"

namespace kst {

void BrowserState::SetStartPage(const std::string& page) {
  std::string fixed = text::Left(page, kStartPageLength);
  fixed.append(kStartPageLength - text::Length(fixed), ' ');
  StartPage = std::move(fixed);
}

}  // namespace kst
