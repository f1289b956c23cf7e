// One asynchronous engine call waited for on the main loop, cancelled when its time is up.
#pragma once

#include <gio/gio.h>

#include "glib/GlibPtr.h"

namespace kst::gl {

// The call's completion lands on its cancellable, which the call holds a reference on: an answer
// that comes after the wait gave up finds nothing of the caller's, and the cancellable still says
// it came (Returned), which is how a page that did not answer in time is told apart.
class EngineCall {
 public:
  EngineCall() : cancellable_(g_cancellable_new()) {}
  EngineCall(const EngineCall&) = delete;
  EngineCall& operator=(const EngineCall&) = delete;
  // A call nobody waits for any more is cancelled; its answer is dropped when it comes.
  ~EngineCall() {
    if (!Returned(cancellable_.get())) g_cancellable_cancel(cancellable_.get());
    g_object_set_qdata(G_OBJECT(cancellable_.get()), ResultKey(), nullptr);
  }

  // Starts the call: `start(cancellable, callback, data)` hands the three to the engine's function.
  template <class Start>
  void Begin(Start&& start) {
    start(cancellable_.get(), &EngineCall::OnReturned, g_object_ref(cancellable_.get()));
  }

  bool Done() const { return Returned(cancellable_.get()); }

  // Runs the main loop (a nested pass: other handlers run meanwhile) until the call returns or
  // `timeoutMs` has passed; on timeout the call is cancelled and false comes back.
  bool Wait(int timeoutMs) {
    if (WaitOnMainLoop([this] { return Done(); }, timeoutMs)) return true;
    g_cancellable_cancel(cancellable_.get());
    return false;
  }

  // The returned call's result and source, for the engine's "_finish" function.
  GAsyncResult* Result() const {
    return static_cast<GAsyncResult*>(g_object_get_qdata(G_OBJECT(cancellable_.get()), ResultKey()));
  }
  template <class T>
  Object<T> Source() const {
    return Object<T>(static_cast<T*>(static_cast<gpointer>(g_async_result_get_source_object(Result()))));
  }

  // The cancellable, for telling later whether a call given up on has come back.
  Object<GCancellable> Cancellable() const {
    return Object<GCancellable>(G_CANCELLABLE(g_object_ref(cancellable_.get())));
  }
  static bool Returned(GCancellable* c) { return g_object_get_qdata(G_OBJECT(c), DoneKey()) != nullptr; }

 private:
  static GQuark DoneKey() { return g_quark_from_static_string("kestrun-call-returned"); }
  static GQuark ResultKey() { return g_quark_from_static_string("kestrun-call-result"); }

  static void OnReturned(GObject*, GAsyncResult* result, gpointer data) {
    Object<GCancellable> c(static_cast<GCancellable*>(data));
    g_object_set_qdata(G_OBJECT(c.get()), DoneKey(), GINT_TO_POINTER(1));
    // The result holds the cancellable; kept only while a waiter will read it (and let it go).
    if (!g_cancellable_is_cancelled(c.get()))
      g_object_set_qdata_full(G_OBJECT(c.get()), ResultKey(), g_object_ref(result), g_object_unref);
  }

  Object<GCancellable> cancellable_;
};

}  // namespace kst::gl
