/*
 * Remembers a search box's texts without repeats and places window content beneath its button row.
 */
#include "tools/ToolSearch.h"

namespace kst {

void RememberSearch(ComboBox& box) {
  const std::string text = box.Text();
  if (text.empty()) return;
  for (int i = 0; i < box.ListCount(); ++i)
    if (box.List(i) == text) return;
  box.AddItem(text);
}

std::optional<ContentPlace> PlaceBelowButtons(int innerWidth, int innerHeight, int buttonHeight, bool minimized) {
  // Height 3000 with a 400-twip row: top 400, height 2600.
  if (minimized || innerHeight - buttonHeight <= 0) return std::nullopt;
  return ContentPlace{0, buttonHeight, innerWidth, innerHeight - buttonHeight};
}

}  // namespace kst
