// The events viewer's window ("VEventos"): refresh and search buttons, the search box and the list
// of status texts at their designed places; the logic decides everything else.
#pragma once

#include <gtkmm.h>

#include <memory>

#include "app/BrowserState.h"
#include "platform/EventsViewerView.h"
#include "platform/gtk/GtkWidgets.h"
#include "tools/EventsViewer.h"

namespace kst {

class EventsViewerWindow final : public Gtk::Window, public EventsViewerView {
 public:
  explicit EventsViewerWindow(const BrowserState& state);
  ~EventsViewerWindow() override;

  EventsViewer& logic() { return logic_; }

  // EventsViewerView
  void SetCaption(const std::string& caption) override { set_title(caption); }
  void ClearItems() override;
  void AddItems(const std::vector<std::string>& labels) override;
  int ItemCount() const override;
  std::string ItemLabel(int index) const override;
  void SelectItem(int index) override;
  void FocusList() override { list_.grab_focus(); }
  void PlaceList(int left, int top, int width, int height) override;
  std::string SearchText() const override;
  int SearchEntryCount() const override { return static_cast<int>(searchEntries_.size()); }
  std::string SearchEntry(int index) const override { return searchEntries_.at(static_cast<std::size_t>(index)); }
  void AddSearchEntry(const std::string& text) override;
  void FocusSearch() override;

 private:
  struct Columns : Gtk::TreeModelColumnRecord {
    Columns() { add(label); }
    Gtk::TreeModelColumn<Glib::ustring> label;
  };

  Gtk::Layout layout_;
  Gtk::Button refreshButton_, searchButton_;
  Gtk::ComboBoxText searchBox_{true};
  Gtk::ScrolledWindow listScroll_;
  Gtk::TreeView list_;
  Columns columns_;
  Glib::RefPtr<Gtk::ListStore> store_;
  std::vector<std::string> searchEntries_;
  GtkMessageBox messages_{[this]() -> Gtk::Window* { return this; }};
  EventsViewer logic_;
  std::vector<sigc::connection> connections_;
  int quiet_ = 0;  // while > 0, the program itself is changing the search box
  int lastWidth_ = -1, lastHeight_ = -1;
};

}  // namespace kst
