// Pages draw on screen under the compositing the program chose for this machine: a WebGL canvas
// and a box turned in 3D read back from the window itself, not from the engine's own snapshot.
#include <gtest/gtest.h>

#include "webkit/GraphicsProbe.h"
#include "support/PageHost.h"

namespace kst::test {
namespace {

struct Rgb {
  int r, g, b;
};

// The colour the display shows at a point of the view, in the view's own pixels.
Rgb ScreenPixel(GtkWidget* view, int x, int y) {
  GtkWidget* top = gtk_widget_get_toplevel(view);
  int wx = 0, wy = 0;
  if (!gtk_widget_translate_coordinates(view, top, x, y, &wx, &wy)) return {-1, -1, -1};
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(gtk_widget_get_window(top), wx, wy, 1, 1);
  if (!shot) return {-1, -1, -1};
  const guchar* p = gdk_pixbuf_get_pixels(shot);
  Rgb out{p[0], p[1], p[2]};
  g_object_unref(shot);
  return out;
}

bool Near(Rgb c, Rgb want) {
  return std::abs(c.r - want.r) < 40 && std::abs(c.g - want.g) < 40 && std::abs(c.b - want.b) < 40;
}

TEST(Drawing, WebGlAndThreeDTransformsShowOnScreen) {
  PageHost host(1);
  const auto policy = webkit_settings_get_hardware_acceleration_policy(host.views->EngineSettings());
  EXPECT_EQ(policy == WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER, RendersInSoftwareOnly());
  ASSERT_TRUE(host.Load(0, host.site.Url("drawing.html")));
  EXPECT_EQ(host.Js(0, "document.title"), "webgl");
  GtkWidget* view = GTK_WIDGET(host.Engine(0));
  const Rgb green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255};
  // Drawing reaches the window a few frames after the load.
  EXPECT_TRUE(PageHost::WaitFor([&] { return Near(ScreenPixel(view, 50, 50), green); }, 5000))
      << "WebGL canvas not drawn";
  EXPECT_TRUE(PageHost::WaitFor([&] { return Near(ScreenPixel(view, 250, 50), blue); }, 5000)) << "box not drawn";
  // Turned 60 degrees, the box no longer reaches its right edge: the 3D transform was applied.
  const Rgb edge = ScreenPixel(view, 297, 50);
  EXPECT_TRUE(Near(edge, white)) << edge.r << "," << edge.g << "," << edge.b;
}

}  // namespace
}  // namespace kst::test
