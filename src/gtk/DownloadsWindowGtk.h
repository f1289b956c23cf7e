// The Descargas window on GTK: the list of downloads and its four buttons. It shows what the
// downloads logic says and hands the buttons and the selection to it.
#pragma once

#include <gtkmm.h>

#include "contracts/Downloads.h"

namespace kst {

class DownloadsWindowGtk final : public Gtk::Window, public DownloadsView {
 public:
  DownloadsWindowGtk();
  ~DownloadsWindowGtk() override;

  void SetEvents(DownloadsViewEvents* events) override { events_ = events; }
  void Present() override;
  void SetRow(int position, const DownloadRowText& row) override;
  int SelectedRow() const override;
  void SetActions(bool open, bool openFolder, bool cancel, bool retry) override;

  // For the tests: the list as shown, and the buttons.
  Gtk::TreeView& list() { return list_; }
  Gtk::Button& openButton() { return open_; }
  Gtk::Button& openFolderButton() { return openFolder_; }
  Gtk::Button& cancelButton() { return cancel_; }
  Gtk::Button& retryButton() { return retry_; }

 protected:
  bool on_delete_event(GdkEventAny* event) override;

 private:
  struct Columns : Gtk::TreeModelColumnRecord {
    Columns() {
      add(name);
      add(percent);
      add(progress);
      add(speed);
      add(state);
    }
    Gtk::TreeModelColumn<Glib::ustring> name;
    Gtk::TreeModelColumn<int> percent;
    Gtk::TreeModelColumn<Glib::ustring> progress;
    Gtk::TreeModelColumn<Glib::ustring> speed;
    Gtk::TreeModelColumn<Glib::ustring> state;
  } columns_;
  Glib::RefPtr<Gtk::ListStore> store_;
  Gtk::Box box_{Gtk::ORIENTATION_VERTICAL, 6};
  Gtk::Box buttons_{Gtk::ORIENTATION_HORIZONTAL, 6};
  Gtk::Button open_{"Abrir"}, openFolder_{"Abrir carpeta"}, cancel_{"Cancelar"}, retry_{"Reintentar"};
  Gtk::ScrolledWindow scroll_;
  Gtk::TreeView list_;
  Gtk::CellRendererProgress progressCell_;
  DownloadsViewEvents* events_ = nullptr;
  std::vector<sigc::connection> connections_;
};

}  // namespace kst
