// The main browsing window on GTK: builds every control at its designed place, the menu bar and the
// buttons from the command tables, runs each command through the registry, and reports what the
// person does through MainWindowEvents. It holds no decisions of its own, and makes no logic: the
// program (src/app/Program.h) builds it, its views and its logic, and connects them.
#pragma once

#include <gtkmm.h>

#include <map>
#include <memory>
#include <type_traits>
#include <vector>

#include "contracts/MainWindowView.h"
#include "core/Observers.h"
#include "gtk/BrowserKeys.h"
#include "gtk/FavoritesDialogsGtk.h"
#include "gtk/GtkDialogs.h"
#include "gtk/GtkFileDialogs.h"
#include "gtk/GtkFindBar.h"
#include "gtk/GtkLauncher.h"
#include "gtk/GtkToolWindows.h"
#include "gtk/GtkWidgets.h"
#include "core/Twips.h"
#include "shell/CommandRegistry.h"
#include "shell/LoadSteps.h"
#include "shell/MenuTable.h"

namespace kst {

class MainWindowGtk final : public Gtk::Window, public MainWindowView {
 public:
  // `bannerMilliseconds`: the interval of the popup banner's timer.
  explicit MainWindowGtk(unsigned bannerMilliseconds);
  ~MainWindowGtk() override;

  // From now on the menus and buttons run their commands through `commands` (each sensitive
  // exactly while its command has a handler), and what the person does reaches `events`.
  void Connect(CommandRegistry& commands, MainWindowEvents& events);
  // Nothing reaches the logic any more: for a program on its way out.
  void Disconnect();

  // Shows it maximized (the load has run while it was hidden).
  void ShowMaximized();
  // Works out, while the window is still hidden, the styles and sizes its first showing needs.
  void PrepareToShow();
  // The "&Ventana" menu again, at the pointer: the tab strip's context menu.
  void PopUpWindowMenu() { windowPopup_.popup_at_pointer(nullptr); }
  // The search box's "Ingles" option is chosen.
  bool EnglishSearch() const { return englishOption_.get_active(); }
  // Once closed by the logic (the exit command), after the tool windows closed and it hid.
  [[nodiscard]] Subscription OnClosed(std::function<void()> callback) { return closed_.Add(std::move(callback)); }

  // MainWindowView
  std::string Caption() const override { return get_title(); }
  void SetCaption(const std::string& caption) override;
  void SetGoButtonPicture() override;
  int PageAreaWidth() const override { return pageAreaWidth_; }
  int PageAreaHeight() const override { return pageAreaHeight_; }
  Status SetPageAreaWidth(int twips) override;
  Status SetPageAreaHeight(int twips) override;
  void Close() override;

  // Its controls as the logic drives them.
  GtkComboBox& address() { return address_; }
  GtkTabStrip& tabStrip() { return strip_; }
  GtkTextBox& loadTime() { return loadTime_; }
  GtkTextBox& statusBox() { return statusBox_; }
  GtkProgress& progress() { return progress_; }
  GtkTextBox& popupBanner() { return popupBanner_; }
  GtkTimer& bannerTimer() { return bannerTimer_; }
  GtkTimer& sessionTimer() { return sessionTimer_; }
  GtkLabelBox& zoomLevel() { return zoomLevel_; }
  GtkMessageBox& messages() { return messages_; }
  GtkInputBox& input() { return input_; }
  GtkEventLoop& loop() { return loop_; }
  GtkClipboard& clipboard() { return clipboard_; }
  GtkLauncher& launcher() { return launcher_; }
  GtkToolWindows& toolWindows() { return tools_; }
  MenuImages& menuImages() { return menuImages_; }
  GtkFileDialogs& fileDialogs() { return files_; }
  GtkFocusedTextBox& focusedText() { return focusedText_; }
  GtkModalDialogs& modalDialogs() { return dialogs_; }
  GtkFindBar& findBar() { return findBar_; }
  FavoritesDialogsGtk& favoritesDialogs() { return favoritesDialogs_; }
  // The container of the controls and views, for the views and panes laid over it.
  Gtk::Overlay& pageArea() { return pageArea_; }
  // Hidden while the window is full screen.
  Gtk::Widget& menuBar() { return menuBar_; }
  Gtk::Widget& controls() { return controls_; }

 protected:
  bool on_delete_event(GdkEventAny* event) override;

