#include "support/LayoutWalk.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>

namespace kst::test {
namespace {

struct Box {
  int x = 0, y = 0, w = 0, h = 0;
  bool Contains(const Box& o) const { return o.x >= x && o.y >= y && o.x + o.w <= x + w && o.y + o.h <= y + h; }
  // The area two boxes share. Designed places are in twips: two controls designed edge to edge may
  // share a row or column of pixels once rounded, which is no overlap.
  int Overlap(const Box& o) const {
    const int ow = std::min(x + w, o.x + o.w) - std::max(x, o.x);
    const int oh = std::min(y + h, o.y + o.h) - std::max(y, o.y);
    return ow > 1 && oh > 1 ? ow * oh : 0;
  }
  std::string Text() const {
    return std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) + "+" + std::to_string(y);
  }
};

std::string Describe(Gtk::Widget& w) {
  std::string text;
  if (auto* l = dynamic_cast<Gtk::Label*>(&w))
    text = l->get_text();
  else if (auto* f = dynamic_cast<Gtk::Frame*>(&w))
    text = f->get_label();
  else if (auto* b = dynamic_cast<Gtk::Button*>(&w))
    text = b->get_label();
  else if (auto* e = dynamic_cast<Gtk::Entry*>(&w))
    text = e->get_text();
  std::string out = G_OBJECT_TYPE_NAME(w.gobj());
  if (!text.empty()) out += " \"" + text.substr(0, 40) + "\"";
  return out;
}

// What a person sees as one thing on the window. Boxes, grids and fixed areas only place them.
bool IsControl(Gtk::Widget& w) {
  return dynamic_cast<Gtk::Label*>(&w) || dynamic_cast<Gtk::Button*>(&w) || dynamic_cast<Gtk::Entry*>(&w) ||
         dynamic_cast<Gtk::ComboBox*>(&w) || dynamic_cast<Gtk::TreeView*>(&w) || dynamic_cast<Gtk::TextView*>(&w) ||
         dynamic_cast<Gtk::ProgressBar*>(&w) || dynamic_cast<Gtk::Image*>(&w) || dynamic_cast<Gtk::Frame*>(&w) ||
         dynamic_cast<Gtk::Notebook*>(&w) || dynamic_cast<Gtk::Separator*>(&w) ||
         dynamic_cast<Gtk::ScrolledWindow*>(&w) || dynamic_cast<Gtk::MenuBar*>(&w);
}

double Luminance(double r, double g, double b) {
  auto lin = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// The widget drawn alone, as it draws itself, into a picture of its own size.
Cairo::RefPtr<Cairo::ImageSurface> DrawAlone(Gtk::Widget& w) {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, w.get_allocated_width(), w.get_allocated_height());
  auto cr = Cairo::Context::create(surface);
  gtk_widget_draw(w.gobj(), cr->cobj());
  surface->flush();
  return surface;
}

bool IsPage(Gtk::Widget& w) { return std::string(G_OBJECT_TYPE_NAME(w.gobj())) == "WebKitWebView"; }

// Whether the widget is, or holds, one of the engine's views.
bool HoldsPage(Gtk::Widget& w) {
  if (IsPage(w)) return true;
  if (auto* c = dynamic_cast<Gtk::Container*>(&w))
    for (Gtk::Widget* child : c->get_children())
      if (HoldsPage(*child)) return true;
  return false;
}

class LayoutWalk {
 public:
  // `unreadable`: labels (by text) whose designed colour is kept although it reads poorly.
  LayoutWalk(Gtk::Window& window, std::set<std::string> unreadable)
      : window_(window), unreadable_(std::move(unreadable)) {
    const Box whole{0, 0, window.get_allocated_width(), window.get_allocated_height()};
    auto root = window.get_window();
    screen_ = Gdk::Pixbuf::create(root, 0, 0, whole.w, whole.h);
    if (Gtk::Widget* child = window.get_child()) Collect(*child, {}, nullptr);
    for (const Control& c : controls_) {
      if (!whole.Contains(c.box))
        Fault(Describe(*c.widget) + " " + c.box.Text() + " runs out of the window " + whole.Text());
      for (const Control* h : c.holders)
        if (!h->box.Contains(c.box))
          Fault(Describe(*c.widget) + " " + c.box.Text() + " runs out of " + Describe(*h->widget) + " " +
                h->box.Text());
      if (auto* label = dynamic_cast<Gtk::Label*>(c.widget)) CheckLabel(*label);
      if (auto* entry = dynamic_cast<Gtk::Entry*>(c.widget); entry && !entry->get_text().empty())
        CheckContrast(*entry, c.box);
    }
    for (std::size_t i = 0; i < controls_.size(); ++i)
      for (std::size_t j = i + 1; j < controls_.size(); ++j) CheckPair(controls_[i], controls_[j]);
    for (Gtk::Widget* layer : layers_) CheckOpaque(*layer);
  }

