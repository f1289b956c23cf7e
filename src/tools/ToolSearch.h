// What the developer tools' search boxes share: the remembered texts, the letter-case rule and
// where the content goes when the window is resized.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Widgets.h"

namespace kst {

inline constexpr const char* kSearchPromptText = "INTRODUZCA AQUI EL TEXTO DE LA BUSQUEDA";
inline constexpr const char* kSearchToolTip = "Buscar";
inline constexpr const char* kRefreshToolTip = "Refrescar";
inline constexpr const char* kNothingFoundMessage = "No se encuentran coincidencias";

// Adds the search box's text to its list unless it is empty or listed already (case counts).
void RememberSearch(ComboBox& box);

// Lower case of one character (Latin, Greek and Cyrillic letters; anything else as it is).
char32_t LowerChar(char32_t c);
// The text as characters in lower case, one per character of the text (an invalid byte stays
// one character).
std::u32string LowerChars(std::string_view utf8);
// The text in lower case, as UTF-8.
std::string LowerUtf8(std::string_view utf8);

// Place of a window's content below its button row, in twips; nothing when it keeps its place
// (minimized, or too short for the row).
struct ContentPlace {
  int left, top, width, height;
};
std::optional<ContentPlace> PlaceBelowButtons(int innerWidth, int innerHeight, int buttonHeight, bool minimized);

}  // namespace kst
