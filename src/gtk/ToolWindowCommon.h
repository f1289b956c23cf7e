// Pieces the developer tool windows share on GTK: what they are built over, their search box,
// and when a tool window counts as activated.
#pragma once

#include <gtkmm.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "files/ErrorLog.h"
#include "contracts/Dialogs.h"
#include "contracts/Launcher.h"
#include "contracts/PageSources.h"
#include "contracts/TextWindows.h"
#include "contracts/WebView.h"
#include "contracts/Widgets.h"
#include "core/Observers.h"
#include "shell/TabModel.h"

namespace kst {

struct ToolWindowServices {
  Gtk::Window& mainWindow;
  WebViewSet& views;
  const TabModel& tabs;
  InputBox& input;
  Launcher& launcher;
  ErrorLog& log;
  std::filesystem::path appFolder;
  TextWindows* textWindows = nullptr;  // shows a long source when the desktop cannot; may be absent
  PageSources* pageSources = nullptr;  // the pages' original sources; may be absent
};

// The tools' search box: an editable combo box whose list keeps the order texts were added in.
// Typed text reaches it through the entry's input method; nothing here reads key presses.
class GtkSearchBox final : public ComboBox {
 public:
  explicit GtkSearchBox(Gtk::ComboBoxText& combo);
  ~GtkSearchBox() override;
  GtkSearchBox(const GtkSearchBox&) = delete;
  GtkSearchBox& operator=(const GtkSearchBox&) = delete;

  std::string Text() const override;
  void SetText(const std::string& text) override;
  void AddItem(const std::string& item) override;
  int ListCount() const override { return static_cast<int>(items_.size()); }
  std::string List(int index) const override { return items_.at(static_cast<std::size_t>(index)); }
  void SetFocus() override;

  // An entry of the list was chosen.
  [[nodiscard]] Subscription OnPick(std::function<void()> callback) { return picked_.Add(std::move(callback)); }
  // Enter in the text.
  [[nodiscard]] Subscription OnEnter(std::function<void()> callback) { return entered_.Add(std::move(callback)); }

 private:
  Gtk::ComboBoxText& combo_;
  std::vector<std::string> items_;
  int quiet_ = 0;
  Observers<> picked_, entered_;
  std::vector<sigc::connection> connections_;
};

// What a tool's logic holds for its search box once the window has gone while one of its handlers
// was still running (inside a nested event loop): a box that shows nothing.
class DetachedComboBox final : public ComboBox {
 public:
  std::string Text() const override { return text_; }
  void SetText(const std::string& text) override { text_ = text; }
  void AddItem(const std::string&) override {}
  int ListCount() const override { return 0; }
  std::string List(int) const override { return {}; }
  void SetFocus() override {}

 private:
  std::string text_;
};

// Where the keyboard was before a window of this process got it: watches every toplevel's focus
// changes. Between two windows of the process the focus-out and the focus-in come in one batch; a
// focus-out that no focus-in follows before the loop falls idle means the keyboard left the program.
class FocusHistory {
 public:
  enum class From { Outside, OwnWindow, OwnModalBox };
  // Where `window`'s latest activation came from.
  static From CameFrom(const Gtk::Window& window);
};

// Tells when a tool window becomes the active one among the program's windows: a window the
// person comes back to from another of them. Coming back from another program, or from the
// program's own message and input boxes, does not count.
class ToolActivation {
 public:
  ToolActivation(Gtk::Window& window, std::function<void()> onActivated);
  ~ToolActivation();
  ToolActivation(const ToolActivation&) = delete;
  ToolActivation& operator=(const ToolActivation&) = delete;

  // An activation the program knows of itself (shown from the menu); the window manager's own
  // report of it that may follow is not counted twice.
  void ActivateNow();

 private:
  void Raise();
  Gtk::Window& window_;
  std::function<void()> onActivated_;
  std::chrono::steady_clock::time_point ignoreUntil_{};
  sigc::connection activeChanged_, idle_;
};

// A graphical push button with an icon and a tooltip.
void MakeImageButton(Gtk::Button& button, const char* icon, const char* tooltip);
// Draws a button of the tool windows' top row, or their search box, as small as designed: the
// theme's padding would push the picture out of the 25-pixel button.
void CompactToolButton(Gtk::Button& button);
void CompactToolSearch(Gtk::ComboBoxText& combo);

// Tells a tool window's logic its inner size in twips after each new allocation, once the
// allocation pass is over (moving the content asks for another one), and whether it is minimized.
class ToolResize {
 public:
  ToolResize(Gtk::Window& window, Gtk::Layout& layout,
             std::function<void(int width, int height, bool minimized)> onResized);
  ~ToolResize();
  ToolResize(const ToolResize&) = delete;
  ToolResize& operator=(const ToolResize&) = delete;

 private:
  std::function<void(int, int, bool)> onResized_;
  bool minimized_ = false;
  // What was last told, in pixels.
  bool placed_ = false, placedMinimized_ = false;
  int width_ = 0, height_ = 0;
  sigc::connection state_, allocated_, idle_;
};

// The button row the source viewer and the element tree share: the refresh button, the search box
// with its prompt and the search button, put at their designed places in the window's layout.
// The height of a tool window's button row as drawn, in twips: the lowest edge of `row`, never less
// than `designed`. The theme's buttons and boxes are taller than designed, and whatever is placed
// below the row must not slide under them.
int RowHeight(std::initializer_list<const Gtk::Widget*> row, int designed);

class ToolToolbar {
 public:
  // In twips: the search box's width and where the search button after it stands.
  struct Places {
    int searchWidth;
    int searchButtonLeft;
  };
  ToolToolbar(Gtk::Layout& layout, Places places);
  ~ToolToolbar();
  ToolToolbar(const ToolToolbar&) = delete;
  ToolToolbar& operator=(const ToolToolbar&) = delete;

  GtkSearchBox& searchBox() { return searchBox_; }
  // The row's height as drawn (RowHeight), at least the designed 345.
  int Height() const;
  // What the buttons and the box run: `search` also when an entry of the box's list is picked,
  // `searchEnter` on Enter in the box.
  void Connect(const std::function<void()>& refresh, std::function<void()> search, std::function<void()> searchEnter);
  // Nothing runs any more: for a window on its way out.
  void Disconnect();

 private:
  Gtk::Button refreshButton_, searchButton_;
  Gtk::ComboBoxText searchCombo_{true};
  GtkSearchBox searchBox_{searchCombo_};
  std::vector<sigc::connection> connections_;
  Subscription picked_, entered_;
};

}  // namespace kst
