/*
 * Implements the shared search helpers. LabelMatcher lowers the search text once and then, for
 * each label, either compares bytes directly (ASCII text) or compares against a lowered copy of
 * the label. RememberSearch keeps a box's texts without duplicates, and PlaceBelowButtons works
 * out the content area under the button row.
 */
#include "contracts/ToolSearch.h"

#include <algorithm>

namespace kst {

namespace {

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

LabelMatcher::LabelMatcher(std::string_view searchText)
    : wanted_(LowerUtf8(searchText)), wantedAscii_(IsAscii(wanted_)) {}

bool LabelMatcher::FoundIn(std::string_view label) const {
  // Lowering never turns a non-ASCII character into ASCII, so a non-ASCII text cannot occur in an
  // all-ASCII label, and that label is never lowered.
  if (!wantedAscii_) return !IsAscii(label) && LowerUtf8(label).find(wanted_) != std::string::npos;
  // An empty text matches every label, even an empty one, where std::search would return end.
  if (wanted_.empty()) return true;
  // Only the label's byte is lowered, because wanted_ is already lower case.
  return std::search(label.begin(), label.end(), wanted_.begin(), wanted_.end(),
                     [](char a, char b) { return LowerAscii(a) == b; }) != label.end();
}

void RememberSearch(ComboBox& box) {
  const std::string text = box.Text();
  if (text.empty()) return;
  // Exact, case-sensitive comparison against each entry, one by one.
  for (int i = 0; i < box.ListCount(); ++i)
    if (box.List(i) == text) return;
  box.AddItem(text);
}

std::optional<ContentPlace> PlaceBelowButtons(int innerWidth, int innerHeight, int buttonHeight, bool minimized) {
  // For example, inner height 3000 and button height 360 give {0, 360, width, 2640}; a height
  // equal to the button height gives nothing.
  if (minimized || innerHeight - buttonHeight <= 0) return std::nullopt;
  return ContentPlace{0, buttonHeight, innerWidth, innerHeight - buttonHeight};
}

}  // namespace kst