  std::vector<std::string> faults;

 private:
  struct Control {
    Gtk::Widget* widget;
    Box box;
    std::vector<const Control*> holders;
    Gtk::Widget* layer;  // the child of an overlay it is laid in, over what lies beneath
  };

  void Fault(std::string text) { faults.push_back(std::move(text)); }

  // Where a control shows: a label, where its text is drawn (its room may reach further, unseen).
  Box BoxOf(Gtk::Widget& w) const {
    int x = 0, y = 0;
    w.translate_coordinates(window_, 0, 0, x, y);
    Box box{x, y, w.get_allocated_width(), w.get_allocated_height()};
    if (auto* label = dynamic_cast<Gtk::Label*>(&w); label && !label->get_text().empty()) {
      int lx = 0, ly = 0;
      label->get_layout_offsets(lx, ly);
      Pango::Rectangle ink, logical;
      label->get_layout()->get_pixel_extents(ink, logical);
      const Gtk::Allocation a = label->get_allocation();
      box = {x + lx - a.get_x() + logical.get_x(), y + ly - a.get_y() + logical.get_y(), logical.get_width(),
             logical.get_height()};
    }
    return box;
  }

  void Collect(Gtk::Widget& w, std::vector<const Control*> holders, Gtk::Widget* layer) {
    if (!w.get_visible() || !w.get_mapped()) return;
    if ((IsControl(w) || IsPage(w)) && w.get_allocated_width() > 1 && w.get_allocated_height() > 1) {
      controls_.push_back({&w, BoxOf(w), holders, layer});
      holders.push_back(&controls_.back());
    }
    // What scrolls inside a scroller is the scroller's business; the engine's views draw themselves.
    if (dynamic_cast<Gtk::ScrolledWindow*>(&w) || IsPage(w)) return;
    auto* container = dynamic_cast<Gtk::Container*>(&w);
    if (!container) return;
    auto* overlay = dynamic_cast<Gtk::Overlay*>(&w);
    const bool overPage = overlay && HoldsPage(*overlay);
    for (Gtk::Widget* child : container->get_children()) {
      Gtk::Widget* childLayer = layer;
      if (overlay && child != overlay->get_child()) {
        childLayer = child;
        // What is laid over the page hides it; a text laid over a bar lets the bar show.
        if (overPage && child->get_visible() && child->get_mapped() && !HoldsPage(*child)) layers_.push_back(child);
      }
      Collect(*child, holders, childLayer);
    }
    if (auto* notebook = dynamic_cast<Gtk::Notebook*>(&w))
      for (int p = 0; p < notebook->get_n_pages(); ++p)
        if (Gtk::Widget* tab = notebook->get_tab_label(*notebook->get_nth_page(p))) Collect(*tab, holders, layer);
  }

  static bool Holds(const Control& a, const Control& b) {
    return std::find(b.holders.begin(), b.holders.end(), &a) != b.holders.end();
  }

  void CheckPair(const Control& a, const Control& b) {
    if (Holds(a, b) || Holds(b, a)) return;
    const int area = a.box.Overlap(b.box);
    if (area == 0) return;
    // Laid over the page on purpose (the upper one must hide it), or two pages stacked; a page
    // lies beside the window's own controls, never over them.
    if (a.layer != b.layer) {
      const bool pageOverControl = (IsPage(*a.widget) && !b.layer) || (IsPage(*b.widget) && !a.layer);
      if (!pageOverControl) return;
      // The pages are the tab strip's pages: they may cover its body, never its tabs.
      if (dynamic_cast<Gtk::Notebook*>(a.widget) || dynamic_cast<Gtk::Notebook*>(b.widget)) return;
    }
    for (auto [frame, held] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
      if (dynamic_cast<Gtk::Frame*>(frame->widget) && frame->box.Contains(held->box)) {
        CheckDrawnOver(*held);
        return;
      }
    }
    Fault(Describe(*a.widget) + " " + a.box.Text() + " and " + Describe(*b.widget) + " " + b.box.Text() +
          " overlap by " + std::to_string(area) + " px");
  }

