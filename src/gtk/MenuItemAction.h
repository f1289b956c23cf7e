// How a screen reader's "click" runs one of the program's menu items.
#pragma once

namespace kst {

// A menu item whose menu is not shown is run directly when a screen reader clicks it, as choosing
// it from the open menu would. GTK would otherwise select it in the hidden menu, try to grab the
// pointer for a window that does not exist and look for a menu above the menu bar, each time
// printing a critical. Items in a shown menu, and items that open a submenu, keep GTK's own way.
// Call once, before the first menu item is read.
void RunHiddenMenuItemsDirectly();

}  // namespace kst
