#include "gtk/MainWindowGtk.h"

#include "core/Twips.h"

namespace kst {

MainWindowGtk::MainWindowGtk(unsigned bannerMilliseconds) : bannerTimer_(bannerMilliseconds) {
  set_title(kInitialWindowCaption);
  set_icon_name("web-browser");
  set_default_size(Px(11940), Px(8505));
  InstallStyle();

  accel_ = Gtk::AccelGroup::create();
  add_accel_group(accel_);

  add(vbox_);
  vbox_.pack_start(menuBar_, Gtk::PACK_SHRINK);
  vbox_.pack_start(pageArea_, Gtk::PACK_EXPAND_WIDGET);
  pageArea_.add(controls_);
  controls_.get_style_context()->add_class("kst-toolbar");

  BuildControls();
  BuildMenus();
  BuildWindowPopup();
}

MainWindowGtk::~MainWindowGtk() { Disconnect(); }

void MainWindowGtk::Connect(CommandRegistry& commands, MainWindowEvents& events) {
  commands_ = &commands;
  events_ = &events;
  // Every item and button runs its command through the registry, and is sensitive exactly while
  // the command has a handler.
  for (const auto& [id, widget] : commandWidgets_) UpdateSensitivity(id);
  commandsSubscription_ = commands.OnHandlerChanged([this](CommandId id, bool) { UpdateSensitivity(id); });
  WireTextBoxes();

  connections_.push_back(
      pageArea_.signal_size_allocate().connect([this](Gtk::Allocation&) { OnPageAreaAllocated(); }, true));
  // The first time the window is shown counts as its first activation even where no window
  // manager hands out focus; later activations do nothing anyway.
  connections_.push_back(signal_map_event().connect(
      [this](GdkEventAny*) {
        activateIdle_.disconnect();
        // Ahead of drawing: the blank pages of the first activation come before the first
        // page's own title, however quickly that page loads.
        activateIdle_ = Glib::signal_idle().connect(
            [this] {
              if (events_) events_->OnActivated();
              return false;
            },
            Glib::PRIORITY_HIGH_IDLE);
        return false;
      },
      true));
  connections_.push_back(property_is_active().signal_changed().connect([this] {
    if (property_is_active().get_value() && events_) events_->OnActivated();
  }));
}

void MainWindowGtk::Disconnect() {
  // Everything that can call into the logic is cut first: the notebook, the views and the timers
  // still raise signals while they are torn down, and none of them may reach a handler that is gone.
  for (auto& c : connections_) c.disconnect();
  connections_.clear();
  for (auto* c : {&resizeIdle_, &activateIdle_, &typingIdle_}) c->disconnect();
  commandsSubscription_.Reset();
  commands_ = nullptr;
  events_ = nullptr;
  strip_.Detach();
  bannerTimer_.SetEnabled(false);
  sessionTimer_.SetEnabled(false);
  findBar_.SetEvents(nullptr);
  tools_.CloseAll();
}

void MainWindowGtk::ShowMaximized() {
  // Opens maximized. Where no window manager does that, the window already has the size of the
  // work area, so the first layout is the final one (a later resize would only reach the view of
  // the selected tab).
  if (auto display = Gdk::Display::get_default()) {
    auto monitor = display->get_primary_monitor();
    if (!monitor && display->get_n_monitors() > 0) monitor = display->get_monitor(0);
    if (monitor) {
      Gdk::Rectangle area;
      monitor->get_workarea(area);
      set_default_size(area.get_width(), area.get_height());
      move(area.get_x(), area.get_y());
    }
  }
  maximize();
  show_all();
  present();
}

void MainWindowGtk::PrepareToShow() {
  // What ShowMaximized shows anyway; realizing then works out every style and size the first
  // showing needs. The allocation it makes reaches no one: the page area reports only while the
  // window is shown.
  show_all_children();
  realize();
}

void MainWindowGtk::SetCaption(const std::string& caption) { set_title(GtkTextBox::Sanitized(caption)); }

void MainWindowGtk::Close() {
  closing_ = true;
  tools_.CloseAll();
  hide();
  closed_.Notify();
}

bool MainWindowGtk::on_delete_event(GdkEventAny*) {
  // The title bar's close button ends the program the same way as the exit command.
  if (!closing_ && events_) events_->OnCloseRequested();
  return true;
}

}  // namespace kst
