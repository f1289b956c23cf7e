// A form laid out as it was designed: each control at its place and size in twips, in a fixed
// container. The theme's font is larger than the one the form was designed for; where a control's
// text needs more room than designed, the whole form grows by one factor, so it keeps its
// proportions and no control runs into the next.
#pragma once

#include <gtkmm.h>

#include <functional>
#include <vector>

namespace kst {

class DesignedForm {
 public:
  // Puts the widget at its designed place now; Grow() may move and widen it later.
  template <class Container>  // Gtk::Fixed or Gtk::Layout
  Gtk::Widget& Put(Container& into, Gtk::Widget& widget, int left, int top, int width, int height) {
    items_.push_back(
        {&widget, [&into](Gtk::Widget& w, int x, int y) { into.move(w, x, y); }, left, top, width, height});
    widget.set_size_request(Scaled(width), Scaled(height));
    into.put(widget, Scaled(left), Scaled(top));
    return widget;
  }

  // Puts the widget into the area a frame holds, at its designed place relative to the frame's outer
  // edge (the frame's border and caption taken off as drawn).
  Gtk::Widget& PutInFrame(Gtk::Frame& frame, Gtk::Fixed& area, Gtk::Widget& widget, int left, int top, int width,
                          int height);

  // Measures every control put so far (in its window, with its style and its texts) and grows the
  // form by the least factor at which each fits; returns that factor. Run again after the texts
  // change, before the form is shown.
  double Grow();

  double factor() const { return factor_; }
  // A designed length in twips as drawn now, in pixels.
  int Scaled(int twips) const;

 private:
  bool FitsAt(double factor) const;

  struct Item {
    Gtk::Widget* widget;
    std::function<void(Gtk::Widget&, int, int)> move;
    int left, top, width, height;
  };
  std::vector<Item> items_;
  double factor_ = 1.0;
};

}  // namespace kst
