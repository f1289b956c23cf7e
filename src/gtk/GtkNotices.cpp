#include "gtk/GtkNotices.h"

#include <algorithm>

#include "gtk/GtkWidgets.h"

namespace kst {

GtkNoticeBar::GtkNoticeBar(Gtk::MessageType type) {
  bar_.set_message_type(type);
  label_.set_line_wrap(true);
  label_.set_xalign(0);
  label_.show();
  if (auto* content = dynamic_cast<Gtk::Container*>(bar_.get_content_area())) content->add(label_);
  bar_.add_button(kNoticeCloseCaption, Gtk::RESPONSE_CLOSE);
  // The bar's own child: the handler goes with it.
  bar_.signal_response().connect([this](int) { bar_.hide(); });
  bar_.set_no_show_all(true);  // shown only while it has something to say
}

void GtkNoticeBar::Show(const std::string& text) {
  label_.set_text(GtkTextBox::Sanitized(text));
  bar_.show();
}

GtkNotices::GtkNotices() {
  box_.set_valign(Gtk::ALIGN_START);  // where the overlay puts it while no page places it
  box_.pack_start(sandbox_.widget(), Gtk::PACK_SHRINK);
  box_.pack_start(session_.widget(), Gtk::PACK_SHRINK);
  // Nothing of it lies over the page while no bar has anything to say.
  box_.set_no_show_all(true);
  for (GtkNoticeBar* bar : {&sandbox_, &session_}) {
    connections_.push_back(bar->widget().signal_show().connect([this] { Update(); }));
    connections_.push_back(bar->widget().signal_hide().connect([this] { Update(); }));
  }
}

void GtkNotices::Update() { box_.set_visible(sandbox_.Shown() || session_.Shown()); }

GtkNotices::~GtkNotices() {
  for (auto& c : connections_) c.disconnect();
  Detach();
}

void GtkNotices::Detach() {
  placing_.disconnect();
  page_ = nullptr;
}

void GtkNotices::Attach(Gtk::Overlay& pageArea, std::function<Gdk::Rectangle()> page) {
  page_ = std::move(page);
  placing_ = pageArea.signal_get_child_position().connect(sigc::mem_fun(*this, &GtkNotices::Place), false);
  pageArea.add_overlay(box_);
}

bool GtkNotices::Place(Gtk::Widget* child, Gdk::Rectangle& allocation) {
  if (child != &box_ || !page_) return false;
  const Gdk::Rectangle page = page_();
  int minimum = 0, natural = 0;
  box_.get_preferred_height_for_width(page.get_width(), minimum, natural);
  allocation = Gdk::Rectangle(page.get_x(), page.get_y(), page.get_width(), std::min(natural, page.get_height()));
  return true;
}

}  // namespace kst
