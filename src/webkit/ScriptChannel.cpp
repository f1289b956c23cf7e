/*
 * Runs the program's script in the view's isolated world and waits for its text result on the main
 * loop. Before any call, it fails at once when there is no view, when the engine is waiting inside
 * a call to the program, or when an earlier evaluation that timed out has not returned. The
 * cancellable of a timed-out call is kept in timedOut_ so that Stuck can ask whether it has come
 * back, until Detach or a later swap moves it away.
 */
#include "webkit/ScriptChannel.h"

#include <webkit2/webkit2.h>

#include "webkit/EngineCall.h"

namespace kst {

bool ScriptChannel::Stuck() const { return timedOut_ && !gl::EngineCall::Returned(timedOut_.get()); }

Result<std::string> ScriptChannel::Evaluate(const std::string& script) {
  if (!view_) return MakeFailure(err::kNoObject, "La vista no contiene ningún documento", "Documento");
  // The counter is read through the pointer at each call, so it follows changes made by its owner
  // after construction.
  if (*engineBusy_ > 0)
    return MakeFailure(err::kAutomation,
                       "La página está esperando la respuesta del programa a una ventana nueva y no puede leerse ahora",
                       "Documento");
  if (Stuck())
    return MakeFailure(err::kTimeout, "La página no responde: sigue ocupada con una lectura anterior", "Documento");

  gl::EngineCall call;
  call.Begin([&](GCancellable* cancellable, GAsyncReadyCallback done, gpointer data) {
    // The length is passed with the text, so the whole std::string is sent, embedded NULs
    // included.
    webkit_web_view_evaluate_javascript(view_, script.data(), static_cast<gssize>(script.size()), kScriptWorld, nullptr,
                                        cancellable, done, data);
  });
  if (!call.Wait(timeoutMs_)) {
    // The web process may still run it later; until then every read of this view fails at once.
    timedOut_ = std::shared_ptr<GCancellable>(call.Cancellable().release(), gl::ObjectUnref{});
    return MakeFailure(err::kTimeout, "La página no ha respondido en " + std::to_string(timeoutMs_) + " ms",
                       "Documento");
  }
  GError* raw = nullptr;
  gl::Object<JSCValue> value(
      webkit_web_view_evaluate_javascript_finish(call.Source<WebKitWebView>().get(), call.Result(), &raw));
  gl::Error error(raw);
  if (error) return MakeFailure(err::kAutomation, "Error al leer la página: " + gl::Str(error->message), "Documento");
  // Any result that is not a string, such as undefined or a number, fails: callers get text only.
  if (!value || !jsc_value_is_string(value.get()))
    return MakeFailure(err::kAutomation, "Error al leer la página: la página devolvió un valor inesperado",
                       "Documento");
  gl::Chars text(jsc_value_to_string(value.get()));
  return gl::Str(text.get());
}

}  // namespace kst
