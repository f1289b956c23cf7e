// The Spanish captions of the engine's own items in the page's context menu.
#pragma once

#include <webkit2/webkit2.h>

namespace kst {

// The start of the action names of the program's own items, which keep their place and caption.
inline constexpr const char* kProgramItemPrefix = "kestrun-";

// The caption the program shows for one of the engine's items, or nullptr where the engine's own
// caption stays (a spelling guess is the word itself; separators and the program's items have none).
const char* SpanishContextMenuLabel(WebKitContextMenuAction action);

// Puts every engine item of `menu`, and of its submenus, under its Spanish caption, keeping its action,
// whether it can be used, and its submenu. Engine items whose caption cannot be changed are taken out,
// except the Unicode control characters of their submenu, which keep the engine's names.
void RelabelContextMenu(WebKitContextMenu* menu);

}  // namespace kst
