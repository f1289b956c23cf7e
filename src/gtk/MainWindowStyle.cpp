// The main window's look: the classic toolbar's small buttons, boxes and tabs, on every screen.
#include "gtk/MainWindowGtk.h"

namespace kst {

namespace {

const char* kCss = R"css(
  .kst-toolbar button { padding: 0 2px; min-height: 0; min-width: 0; }
  .kst-toolbar button.image-button, .kst-toolbar button.image-button:not(.text-button) {
    padding: 0; border-width: 1px; min-height: 0; min-width: 0; }
  .kst-toolbar button label { font-size: 7.5pt; margin: 0; padding: 0; min-height: 0; }
  .kst-toolbar button image { margin: 0; padding: 0; min-height: 0; min-width: 0; }
  .kst-toolbar entry { min-height: 0; padding: 0 2px; font-size: 8pt; }
  .kst-toolbar entry.kst-grey { background: #d4d0c8; color: #000000; }
  .kst-toolbar entry.kst-banner { background: #ff0000; color: #ffffff; font-weight: bold; }
  .kst-toolbar radiobutton { padding: 0; min-height: 0; font-size: 7.5pt; }
  .kst-toolbar radiobutton radio { margin-right: 2px; margin-left: 0; min-width: 11px; min-height: 11px; }
  .kst-toolbar .kst-progress-text { font-family: Tahoma, sans-serif; font-size: 8.25pt; }
  .kst-toolbar progressbar { -GtkProgressBar-min-horizontal-bar-width: 1; min-width: 0; }
  .kst-toolbar progressbar trough { min-width: 0; min-height: 21px; border-radius: 0;
    background: #ffffff; border-color: #808080; }
  .kst-toolbar progressbar progress { min-height: 21px; min-width: 0; border-radius: 0;
    background: #316ac5; border-color: #316ac5; }
  @define-color kst_progress_text #000000;
  @define-color kst_progress_fill_text #ffffff;
  .kst-toolbar overlay > .kst-progress-text { color: @kst_progress_text; }
  .kst-toolbar overlay > .kst-progress-text.kst-on-fill { color: @kst_progress_fill_text; }
  .kst-toolbar combobox entry { padding-top: 0; padding-bottom: 0; }
  .kst-toolbar combobox button { padding: 0 2px; min-height: 0; }
  .kst-toolbar combobox { -GtkComboBox-appears-as-list: 1; }
  .kst-toolbar notebook tab { padding: 0 8px; min-height: 0; font-size: 8.25pt; }
  .kst-toolbar notebook tab label { margin-bottom: 3px; }
  .kst-toolbar notebook tab:checked { background-color: @theme_base_color; color: @theme_text_color; box-shadow: inset 0 -2px @theme_selected_bg_color; }
  .kst-toolbar notebook header { padding: 0; }
  .kst-dialog button { padding: 0 2px; min-height: 0; min-width: 0; }
)css";

}  // namespace

void MainWindowGtk::InstallStyle() {
  auto css = Gtk::CssProvider::create();
  // The progress bar's least width is a style property GTK calls deprecated, yet it is the only
  // thing that lets the bar be narrower than 150 px: that one notice is not printed (the handler
  // runs before GTK's own, which prints it).
  css->signal_parsing_error().connect(
      [raw = css->gobj()](const Glib::RefPtr<const Gtk::CssSection>&, const Glib::Error& e) {
        if (e.domain() == GTK_CSS_PROVIDER_ERROR && e.code() == GTK_CSS_PROVIDER_ERROR_DEPRECATED)
          g_signal_stop_emission_by_name(raw, "parsing-error");
      },
      false);
  css->load_from_data(kCss);
  Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

}  // namespace kst
