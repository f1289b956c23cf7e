// The main window's controls at their designed places (in twips), and the page area's size as the
// logic lays it out.
#include "gtk/MainWindowGtk.h"
#include "core/Twips.h"

namespace kst {

void MainWindowGtk::BuildControls() {
  for (const ToolbarButton& b : ToolbarTable()) MakeToolbarButton(b);

  Place(searchEntry_, 5010, 30, 2625, 270);
  spanishOption_.set_label("Español");
  englishOption_.set_label("Ingles");
  englishOption_.join_group(spanishOption_);
  spanishOption_.set_active(true);
  Place(spanishOption_, 8370, 30, 855, 255);
  Place(englishOption_, 9240, 30, 735, 255);
  loadTimeEntry_.set_editable(false);
  loadTimeEntry_.set_alignment(0.5);
  loadTimeEntry_.set_text("Text1");
  loadTimeEntry_.get_style_context()->add_class("kst-grey");
  Place(loadTimeEntry_, 9990, 30, 1245, 270);
  statusEntry_.set_editable(false);
  statusEntry_.set_text("Kestrun - Browser");
  statusEntry_.get_style_context()->add_class("kst-grey");
  Place(statusEntry_, 5010, 300, 6225, 270);
  popupBannerEntry_.set_editable(false);
  popupBannerEntry_.set_alignment(0.5);
  popupBannerEntry_.set_text("¡ Publicidad bloqueada !");
  popupBannerEntry_.get_style_context()->add_class("kst-banner");
  popupBannerEntry_.set_no_show_all(true);
  Place(popupBannerEntry_, 5010, 300, 6225, 285);
  // A click on the banner lists the windows the page was refused.
  popupBannerEntry_.set_tooltip_text("Pulse para ver las ventanas bloqueadas");
  popupBannerEntry_.signal_button_press_event().connect(
      [this](GdkEventButton*) {
        RunCommand(CommandId::ShowBlockedPopups);
        return true;
      },
      false);

  // Address row.
  addressCombo_.get_entry()->set_text(kInitialUrlText);
  addressCombo_.get_entry()->set_width_chars(1);
  Place(addressCombo_, 0, 570, 9555, 330);
  progressBar_.set_text("0 %");
  progressBar_.set_fraction(0);
  progressBar_.set_valign(Gtk::ALIGN_FILL);
  progressText_.set_text("0 %");
  progressText_.get_style_context()->add_class("kst-progress-text");
  progressBox_.add(progressBar_);
  progressBox_.add_overlay(progressText_);
  progressBox_.set_overlay_pass_through(progressText_, true);
  Place(progressBox_, 9870, 570, 1575, 345);

  // Tab row: the strip shows the tab model's tabs once it is attached.
  tabNotebook_.set_show_border(false);
  tabNotebook_.set_scrollable(true);
  Place(tabNotebook_, 0, 960, 4305, 345);
  // Below the progress box's right end, in the tab row (above the strip); shown only while a page is zoomed.
  zoomLabel_.set_xalign(1);
  zoomLabel_.get_style_context()->add_class("kst-progress-text");
  zoomLabel_.set_no_show_all(true);
  Place(zoomLabel_, 10545, 990, 900, 255);
}

Status MainWindowGtk::SetPageAreaWidth(int twips) {
  if (twips < 0) return StandardFailure(err::kInvalidPropertyValue, "PictureB");
  pageAreaWidth_ = twips;
  return {};
}

Status MainWindowGtk::SetPageAreaHeight(int twips) {
  if (twips < 0) return StandardFailure(err::kInvalidPropertyValue, "PictureB");
  pageAreaHeight_ = twips;
  return {};
}

void MainWindowGtk::OnPageAreaAllocated() {
  // Realized ahead of its showing, the hidden window is laid out at a size it will not keep: the
  // logic hears of the page area's size once the window shows.
  if (!get_visible()) return;
  Gtk::Allocation a = pageArea_.get_allocation();
  if (a.get_width() == lastAllocW_ && a.get_height() == lastAllocH_) return;
  lastAllocW_ = a.get_width();
  lastAllocH_ = a.get_height();
  // Outside the allocation pass: the views' new sizes ask for another one.
  if (resizeIdle_.connected()) return;
  resizeIdle_ = Glib::signal_idle().connect([this] {
    // The container fills the window below the menu bar; the rule's window size adds back the
    // twips that frame, caption and menu bar took on the designed window.
    if (events_) events_->OnResized(Tw(lastAllocW_) + kMainFrameWidth, Tw(lastAllocH_) + kMainFrameHeight);
    return false;
  });
}

}  // namespace kst
