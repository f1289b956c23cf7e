// The controls of the favorites and history panes as the logic drives them: the favorites tree,
// the history list, the two panes with their title strips, and the favorites dialogs, with their
// designed places. The GTK widgets behind them live in src/gtk; tests use doubles.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "contracts/FavoritesOrganizing.h"
#include "core/Failure.h"

namespace kst {

// The panes' designed places and sizes, in twips.
inline constexpr int kPaneStripTop = 1230;
inline constexpr int kPaneListTop = 1470;
inline constexpr int kPaneStripHeight = 255;
inline constexpr int kFavoritesPaneWidth = 3060;
inline constexpr int kFavoritesTreeHeight = 6645;
inline constexpr int kHistoryPaneWidth = 11805;
inline constexpr int kHistoryListHeight = 2535;
inline constexpr int kPaneCloseButtonWidth = 255;

// The history list's column headers and widths in twips.
struct HistoryColumn {
  const char* header;
  int width;
};
inline constexpr HistoryColumn kHistoryColumns[] = {
    {"URL", 6800}, {"Último acceso", 1440}, {"Expiración.", 1440}, {"Nº Consultas", 2000}};

// Positions in the tree's image list.
inline constexpr int kClosedFolderImage = 1;
inline constexpr int kOpenFolderImage = 2;
inline constexpr int kRootImage = 4;
inline constexpr int kShortcutImage = 8;

struct FavoriteNode {
  std::string key{};   // unique in the tree; a shortcut's ends with "_URL"
  std::string text{};  // file or folder name bytes as found on disk (not always UTF-8)
  int image = 0;
  int selectedImage = 0;  // 0: the same as image
  std::string tag{};      // a shortcut's address
  int parent = -1;        // index of the parent node; -1 for the root
  bool expanded = false;
};

// The whole tree in the order its nodes were added; node 0 is the root.
struct FavoritesTree {
  std::vector<FavoriteNode> nodes;
};

class FavoritesTreeView {
 public:
  virtual ~FavoritesTreeView() = default;
  // Replaces every node by these (the tree is shown in one go, however large).
  virtual void Show(const FavoritesTree& tree) = 0;
};

// One row of the history list. The times are local (seconds since 1970-01-01 in local time) and
// become text only when shown (HistoryTimeText): a list of 100,000 entries formats the rows in view.
// The address lives in the table's text (HistoryTable::Address).
struct HistoryRow {
  std::size_t at = 0;    // where the address starts in the table's text
  std::size_t size = 0;  // its length in bytes, without the NUL that follows it
  std::int64_t lastAccess = 0;
  std::int64_t expiry = 0;
  std::int32_t visits = 0;
};

// The rows of the history list in the order shown, their addresses kept one after another in one
// text, each followed by a NUL: 60,000 rows cost two buffers, not 60,000 strings, and the list
// shows them from there.
struct HistoryTable {
  std::string text;
  std::vector<HistoryRow> rows;

  std::size_t size() const { return rows.size(); }
  bool empty() const { return rows.empty(); }
  std::string_view Address(std::size_t row) const { return {text.data() + rows[row].at, rows[row].size}; }
  // The address as a C string, for a widget that takes one.
  const char* CAddress(std::size_t row) const { return text.data() + rows[row].at; }
  // Appends a row with its own copy of the address.
  void Add(std::string_view address, std::int64_t lastAccess, std::int64_t expiry, std::int32_t visits) {
    rows.push_back(HistoryRow{text.size(), address.size(), lastAccess, expiry, visits});
    text.append(address);
    text.push_back('\0');
  }
};

class HistoryListView {
 public:
  virtual ~HistoryListView() = default;
  virtual void Clear() = 0;
  // Appends the rows in the given order; the list shows them in that order.
  virtual Status AddRows(HistoryTable rows) = 0;
  // The first column of the selected row; empty when nothing is selected.
  virtual std::string SelectedText() const = 0;
};

// A side pane: a title strip with its "X" button above a list control (the favorites tree or the
// history list). Places and sizes in twips inside the page area.
class SidePaneView {
 public:
  virtual ~SidePaneView() = default;
  // The pane is open exactly while its list control is visible.
  virtual bool Visible() const = 0;
  // Shows or hides the list, the strip and its button together.
  virtual Status SetVisible(bool visible) = 0;
  virtual int ListWidth() const = 0;
  virtual int ListHeight() const = 0;
  virtual int StripHeight() const = 0;
  virtual Status SetListWidth(int twips) = 0;
  virtual Status SetListHeight(int twips) = 0;
  virtual Status SetStripWidth(int twips) = 0;
  // The "X" button's left edge inside the strip.
  virtual Status SetCloseButtonLeft(int twips) = 0;
};

// What the add-favorite dialog returns.
struct NewFavorite {
  std::string name;    // as typed; made safe before it becomes a file name
  std::string folder;  // one of the folders offered, relative to the favorites folder ("" = the folder itself)
  std::string address;
};

class FavoritesDialogs {
 public:
  virtual ~FavoritesDialogs() = default;
  // Modal: name prefilled with the title, a choice among the folders, the address. Nothing when cancelled.
  virtual std::optional<NewFavorite> AskNewFavorite(const std::string& title, const std::string& address,
                                                    const std::vector<std::string>& folders) = 0;
  // Modal: returns when the person closes the dialog. Every change goes through the organizer.
  virtual void Organize(FavoritesOrganizing& organizer) = 0;
};

// Everything of the favorites and history the window provides.
struct FavoritesWidgets {
  FavoritesTreeView& tree;
  HistoryListView& historyList;
  SidePaneView& favoritesPane;
  SidePaneView& historyPane;
  FavoritesDialogs& dialogs;
};

}  // namespace kst