  // A control its frame holds shows on the screen as it draws itself: the frame is not painted over it.
  void CheckDrawnOver(const Control& c) {
    auto alone = DrawAlone(*c.widget);
    const unsigned char* own = alone->get_data();
    const int stride = alone->get_stride();
    const guint8* shown = screen_->get_pixels();
    const int shownStride = screen_->get_rowstride(), channels = screen_->get_n_channels();
    int opaque = 0, differ = 0;
    for (int y = 0; y < c.box.h; ++y)
      for (int x = 0; x < c.box.w; ++x) {
        const int sx = c.box.x + x, sy = c.box.y + y;
        if (sx < 0 || sy < 0 || sx >= screen_->get_width() || sy >= screen_->get_height()) continue;
        const unsigned char* p = own + y * stride + x * 4;  // B G R A
        if (p[3] != 255) continue;
        ++opaque;
        const guint8* q = shown + sy * shownStride + sx * channels;
        if (std::abs(p[2] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[0] - q[2]) > 24) ++differ;
      }
    if (opaque > 0 && differ * 10 > opaque)
      Fault(Describe(*c.widget) + " " + c.box.Text() + " is painted over: " + std::to_string(differ) + " of " +
            std::to_string(opaque) + " of its pixels do not show");
  }

  // What lies over the page area hides what is beneath it.
  void CheckOpaque(Gtk::Widget& layer) {
    auto alone = DrawAlone(layer);
    const unsigned char* own = alone->get_data();
    int see = 0;
    for (int y = 0; y < alone->get_height(); ++y)
      for (int x = 0; x < alone->get_width(); ++x)
        if (own[y * alone->get_stride() + x * 4 + 3] < 250) ++see;
    const int all = alone->get_width() * alone->get_height();
    if (see * 20 > all)
      Fault(Describe(layer) + " laid over the page lets it show through " + std::to_string(see) + " of " +
            std::to_string(all) + " pixels");
  }

  void CheckLabel(Gtk::Label& label) {
    const std::string text = label.get_text();
    if (text.empty()) return;
    auto layout = label.get_layout();
    int w = 0, h = 0;
    layout->get_pixel_size(w, h);
    const int roomW = label.get_allocated_width(), roomH = label.get_allocated_height();
    if (layout->is_ellipsized() || w > roomW || h > roomH)
      Fault("the text of " + Describe(label) + " needs " + std::to_string(w) + "x" + std::to_string(h) + " and has " +
            std::to_string(roomW) + "x" + std::to_string(roomH) + (layout->is_ellipsized() ? " (cut short)" : ""));
    if (unreadable_.count(text)) return;
    CheckContrast(label, BoxOf(label));
  }

  // The widget's text colour against the colour most of its room shows, which the text stands on.
  void CheckContrast(Gtk::Widget& widget, const Box& box) {
    if (!widget.is_sensitive()) return;
    std::map<guint32, int> colours;
    const guint8* shown = screen_->get_pixels();
    for (int y = std::max(0, box.y); y < std::min(screen_->get_height(), box.y + box.h); ++y)
      for (int x = std::max(0, box.x); x < std::min(screen_->get_width(), box.x + box.w); ++x) {
        const guint8* q = shown + y * screen_->get_rowstride() + x * screen_->get_n_channels();
        ++colours[(guint32(q[0]) << 16) | (guint32(q[1]) << 8) | q[2]];
      }
    if (colours.empty()) return;
    const guint32 back =
        std::max_element(colours.begin(), colours.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    const Gdk::RGBA fg = widget.get_style_context()->get_color(widget.get_state_flags());
    const double ratio =
        Contrast(Luminance(fg.get_red(), fg.get_green(), fg.get_blue()),
                 Luminance(((back >> 16) & 255) / 255.0, ((back >> 8) & 255) / 255.0, (back & 255) / 255.0));
    if (ratio < 4.5) {
      char line[160];
      std::snprintf(line, sizeof line, " reads %.1f:1 (text #%02x%02x%02x on #%06x)", ratio,
                    static_cast<int>(fg.get_red() * 255), static_cast<int>(fg.get_green() * 255),
                    static_cast<int>(fg.get_blue() * 255), back);
      Fault(Describe(widget) + line);
    }
  }

  Gtk::Window& window_;
  std::set<std::string> unreadable_;
  Glib::RefPtr<Gdk::Pixbuf> screen_;
  std::deque<Control> controls_;  // the holders' addresses stay put
  std::vector<Gtk::Widget*> layers_;
};

}  // namespace

std::vector<std::string> WalkLayout(Gtk::Window& window, const std::set<std::string>& unreadable) {
  return LayoutWalk(window, unreadable).faults;
}

}  // namespace kst::test
