// The keys every browser has, as data: a key with its modifiers runs a command id through the
// registry, wherever the focus is. The window's own shortcuts (the menu table) keep their meaning;
// no key here takes one of them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/MenuTable.h"

namespace kst {

struct BrowserKey {
  // Modifiers in the order Ctrl, Shift, Alt, then the key's name as the toolkit names it:
  // "Ctrl+Shift+Tab", "Alt+Left", "F5", "Ctrl+plus".
  std::string chord;
  CommandId id;
  // Only while the focus is in the page (Escape stops the page; elsewhere it belongs to the box).
  bool pageOnly = false;
};

const std::vector<BrowserKey>& BrowserKeyTable();

// The chord of a key press: "Ctrl+" "Shift+" "Alt+" as held, then the key's name.
std::string ChordOf(bool ctrl, bool shift, bool alt, std::string_view key);

// The command of a key press, if any. A symbol that needs Shift on some layouts ("plus") is found
// with or without it.
std::optional<CommandId> CommandForKey(bool ctrl, bool shift, bool alt, std::string_view key, bool focusInPage);

// The keys as the help lists them: one line per command, its keys in Spanish key names.
struct KeyHelpLine {
  std::string keys;  // "Ctrl+L, F6"
  std::string what;  // "Ir a la barra de direcciones"
};
std::vector<KeyHelpLine> KeyHelp();

// A chord as the help shows it: "Ctrl+Shift+Tab" -> "Ctrl+Mayús+Tab", "Page_Down" -> "AvPág".
std::string ShownChord(std::string_view chord);

}  // namespace kst