 private:
  // MainWindowStyle.cpp
  static void InstallStyle();
  // MainWindowLayout.cpp
  void BuildControls();
  template <class W>
  W& Place(W& widget, int left, int top, int width, int height);
  void OnPageAreaAllocated();
  // MainWindowMenus.cpp
  void BuildMenus();
  void BuildWindowPopup();
  void WireAccessKeys(Gtk::Menu& menu);
  Gtk::MenuItem* MakeMenuItem(const MenuEntry& e);
  Gtk::Button& MakeToolbarButton(const ToolbarButton& b);
  Gtk::Button& Button(CommandId id) { return *buttons_.at(id); }
  void RunCommand(CommandId id);
  void UpdateSensitivity(CommandId id);
  // AddressTyping.cpp
  void WireTextBoxes();

  // Controls.
  Gtk::Box vbox_{Gtk::ORIENTATION_VERTICAL};
  Gtk::MenuBar menuBar_;
  Glib::RefPtr<Gtk::AccelGroup> accel_;
  Gtk::Overlay pageArea_;
  Gtk::Layout controls_;
  std::map<CommandId, std::unique_ptr<Gtk::Button>> buttons_;
  Gtk::Entry searchEntry_, loadTimeEntry_, statusEntry_, popupBannerEntry_;
  Gtk::RadioButton spanishOption_, englishOption_;
  Gtk::ComboBoxText addressCombo_{true};
  Gtk::Overlay progressBox_;
  Gtk::ProgressBar progressBar_;
  Gtk::Label progressText_;
  Gtk::Label zoomLabel_;  // the selected page's zoom level, while it is not 100 %
  Gtk::Notebook tabNotebook_;
  Gtk::Menu windowPopup_;  // the "&Ventana" menu again, as the tab strip's context menu
  // Every widget that runs a command, by command: sensitive exactly while the command has a handler.
  std::multimap<CommandId, Gtk::Widget*> commandWidgets_;

  // Adapters.
  GtkComboBox address_{addressCombo_};
  GtkTextBox loadTime_{loadTimeEntry_};
  GtkTextBox statusBox_{statusEntry_};
  GtkProgress progress_{progressBar_, progressText_, 100};
  GtkTextBox popupBanner_{popupBannerEntry_};
  GtkLabelBox zoomLevel_{zoomLabel_};
  GtkTimer bannerTimer_;
  GtkTimer sessionTimer_{300};  // the open tabs are saved at most about three times a second
  GtkEventLoop loop_;
  GtkClipboard clipboard_;
  GtkLauncher launcher_;
  GtkTabStrip strip_{tabNotebook_};
  GtkMessageBox messages_{[this]() -> Gtk::Window* { return this; }};
  GtkInputBox input_{[this]() -> Gtk::Window* { return this; }};
  GtkToolWindows tools_;
  struct NoMenuImages : MenuImages {
    void InstallMenuImages() override {}
  } menuImages_;
  GtkFileDialogs files_{[this]() -> Gtk::Window* { return this; }};
  GtkFocusedTextBox focusedText_{*this};
  GtkModalDialogs dialogs_{[this]() -> Gtk::Window* { return this; }};
  GtkFindBar findBar_;
  FavoritesDialogsGtk favoritesDialogs_{[this]() -> Gtk::Window* { return this; }};

  // What the widgets report to, while connected.
  CommandRegistry* commands_ = nullptr;
  MainWindowEvents* events_ = nullptr;
  Observers<> closed_;

  // Every connection to a GTK or GLib signal whose handler reaches the logic: cut before it goes.
  std::vector<sigc::connection> connections_;
  sigc::connection resizeIdle_, activateIdle_, typingIdle_;
  Subscription commandsSubscription_;

  int pageAreaWidth_ = 11895;
  int pageAreaHeight_ = 8475;
  int lastAllocW_ = -1, lastAllocH_ = -1;
  bool closing_ = false;
};

template <class W>
W& MainWindowGtk::Place(W& widget, int left, int top, int width, int height) {
  // An entry asks for room for a number of characters; the designed size decides here.
  if constexpr (std::is_base_of_v<Gtk::Entry, W>) widget.set_width_chars(1);
  widget.set_size_request(Px(width), Px(height));
  controls_.put(widget, Px(left), Px(top));
  return widget;
}

}  // namespace kst
