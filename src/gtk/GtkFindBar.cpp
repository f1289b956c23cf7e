/*
 * Builds the find bar's widgets and turns the person's typing, keys, clicks and the case toggle
 * into calls on the events object given through SetEvents. The CSS is installed once per process,
 * on the default screen at application priority. Every handler checks events_ first, so nothing is
 * reported before SetEvents is called or once the destructor has nulled it. Show brings the bar up
 * with the entry focused and its old text selected.
 */
#include "gtk/GtkFindBar.h"

namespace kst {

namespace {

// Opaque, as it lies over the page; compact enough to fit an 800-pixel window.
const char* kFindBarCss = R"css(
  .kst-findbar { background-color: @theme_bg_color; color: @theme_fg_color; }
  .kst-findbar > border { border: 1px solid @borders; }
  .kst-findbar button { min-height: 0; padding: 2px 6px; }
  .kst-findbar button.image-button { min-width: 0; padding: 2px; }
  .kst-findbar entry { min-height: 0; }
)css";

}  // namespace

GtkFindBar::GtkFindBar() {
  // The function-local static runs this lambda only the first time any find bar is built, and the
  // provider then stays on the screen for every later bar.
  static const bool styled = [] {
    auto css = Gtk::CssProvider::create();
    css->load_from_data(kFindBarCss);
    Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), css,
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    return true;
  }();
  (void)styled;
  frame_.get_style_context()->add_class("kst-findbar");
  frame_.set_halign(Gtk::ALIGN_END);
  frame_.set_valign(Gtk::ALIGN_END);
  frame_.set_margin_end(16);
  frame_.set_margin_bottom(8);
  frame_.add(box_);
  box_.set_border_width(3);
  entry_.set_width_chars(14);
  entry_.set_placeholder_text("Texto a buscar");
  previous_.set_label("_Anterior");
  previous_.set_use_underline(true);
  next_.set_label("_Siguiente");
  next_.set_use_underline(true);
  close_.set_image_from_icon_name("window-close", Gtk::ICON_SIZE_MENU);
  close_.set_relief(Gtk::RELIEF_NONE);
  close_.set_tooltip_text("Cerrar la barra de búsqueda");
  result_.set_width_chars(18);
  result_.set_xalign(0);
  for (Gtk::Widget* w :
       std::initializer_list<Gtk::Widget*>{&label_, &entry_, &previous_, &next_, &matchCase_, &result_, &close_})
    box_.pack_start(*w, Gtk::PACK_SHRINK);
  box_.show_all();
  // show_all above makes the children visible now; no_show_all keeps a show_all on the enclosing
  // window from revealing the frame, so it appears only through Show.
  frame_.set_no_show_all(true);

  // Typed text arrives through the entry's own input handling; keys that type nothing steer the bar.
  connections_.push_back(entry_.signal_changed().connect([this] {
    if (events_) events_->OnTextChanged();
  }));
  connections_.push_back(entry_.signal_activate().connect([this] {
    if (events_) events_->OnNext();
  }));
  // Connected before the entry's default handler. Returning true stops Escape and Shift+Enter
  // there; plain Enter returns false and reaches activate, which means next.
  connections_.push_back(entry_.signal_key_press_event().connect(
      [this](GdkEventKey* e) {
        if (!events_) return false;
        if (e->keyval == GDK_KEY_Escape) {
          events_->OnClose();
          return true;
        }
        if ((e->keyval == GDK_KEY_Return || e->keyval == GDK_KEY_KP_Enter) && (e->state & GDK_SHIFT_MASK)) {
          events_->OnPrevious();
          return true;
        }
        return false;
      },
      false));
  connections_.push_back(previous_.signal_clicked().connect([this] {
    if (events_) events_->OnPrevious();
  }));
  connections_.push_back(next_.signal_clicked().connect([this] {
    if (events_) events_->OnNext();
  }));
  connections_.push_back(matchCase_.signal_toggled().connect([this] {
    if (events_) events_->OnMatchCaseToggled();
  }));
  connections_.push_back(close_.signal_clicked().connect([this] {
    if (events_) events_->OnClose();
  }));
}

GtkFindBar::~GtkFindBar() {
  // Cleared before disconnecting, so any signal raised while the members are destroyed after this
  // body reaches no events object.
  events_ = nullptr;
  for (auto& c : connections_) c.disconnect();
}

void GtkFindBar::Show() {
  frame_.show();
  entry_.grab_focus();
  // The whole text is selected, so typing a new search replaces the old one.
  entry_.select_region(0, -1);
}

void GtkFindBar::Hide() { frame_.hide(); }

}  // namespace kst
