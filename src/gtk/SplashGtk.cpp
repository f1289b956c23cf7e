/*
 * Builds the startup splash: an undecorated, fixed-size window whose Gtk::Fixed area places a
 * picture, a progress bar and three labels at twip positions, styled by CSS scoped to the
 * kst-splash class. Show centres the window on a monitor, SetBarValue turns a count into the bar's
 * fraction, and a draw handler records once the window has been painted.
 */
#include "gtk/SplashGtk.h"

#include "core/Twips.h"

namespace kst {

namespace {

const char* kSplashCss = R"css(
  .kst-splash { background-color: rgb(140, 174, 231); color: #000000; }
  .kst-splash progressbar { font-family: Tahoma, sans-serif; font-size: 8.25pt; color: #000000; }
  .kst-splash progressbar trough { background-color: #ffffff; min-height: 25px; border-radius: 0; }
  .kst-splash progressbar progress { min-height: 25px; border-radius: 0; }
  .kst-splash .kst-product { font-family: Arial, sans-serif; font-size: 18pt; font-weight: bold; }
  .kst-splash .kst-company { font-family: Arial, sans-serif; font-size: 8.25pt; }
  .kst-splash .kst-version { font-family: Arial, sans-serif; font-size: 12pt; font-weight: bold; }
)css";

}  // namespace

SplashGtk::SplashGtk() {
  set_title(kSplashWindowTitle);
  set_type_hint(Gdk::WINDOW_TYPE_HINT_SPLASHSCREEN);
  set_decorated(false);
  set_deletable(false);
  set_resizable(false);
  set_skip_taskbar_hint(true);
  set_skip_pager_hint(true);
  set_size_request(Px(8370), Px(6285));
  get_style_context()->add_class("kst-splash");
  // A new provider is added to the screen every time a splash is created.
  auto css = Gtk::CssProvider::create();
  css->load_from_data(kSplashCss);
  get_style_context()->add_provider_for_screen(Gdk::Screen::get_default(), css,
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);

  picture_.set_from_icon_name("web-browser", Gtk::ICON_SIZE_DIALOG);
  picture_.set_pixel_size(128);
  // Half the window's width minus 64, half of the 128-pixel icon, centres the picture
  // horizontally.
  area_.put(picture_, Px(8370) / 2 - 64, Px(600));
  bar_.set_show_text(true);
  bar_.set_text(kSplashBarText);
  bar_.set_size_request(Px(4275), Px(435));
  area_.put(bar_, Px(270), Px(3870));
  product_.set_text(kSplashProduct);
  product_.get_style_context()->add_class("kst-product");
  area_.put(product_, Px(1320), Px(5010));
  company_.set_text(kSplashCompany);
  company_.set_xalign(0);
  company_.get_style_context()->add_class("kst-company");
  company_.set_size_request(Px(1815), Px(255));
  area_.put(company_, Px(600), Px(5910));
  version_.set_text("Versión");
  version_.set_xalign(1);
  version_.get_style_context()->add_class("kst-version");
  area_.put(version_, Px(6270), Px(5910));
  add(area_);
  // After the window's own drawing, children included: the whole splash is on the screen.
  drawnConnection_ = signal_draw().connect(
      [this](const Cairo::RefPtr<Cairo::Context>&) {
        drawn_ = true;
        return false;
      },
      true);
}

void SplashGtk::Show() {
  // Centred on the screen: (screen - splash) / 2 on each axis.
  if (auto display = Gdk::Display::get_default()) {
    auto monitor = display->get_primary_monitor();
    // Without a primary monitor the first one is used; with no monitor at all the window is shown
    // where the system puts it.
    if (!monitor && display->get_n_monitors() > 0) monitor = display->get_monitor(0);
    if (monitor) {
      Gdk::Rectangle g;
      monitor->get_geometry(g);
      // For a 1920-pixel monitor at x 0 and a 560-pixel splash, x = (1920 - 560) / 2 = 680.
      move(g.get_x() + (g.get_width() - Px(8370)) / 2, g.get_y() + (g.get_height() - Px(6285)) / 2);
    }
  }
  show_all();
}

void SplashGtk::SetBarValue(int value) {
  value_ = value;
  // value_ keeps the raw number while the bar gets it clamped: half of kBarMax shows 0.5, negative
  // values show 0, and anything above kBarMax shows a full bar.
  bar_.set_fraction(std::clamp(static_cast<double>(value) / kBarMax, 0.0, 1.0));
}

}  // namespace kst
