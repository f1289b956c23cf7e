// What the developer tools' search boxes share: the remembered texts, the letter-case rule and
// where the content goes when the window is resized.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/LowerCase.h"  // the letter-case rule of every search
#include "contracts/Dialogs.h"
#include "contracts/Widgets.h"

namespace kst {

inline constexpr const char* kSearchPromptText = "INTRODUZCA AQUI EL TEXTO DE LA BUSQUEDA";
inline constexpr const char* kSearchToolTip = "Buscar";
inline constexpr const char* kRefreshToolTip = "Refrescar";
inline constexpr const char* kNothingFoundMessage = "No se encuentran coincidencias";

// A search text looked for in labels with letter case ignored, as LowerUtf8 of both would tell.
// Lowering leaves ASCII where it is and never turns anything else into ASCII, so a plain-ASCII
// text is looked for in each label as it lies, without a lower-case copy of every label.
class LabelMatcher {
 public:
  explicit LabelMatcher(std::string_view searchText);
  bool FoundIn(std::string_view label) const;

 private:
  std::string wanted_;  // in lower case
  bool wantedAscii_;
};

// Adds the search box's text to its list unless it is empty or listed already (case counts).
void RememberSearch(ComboBox& box);

// One search of a tool window: from after the last hit to the end and, when that finds nothing,
// once more from the start; "No se encuentran coincidencias" when neither round finds anything.
// `findAfter(position, text)` looks for the box's text after `position` (0: from the start),
// shows the hit and returns the position the next search goes on after, or nothing. Everything is
// read again on each round: the content may have changed meanwhile.
template <class Position, class FindAfter>
void SearchAround(ComboBox& box, MessageBox& messages, Position& position, FindAfter&& findAfter) {
  for (;;) {
    RememberSearch(box);
    const Position before = position;
    if (auto hit = findAfter(static_cast<int>(position), box.Text())) position = static_cast<Position>(*hit);
    if (position != before) return;
    if (position != 0) {
      position = 0;
      continue;
    }
    messages.Show(kNothingFoundMessage, MessageBox::Icon::None);
    return;
  }
}

// The 1-based number of the first of `count` items after `position` whose label (`labelOf(index)`)
// holds `text`; nothing when none does.
template <class LabelOf>
std::optional<int> NextItemWith(std::string_view text, int count, int position, LabelOf&& labelOf) {
  const LabelMatcher wanted(text);
  for (int i = position + 1; i <= count; ++i)
    if (wanted.FoundIn(labelOf(i - 1))) return i;
  return std::nullopt;
}

// Place of a window's content below its button row, in twips; nothing when it keeps its place
// (minimized, or too short for the row).
struct ContentPlace {
  int left, top, width, height;
};
std::optional<ContentPlace> PlaceBelowButtons(int innerWidth, int innerHeight, int buttonHeight, bool minimized);

}  // namespace kst
