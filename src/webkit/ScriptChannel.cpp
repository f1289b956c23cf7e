#include "webkit/ScriptChannel.h"

#include <webkit2/webkit2.h>

#include <optional>

#include "webkit/GlibPtr.h"

namespace kst {

struct ScriptChannel::Pending {
  bool done = false;
  bool abandoned = false;  // the caller gave up waiting; the answer only clears the stuck mark
  std::shared_ptr<int> stuck;
  std::optional<std::string> value;
  std::string error;
};

namespace {

void OnEvaluated(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<std::shared_ptr<ScriptChannel::Pending>> holder(
      static_cast<std::shared_ptr<ScriptChannel::Pending>*>(data));
  auto& p = **holder;
  GError* raw = nullptr;
  gl::Object<JSCValue> value(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &raw));
  gl::Error error(raw);
  if (error) {
    p.error = error->message ? error->message : "";
  } else if (value && jsc_value_is_string(value.get())) {
    gl::Chars text(jsc_value_to_string(value.get()));
    p.value = gl::Str(text.get());
  } else {
    p.error = "la página devolvió un valor inesperado";
  }
  p.done = true;
  if (p.abandoned) --*p.stuck;
}

}  // namespace

Result<std::string> ScriptChannel::Evaluate(const std::string& script) {
  if (!view_) return MakeFailure(err::kNoObject, "La vista no contiene ningún documento", "Documento");
  if (*engineBusy_ > 0)
    return MakeFailure(err::kAutomation,
                       "La página está esperando la respuesta del programa a una ventana nueva y no puede leerse ahora",
                       "Documento");
  if (Stuck())
    return MakeFailure(err::kTimeout, "La página no responde: sigue ocupada con una lectura anterior", "Documento");

  auto pending = std::make_shared<Pending>();
  pending->stuck = stuck_;
  webkit_web_view_evaluate_javascript(view_, script.data(), static_cast<gssize>(script.size()), kScriptWorld, nullptr,
                                      nullptr, OnEvaluated, new std::shared_ptr<Pending>(pending));
  if (!gl::WaitOnMainLoop([&] { return pending->done; }, timeoutMs_)) {
    // The web process may still run it later; until then every read of this view fails at once.
    pending->abandoned = true;
    ++*stuck_;
    return MakeFailure(err::kTimeout, "La página no ha respondido en " + std::to_string(timeoutMs_) + " ms",
                       "Documento");
  }
  if (!pending->value) return MakeFailure(err::kAutomation, "Error al leer la página: " + pending->error, "Documento");
  return std::move(*pending->value);
}

}  // namespace kst
