// The main window's menu bar as data: what the window builds, and which image each item shows.
#pragma once

#include <string>
#include <vector>

namespace kst {

struct MenuEntry {
  enum class Kind { Menu, Submenu, Item, Separator };
  Kind kind;
  std::string name;      // control name; empty for separators
  std::string caption;   // with its "&" access key
  std::string shortcut;  // "Ctrl+N", empty when none
  int image = 0;         // position in the menu image list, 0 for none
  int depth = 0;         // 0: menu bar entry; 1: in a menu; 2: in a submenu
};

// Depth first, in the order the window shows them.
const std::vector<MenuEntry>& MainMenuTable();

// The menu image list, in order: image n is entry n - 1 (icon names of the desktop's theme).
const std::vector<std::string>& MenuImageIcons();

}  // namespace kst
