// The tab strip on a real GTK notebook: it shows what the tab model says, and one click of the
// person's on a tab is one selection.
#include <gtest/gtest.h>

#include <gtkmm.h>

#include <chrono>
#include <thread>

#include "gtk/GtkWidgets.h"
#include "shell/TabModel.h"

namespace kst {
namespace {

void RunPending(int ms = 50) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

template <class F>
bool WaitFor(F&& cond, int ms = 3000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!cond() && std::chrono::steady_clock::now() < end) RunPending(10);
  return cond();
}

struct StripWindow {
  Gtk::Window window;
  Gtk::Notebook notebook;
  TabModel model;
  GtkTabStrip strip{notebook};
  std::vector<int> clicks;
  Subscription clicked;
  StripWindow() {
    window.add(notebook);
    strip.Attach(model);
    clicked = strip.OnClick([this](int p) {
      clicks.push_back(p);
      (void)model.Select(p);
    });
    window.set_default_size(400, 80);
    window.show_all();
    WaitFor([this] { return window.get_mapped(); });
    RunPending(200);
  }
  // The notebook's own input window over its tabs.
  GdkWindow* TabsWindow() {
    GdkWindow* parent = notebook.get_window()->gobj();
    for (GList* l = gdk_window_peek_children(parent); l; l = l->next) {
      gpointer owner = nullptr;
      gdk_window_get_user_data(GDK_WINDOW(l->data), &owner);
      if (owner == notebook.gobj()) return GDK_WINDOW(l->data);
    }
    return parent;
  }
  // Presses and releases the first button in the middle of tab p's label, as the display would
  // deliver them.
  void ClickTab(int position) {
    const std::size_t before = clicks.size();
    Gtk::Widget* label = notebook.get_tab_label(*notebook.get_nth_page(position - 1));
    int x = 0, y = 0;
    Gtk::Allocation a = label->get_allocation();
    GdkWindow* target = TabsWindow();
    int wx = 0, wy = 0;
    gdk_window_get_position(target, &wx, &wy);
    if (target == notebook.get_window()->gobj()) wx = wy = 0;
    x = a.get_x() + a.get_width() / 2 - wx;
    y = a.get_y() + a.get_height() / 2 - wy;
    int ox = 0, oy = 0;
    gdk_window_get_origin(target, &ox, &oy);
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(target));
    for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
      GdkEvent* e = gdk_event_new(type);
      e->button.window = GDK_WINDOW(g_object_ref(target));
      e->button.send_event = TRUE;
      e->button.time = GDK_CURRENT_TIME;
      e->button.x = x;
      e->button.y = y;
      e->button.x_root = ox + x;
      e->button.y_root = oy + y;
      e->button.button = 1;
      e->button.state = type == GDK_BUTTON_RELEASE ? GDK_BUTTON1_MASK : 0;
      gdk_event_set_device(e, gdk_seat_get_pointer(seat));
      gtk_main_do_event(e);
      gdk_event_free(e);
      RunPending();
    }
    WaitFor([&] { return clicks.size() > before; });
    RunPending(300);  // a second selection, if any, would come now
  }
};

TEST(TabStrip, ShowsTheModelAndAClickIsOneSelection) {
  StripWindow w;
  ASSERT_TRUE(w.model.SetCaption(1, "Uno").ok());
  ASSERT_TRUE(w.model.Append().ok());
  ASSERT_TRUE(w.model.SetCaption(2, "Dos").ok());
  ASSERT_TRUE(w.model.Append().ok());
  ASSERT_TRUE(w.model.Select(3).ok());
  RunPending(200);
  ASSERT_EQ(w.notebook.get_n_pages(), 3);
  EXPECT_EQ(w.notebook.get_tab_label_text(*w.notebook.get_nth_page(1)), "Dos");
  EXPECT_EQ(w.notebook.get_current_page(), 2);
  EXPECT_TRUE(w.clicks.empty()) << "what the program does raises no click";

  w.ClickTab(1);  // an unselected tab: the page switches
  EXPECT_EQ(w.clicks, std::vector<int>{1});
  w.ClickTab(1);  // the selected tab: no switch, still one selection
  EXPECT_EQ(w.clicks, (std::vector<int>{1, 1}));

  ASSERT_TRUE(w.model.Remove(3).ok());
  RunPending();
  EXPECT_EQ(w.notebook.get_n_pages(), 2);
  EXPECT_EQ(w.clicks.size(), 2u);
}

TEST(TabStrip, ANotebookTornDownAfterItsHandlersIsSilent) {
  // The window is destroyed with a middle tab selected: its pages go one by one and the notebook
  // switches pages as they go; none of that may reach a handler.
  auto w = std::make_unique<StripWindow>();
  ASSERT_TRUE(w->model.Append().ok());
  ASSERT_TRUE(w->model.Append().ok());
  ASSERT_TRUE(w->model.Select(2).ok());
  RunPending();
  bool called = false;
  Subscription clicked = w->strip.OnClick([&called](int) { called = true; });
  w->strip.Detach();
  w.reset();
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace kst
