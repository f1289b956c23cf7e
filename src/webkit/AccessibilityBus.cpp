#include "webkit/AccessibilityBus.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gio/gio.h>

#include <cstdlib>
#include <memory>
#include <string_view>

#include "glib/GlibPtr.h"

namespace kst {

namespace {

// Given to the engine instead of the dead address: one that needs no folder to exist. Nothing
// connects to it, as the web processes are told there is no bus.
constexpr const char* kNoBusAddress = "unix:abstract=kestrun-no-accessibility-bus";

// Runs a private main context until `done` holds or the time runs out, so nothing else of the
// program runs meanwhile.
template <typename Done>
bool RunUntil(GMainContext* context, int timeoutMs, Done done) {
  const gint64 deadline = g_get_monotonic_time() + gint64{timeoutMs} * 1000;
  while (!done()) {
    if (g_get_monotonic_time() >= deadline) return false;
    g_main_context_iteration(context, FALSE);
    g_usleep(1000);
  }
  return true;
}

struct VariantUnref {
  void operator()(GVariant* v) const noexcept {
    if (v) g_variant_unref(v);
  }
};

struct ContextUnref {
  void operator()(GMainContext* c) const noexcept {
    if (c) g_main_context_unref(c);
  }
};

// One asynchronous step; shared with its callback, which may come after the wait gave up.
struct Attempt {
  bool finished = false;
  gl::Object<GDBusConnection> connection;
  std::unique_ptr<GVariant, VariantUnref> reply;
};

// Connects as a bus client; nullptr when nothing answered in time. `refused`, when given, tells
// whether the attempt failed before the time ran out.
gl::Object<GDBusConnection> Connect(GMainContext* context, const std::string& address, int timeoutMs,
                                    bool* refused = nullptr) {
  auto attempt = std::make_shared<Attempt>();
  gl::Object<GCancellable> cancel(g_cancellable_new());
  g_dbus_connection_new_for_address(
      address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, cancel.get(),
      [](GObject*, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::shared_ptr<Attempt>> a(static_cast<std::shared_ptr<Attempt>*>(data));
        (*a)->connection.reset(g_dbus_connection_new_for_address_finish(result, nullptr));
        (*a)->finished = true;
      },
      new std::shared_ptr<Attempt>(attempt));
  const bool inTime = RunUntil(context, timeoutMs, [&] { return attempt->finished; });
  if (!inTime) {
    g_cancellable_cancel(cancel.get());
    RunUntil(context, 200, [&] { return attempt->finished; });
  }
  if (refused) *refused = inTime && !attempt->connection;
  return std::move(attempt->connection);
}

// The address the session bus's launcher hands out, or "".
std::string SessionBusAnswer(GMainContext* context, int timeoutMs) {
  // No session bus named: the engine does not look for one either (and autolaunching is slow).
  const char* session = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!session || !*session) return {};
  auto bus = Connect(context, session, timeoutMs);
  if (!bus) return {};
  auto attempt = std::make_shared<Attempt>();
  g_dbus_connection_call(
      bus.get(), "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", nullptr, G_VARIANT_TYPE("(s)"),
      G_DBUS_CALL_FLAGS_NONE, timeoutMs, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::shared_ptr<Attempt>> a(static_cast<std::shared_ptr<Attempt>*>(data));
        (*a)->reply.reset(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr));
        (*a)->finished = true;
      },
      new std::shared_ptr<Attempt>(attempt));
  RunUntil(context, timeoutMs + 200, [&] { return attempt->finished; });
  std::string address;
  if (attempt->reply) {
    const gchar* text = nullptr;
    g_variant_get(attempt->reply.get(), "(&s)", &text);
    address = gl::Str(text);
  }
  g_dbus_connection_close_sync(bus.get(), nullptr, nullptr);
  return address;
}

// The address an X display advertises on its root window (AT_SPI_BUS), or "". The engine and the
// toolkit's bridge read it before they ask the session bus; a Wayland display has none.
std::string DisplayBusAddress() {
  const char* display = std::getenv("DISPLAY");
  const char* backend = std::getenv("GDK_BACKEND");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!display || !*display) return {};
  if (wayland && *wayland && !(backend && std::string_view(backend).starts_with("x11"))) return {};
  Display* x = XOpenDisplay(nullptr);
  if (!x) return {};
  std::string address;
  const Atom name = XInternAtom(x, "AT_SPI_BUS", True);
  if (name != None) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x, DefaultRootWindow(x), name, 0, 4096, False, XA_STRING, &type, &format, &items, &after,
                           &data) == Success &&
        data) {
      if (type == XA_STRING && format == 8) address.assign(reinterpret_cast<const char*>(data), items);
      XFree(data);
    }
  }
  XCloseDisplay(x);
  return address;
}

}  // namespace

std::string LeaveDeadAccessibilityBus(int timeoutMs) {
  std::unique_ptr<GMainContext, ContextUnref> owned(g_main_context_new());
  GMainContext* context = owned.get();
  g_main_context_push_thread_default(context);
  // Looked for where the engine looks, in its order: the environment, the display, the session bus.
  const char* advertised = std::getenv("AT_SPI_BUS_ADDRESS");
  std::string address = advertised && *advertised ? advertised : DisplayBusAddress();
  if (address.empty()) address = SessionBusAnswer(context, timeoutMs);
  bool answered = address.empty();
  if (!answered) {
    // Only a bus that refuses at once counts as dead: one that is merely slow (a loaded machine, a
    // bus still starting) is left to the engine, which copes with it.
    bool refused = false;
    auto bus = Connect(context, address, timeoutMs, &refused);
    answered = bus != nullptr || !refused;
    if (bus) g_dbus_connection_close_sync(bus.get(), nullptr, nullptr);
  }
  g_main_context_pop_thread_default(context);
  if (answered) return {};
  g_setenv("NO_AT_BRIDGE", "1", TRUE);
  // Empty: the web processes connect to no bus at all.
  g_setenv("WEBKIT_A11Y_BUS_ADDRESS", "", TRUE);
  g_setenv("AT_SPI_BUS_ADDRESS", kNoBusAddress, TRUE);
  return address;
}

}  // namespace kst
