// The events viewer's window ("VEventos"): refresh and search buttons, the search box and the list
// of status texts at their designed places, and "Seguir" after them in the same row; the logic
// decides everything else.
#pragma once

#include <gtkmm.h>

#include <memory>

#include "shell/BrowserState.h"
#include "contracts/EventsViewerView.h"
#include "gtk/GtkWidgets.h"
#include "gtk/ToolWindowCommon.h"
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
  int ButtonHeight() const override;
  ComboBox& SearchBox() override { return searchBox_; }
  void ScheduleUpdate() override;

 private:
  struct Columns : Gtk::TreeModelColumnRecord {
    Columns() { add(label); }
    Gtk::TreeModelColumn<Glib::ustring> label;
  };

  Gtk::Layout layout_;
  Gtk::Button refreshButton_, searchButton_;
  Gtk::ComboBoxText searchCombo_{true};
  GtkSearchBox searchBox_{searchCombo_};
  Gtk::CheckButton followCheck_;
  Gtk::ScrolledWindow listScroll_;
  Gtk::TreeView list_;
  Columns columns_;
  Glib::RefPtr<Gtk::ListStore> store_;
  GtkMessageBox messages_{[this]() -> Gtk::Window* { return this; }};
  EventsViewer logic_;
  std::vector<sigc::connection> connections_;
  sigc::connection update_;  // the scheduled update of a following list
  std::unique_ptr<ToolResize> resize_;
};

}  // namespace kst
