#include "gtk/DesignedForm.h"

#include <algorithm>
#include <cmath>

#include "core/Twips.h"

namespace kst {

int DesignedForm::Scaled(int twips) const {
  return static_cast<int>(std::lround(static_cast<double>(twips) * factor_ / kTwipsPerPixel));
}

Gtk::Widget& DesignedForm::PutInFrame(Gtk::Frame& frame, Gtk::Fixed& area, Gtk::Widget& widget, int left, int top,
                                      int width, int height) {
  auto move = [&frame, &area](Gtk::Widget& w, int x, int y) {
    int caption = 0, natural = 0;
    if (Gtk::Widget* label = frame.get_label_widget()) label->get_preferred_height(caption, natural);
    const int border = 1;
    x = std::max(0, x - border);
    y = std::max(0, y - std::max(caption, border));
    if (w.get_parent() == &area)
      area.move(w, x, y);
    else
      area.put(w, x, y);
  };
  items_.push_back({&widget, move, left, top, width, height});
  widget.set_size_request(Scaled(width), Scaled(height));
  move(widget, Scaled(left), Scaled(top));
  return widget;
}

bool DesignedForm::FitsAt(double factor) const {
  for (const Item& item : items_) {
    // A frame's room is what it holds.
    if (dynamic_cast<Gtk::Frame*>(item.widget)) continue;
    // A hidden control measures nothing; one shown only at times needs its room all the same.
    const bool hidden = !item.widget->get_visible();
    if (hidden) item.widget->show();
    int minWidth = 0, naturalWidth = 0, minHeight = 0, naturalHeight = 0;
    item.widget->get_preferred_width(minWidth, naturalWidth);
    const double width = item.width * factor / kTwipsPerPixel, height = item.height * factor / kTwipsPerPixel;
    item.widget->get_preferred_height_for_width(std::max(minWidth, static_cast<int>(width)), minHeight, naturalHeight);
    if (hidden) item.widget->hide();
    if (minWidth > width + 0.5 || minHeight > height + 0.5) return false;
  }
  return true;
}

double DesignedForm::Grow() {
  // What each control needs, free of the size it was given.
  for (const Item& item : items_) {
    item.widget->set_size_request(-1, -1);
    // A wrapping label asks for no more width than its longest word: its room is its designed width.
    if (auto* label = dynamic_cast<Gtk::Label*>(item.widget); label && label->get_line_wrap())
      label->set_max_width_chars(1);
  }
  // The least factor at which everything fits: a wrapping text needs fewer lines as it widens, so
  // more room never makes a control fit less.
  double low = 1.0, high = 1.0;
  while (!FitsAt(high) && high < 4.0) high *= 1.25;
  if (high > 1.0) {
    low = high / 1.25;
    for (int step = 0; step < 10; ++step) {
      const double middle = (low + high) / 2;
      (FitsAt(middle) ? high : low) = middle;
    }
  }
  factor_ = std::ceil(high * 100) / 100;
  for (const Item& item : items_) {
    item.widget->set_size_request(Scaled(item.width), Scaled(item.height));
    item.move(*item.widget, Scaled(item.left), Scaled(item.top));
  }
  return factor_;
}

}  // namespace kst
