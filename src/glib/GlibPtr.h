// Owning handles for the GLib and GObject values the adapters hold, and a wait on the main loop.
#pragma once

#include <glib-object.h>

#include <memory>
#include <string>

namespace kst::gl {

struct ObjectUnref {
  void operator()(gpointer p) const noexcept {
    if (p) g_object_unref(p);
  }
};
template <class T>
using Object = std::unique_ptr<T, ObjectUnref>;

// Takes a reference of its own (sinking a floating one), for widgets the layer keeps.
template <class T>
Object<T> RefSink(T* p) {
  return Object<T>(static_cast<T*>(g_object_ref_sink(p)));
}

struct Free {
  void operator()(gpointer p) const noexcept { g_free(p); }
};
using Chars = std::unique_ptr<char, Free>;

struct ErrorFree {
  void operator()(GError* e) const noexcept {
    if (e) g_error_free(e);
  }
};
using Error = std::unique_ptr<GError, ErrorFree>;

struct BytesUnref {
  void operator()(GBytes* b) const noexcept {
    if (b) g_bytes_unref(b);
  }
};
using Bytes = std::unique_ptr<GBytes, BytesUnref>;

inline std::string Str(const char* s) { return s ? std::string(s) : std::string(); }

// Runs the default main context until `done` says so or `timeoutMs` has passed; false on timeout.
// Other sources (timers, input, the loopback servers of the tests) keep running meanwhile.
template <class Done>
bool WaitOnMainLoop(Done&& done, int timeoutMs) {
  if (done()) return true;
  bool expired = false;
  guint timer = g_timeout_add(
      static_cast<guint>(timeoutMs > 0 ? timeoutMs : 0),
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &expired);
  while (!done() && !expired) g_main_context_iteration(nullptr, TRUE);
  if (!expired) g_source_remove(timer);
  return done();
}

}  // namespace kst::gl
