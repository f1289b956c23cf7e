// The "Ventanas bloqueadas" window on GTK: the addresses the selected tab's page tried to open and
// was refused, and "Abrir" for the chosen one. It shows what the blocked-popups logic says.
#pragma once

#include <gtkmm.h>

#include <string>
#include <vector>

#include "contracts/BlockedPopupsView.h"

namespace kst {

class BlockedPopupsWindowGtk final : public Gtk::Window, public BlockedPopupsView {
 public:
  BlockedPopupsWindowGtk();
  ~BlockedPopupsWindowGtk() override;

  void SetEvents(BlockedPopupsViewEvents* events) override { events_ = events; }
  void Present() override;
  void SetAddresses(const std::vector<std::string>& addresses) override;

  // For the tests: the list as shown, its heading and the buttons.
  Gtk::TreeView& list() { return list_; }
  Gtk::Label& heading() { return heading_; }
  Gtk::Button& openButton() { return open_; }

 protected:
  bool on_delete_event(GdkEventAny* event) override;

 private:
  void OpenSelected();

  struct Columns : Gtk::TreeModelColumnRecord {
    Columns() { add(address); }
    Gtk::TreeModelColumn<Glib::ustring> address;
  } columns_;
  Glib::RefPtr<Gtk::ListStore> store_;
  Gtk::Box box_{Gtk::ORIENTATION_VERTICAL, 6};
  Gtk::Label heading_;
  Gtk::ScrolledWindow scroll_;
  Gtk::TreeView list_;
  Gtk::ButtonBox buttons_{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Button open_{"Abrir"}, close_{"Cerrar"};
  BlockedPopupsViewEvents* events_ = nullptr;
  std::vector<sigc::connection> connections_;
};

}  // namespace kst
