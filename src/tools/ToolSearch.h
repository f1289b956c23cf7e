// What the developer tools' search boxes share: the remembered texts, the letter-case rule and
// where the content goes when the window is resized.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/LowerCase.h"  // the letter-case rule of every search
#include "platform/Widgets.h"

namespace kst {

inline constexpr const char* kSearchPromptText = "INTRODUZCA AQUI EL TEXTO DE LA BUSQUEDA";
inline constexpr const char* kSearchToolTip = "Buscar";
inline constexpr const char* kRefreshToolTip = "Refrescar";
inline constexpr const char* kNothingFoundMessage = "No se encuentran coincidencias";

// Adds the search box's text to its list unless it is empty or listed already (case counts).
void RememberSearch(ComboBox& box);

// Place of a window's content below its button row, in twips; nothing when it keeps its place
// (minimized, or too short for the row).
struct ContentPlace {
  int left, top, width, height;
};
std::optional<ContentPlace> PlaceBelowButtons(int innerWidth, int innerHeight, int buttonHeight, bool minimized);

}  // namespace kst
