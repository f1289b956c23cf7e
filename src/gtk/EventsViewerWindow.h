// The events viewer's window ("VEventos"): refresh and search buttons, the search box and the list
// of status texts at their designed places, and "Seguir" after them in the same row; the logic the
// program connects to it decides everything else.
#pragma once

#include <gtkmm.h>

#include <memory>

#include "contracts/EventsViewerView.h"
#include "contracts/ToolSearch.h"
#include "gtk/GtkWidgets.h"
#include "gtk/ToolWindowCommon.h"

namespace kst {

class EventsViewerWindow final : public Gtk::Window, public EventsViewerView {
 public:
  EventsViewerWindow();
  ~EventsViewerWindow() override;

  // Its boxes, parented on the window.
  MessageBox& messages() { return messages_; }
  // From now on the buttons, the box, "Seguir" and the window's own changes reach `events`.
  void Connect(std::shared_ptr<EventsViewerEvents> events);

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
  std::shared_ptr<EventsViewerEvents> events_;
  std::vector<sigc::connection> connections_;
  Subscription entered_, picked_;
  sigc::connection update_;  // the scheduled update of a following list
  std::unique_ptr<ToolResize> resize_;
};

}  // namespace kst
