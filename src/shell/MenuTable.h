// The main window's commands as data: every menu item and toolbar button is a command id, with its
// caption, access key, shortcut, image and place. The features register their handlers by id
// (CommandRegistry); the window builds its menus and buttons from these tables.
#pragma once

#include <string>
#include <vector>

namespace kst {

enum class CommandId {
  // Menus and submenus: they open, they run nothing (except the "&?" entry, which runs About).
  FileMenu,
  NewPageMenu,
  EditMenu,
  FavoritesMenu,
  ToolsMenu,
  WindowMenu,
  // "&Archivo" > "&Nueva..."
  NewBlankPage,
  NewCurrentPage,
  NewClipboardPage,
  NewStartPage,
  // "&Archivo"
  OpenFile,
  SaveAs,
  CloseTab,
  PageSetup,
  PrintPreview,
  Print,
  BrowserOptions,
  InternetOptions,
  Exit,
  // "&Editar"
  Cut,
  Copy,
  Paste,
  SelectAll,
  FindText,
  // "&Favoritos"
  AddFavorite,
  OrganizeFavorites,
  ShowFavorites,
  ShowHistory,
  // "&Herramientas Avanzadas"
  SourceViewer,
  EventsViewer,
  ObjectTree,
  AttributeEditor,
  DesignMode,
  WebInspector,
  OriginalSource,
  // "&Ventana" (also the tab strip's context menu)
  DuplicateTab,
  RefreshFromWindowMenu,
  CloseTabFromWindowMenu,
  ShowDownloads,
  RestoreSession,
  ShowBlockedPopups,
  // "&?"
  About,
  // Toolbar and address-row buttons.
  Back,
  Forward,
  Stop,
  Refresh,
  ToggleFavoritesPane,
  ToggleHistoryPane,
  Search,
  ExitButton,
  Go,
  CloseTabButton,
  // Keys only (BrowserKeys.h): no item or button of their own.
  FocusAddress,
  NextTab,
  PreviousTab,
  SelectTab1,
  SelectTab2,
  SelectTab3,
  SelectTab4,
  SelectTab5,
  SelectTab6,
  SelectTab7,
  SelectTab8,
  SelectLastTab,
  RefreshBypassingCache,
  ToggleFullScreen,
  ZoomIn,
  ZoomOut,
  ZoomReset,
  // Not a command: the number of ids above, for walks over all of them. New ids go before it.
  Count,
};

inline constexpr int kCommandCount = static_cast<int>(CommandId::Count);

struct MenuEntry {
  enum class Kind { Menu, Submenu, Item, Separator };
  Kind kind;
  CommandId id;          // meaningless for separators
  std::string name;      // classic control name (docs/NAMES.md); empty for separators
  std::string caption;   // with its "&" access key
  std::string shortcut;  // "Ctrl+N", empty when none
  int image = 0;         // position in the menu image list, 0 for none
  int depth = 0;         // 0: menu bar entry; 1: in a menu; 2: in a submenu
  // A menu-bar entry that runs a command when chosen instead of opening a menu ("&?").
  bool runsCommand = false;
};

// Depth first, in the order the window shows them.
const std::vector<MenuEntry>& MainMenuTable();

// The menu image list, in order: image n is entry n - 1 (icon names of the desktop's theme).
const std::vector<std::string>& MenuImageIcons();

// A button of the toolbar or the address row, placed in twips inside the page area's container.
struct ToolbarButton {
  CommandId id;
  std::string name;     // classic control name
  std::string caption;  // with its "&" access key; empty for picture-only buttons
  std::string icon;     // icon name of the desktop's theme
  std::string tooltip;
  int left = 0, top = 0, width = 0, height = 0;
};
const std::vector<ToolbarButton>& ToolbarTable();

// Whether the command is a menu that opens rather than runs.
bool OpensMenu(CommandId id);

}  // namespace kst
