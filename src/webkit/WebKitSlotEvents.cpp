// The engine's signals of a slot view, turned into the program's web-view events.
#include <cmath>

#include "webkit/DomScript.h"
#include "webkit/WebKitSlot.h"

namespace kst {

std::string OneLine(const char* text) {
  std::string out;
  if (!text) return out;
  bool pendingBlank = false;
  for (const char* p = text; *p; ++p) {
    if (*p == '\r' || *p == '\n' || *p == '\t') {
      pendingBlank = true;
      continue;
    }
    if (pendingBlank && !out.empty() && out.back() != ' ' && *p != ' ') out += ' ';
    pendingBlank = false;
    out += *p;
  }
  return out;
}

namespace {

std::string HostOf(const std::string& uri) {
  GUri* parsed = g_uri_parse(uri.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!parsed) return "";
  std::string host = gl::Str(g_uri_get_host(parsed));
  g_uri_unref(parsed);
  return host;
}

std::string StartText(const std::string& uri) {
  std::string host = HostOf(uri);
  return host.empty() ? "Abriendo " + uri + "..." : "Conectando con " + host + "...";
}

}  // namespace

void WebKitSlot::ConnectSignals() {
  std::string message = std::string("script-message-received::") + kFrameLoadedHandler;
  g_signal_connect(content_.get(), message.c_str(), G_CALLBACK(OnFrameLoaded), this);
  WebKitWebView* v = view_.get();
  g_signal_connect(v, "decide-policy", G_CALLBACK(OnDecidePolicy), this);
  g_signal_connect(v, "load-changed", G_CALLBACK(OnLoadChanged), this);
  g_signal_connect(v, "load-failed", G_CALLBACK(OnLoadFailed), this);
  g_signal_connect(v, "notify::title", G_CALLBACK(OnTitle), this);
  g_signal_connect(v, "notify::estimated-load-progress", G_CALLBACK(OnProgress), this);
  g_signal_connect(v, "mouse-target-changed", G_CALLBACK(OnMouseTarget), this);
  g_signal_connect(v, "resource-load-started", G_CALLBACK(OnResourceLoad), this);
  g_signal_connect(v, "script-dialog", G_CALLBACK(OnScriptDialog), this);
  g_signal_connect(v, "authenticate", G_CALLBACK(OnAuthenticate), this);
  g_signal_connect(v, "permission-request", G_CALLBACK(OnPermission), this);
  g_signal_connect(v, "create", G_CALLBACK(OnCreate), this);
  g_signal_connect(v, "context-menu", G_CALLBACK(OnContextMenu), this);
  g_signal_connect(v, "scroll-event", G_CALLBACK(OnScroll), this);
  g_signal_connect(v, "web-process-terminated", G_CALLBACK(OnProcessTerminated), this);
  g_signal_connect(v, "notify::is-web-process-responsive", G_CALLBACK(OnResponsive), this);
}

// Every navigation of the page or of one of its frames; the program never cancels one here.
gboolean WebKitSlot::OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                    gpointer self) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  auto* s = static_cast<WebKitSlot*>(self);
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  if (s->OpenLinkBehind(action)) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  std::string uri = gl::Str(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
  s->Raise([&](WebViewEvents& e) { e.BeforeNavigate2(s->index_, uri); });
  return FALSE;
}

void WebKitSlot::OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  auto* s = static_cast<WebKitSlot*>(self);
  std::string uri = gl::Str(webkit_web_view_get_uri(view));
  auto status = [&](const std::string& text) {
    s->Raise([&](WebViewEvents& e) { e.StatusTextChange(s->index_, text); });
  };
  switch (event) {
    case WEBKIT_LOAD_STARTED:
      status(StartText(uri));
      break;
    case WEBKIT_LOAD_REDIRECTED:
      status("Redirigiendo a " + uri + "...");
      break;
    case WEBKIT_LOAD_COMMITTED:
      s->hoveredLink_.clear();
      s->readTitle_.clear();
      s->lastTitle_ = uri;
      s->Raise([&](WebViewEvents& e) { e.NavigateComplete(s->index_, uri); });
      // The address stands as the title until the page names itself.
      s->Raise([&](WebViewEvents& e) { e.TitleChange(s->index_, uri); });
      status("Recibiendo " + uri + "...");
      break;
    case WEBKIT_LOAD_FINISHED:
      // The engine may tell the title only after the load: the handlers of DocumentComplete read
      // it (tab captions), so ask the page for it first.
      if (OneLine(webkit_web_view_get_title(view)).empty() && s->HoldsDocument()) {
        auto read = s->channel_.Evaluate("String(document.title)");
        std::string title = read ? OneLine(read->c_str()) : std::string();
        if (!title.empty() && title != s->lastTitle_) {
          s->readTitle_ = s->lastTitle_ = title;
          s->Raise([&](WebViewEvents& e) { e.TitleChange(s->index_, title); });
        }
      }
      status("Listo");
      s->Raise([&](WebViewEvents& e) { e.DocumentComplete(s->index_, uri); });
      break;
  }
}

gboolean WebKitSlot::OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* failingUri, GError* error, gpointer self) {
  // A load replaced by another one is not worth a word.
  if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) return FALSE;
  auto* s = static_cast<WebKitSlot*>(self);
  std::string text = "No se ha podido cargar " + gl::Str(failingUri);
  if (error && error->message) text += std::string(": ") + error->message;
  s->Raise([&](WebViewEvents& e) { e.StatusTextChange(s->index_, text); });
  return FALSE;
}

void WebKitSlot::OnTitle(WebKitWebView* view, GParamSpec*, gpointer self) {
  auto* s = static_cast<WebKitSlot*>(self);
  std::string title = OneLine(webkit_web_view_get_title(view));
  if (title.empty() || title == s->lastTitle_) return;
  s->lastTitle_ = title;
  s->Raise([&](WebViewEvents& e) { e.TitleChange(s->index_, title); });
}

void WebKitSlot::OnProgress(WebKitWebView* view, GParamSpec*, gpointer self) {
  auto* s = static_cast<WebKitSlot*>(self);
  double progress = webkit_web_view_get_estimated_load_progress(view);
  auto p = static_cast<std::int32_t>(std::lround(std::clamp(progress, 0.0, 1.0) * kProgressMaximum));
  s->Raise([&](WebViewEvents& e) { e.ProgressChange(s->index_, p, kProgressMaximum); });
}

// The address of a hovered link, and an empty text once the pointer leaves it.
void WebKitSlot::OnMouseTarget(WebKitWebView*, WebKitHitTestResult* hit, guint, gpointer self) {
  auto* s = static_cast<WebKitSlot*>(self);
  std::string link =
      webkit_hit_test_result_context_is_link(hit) ? gl::Str(webkit_hit_test_result_get_link_uri(hit)) : "";
  if (link == s->hoveredLink_) return;
  s->hoveredLink_ = link;
  s->Raise([&](WebViewEvents& e) { e.StatusTextChange(s->index_, link); });
}

void WebKitSlot::OnResourceLoad(WebKitWebView*, WebKitWebResource*, WebKitURIRequest* request, gpointer self) {
  auto* s = static_cast<WebKitSlot*>(self);
  std::string text = "Cargando " + gl::Str(webkit_uri_request_get_uri(request)) + "...";
  s->Raise([&](WebViewEvents& e) { e.StatusTextChange(s->index_, text); });
}

// A subframe finished loading: each frame completes before the page that holds it.
void WebKitSlot::OnFrameLoaded(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) {
  auto* s = static_cast<WebKitSlot*>(self);
  gl::Chars text(jsc_value_to_string(webkit_javascript_result_get_js_value(result)));
  std::string url = gl::Str(text.get());
  s->Raise([&](WebViewEvents& e) { e.DocumentComplete(s->index_, url); });
}

// While silent, the page's dialogs are answered as if dismissed and nothing is shown.
gboolean WebKitSlot::OnScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self) {
  if (!static_cast<WebKitSlot*>(self)->silent_) return FALSE;
  switch (webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
      webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
      break;
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
      webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);  // a silent view never holds a page back
      break;
    case WEBKIT_SCRIPT_DIALOG_ALERT:
    case WEBKIT_SCRIPT_DIALOG_PROMPT:  // left without text: the page's prompt() gets null
      break;
  }
  return TRUE;
}

gboolean WebKitSlot::OnAuthenticate(WebKitWebView*, WebKitAuthenticationRequest* request, gpointer self) {
  if (!static_cast<WebKitSlot*>(self)->silent_) return FALSE;
  // As when a person cancels the password box: no credentials, and the server's own answer shows.
  webkit_authentication_request_authenticate(request, nullptr);
  return TRUE;
}

gboolean WebKitSlot::OnPermission(WebKitWebView*, WebKitPermissionRequest* request, gpointer self) {
  if (!static_cast<WebKitSlot*>(self)->silent_) return FALSE;
  webkit_permission_request_deny(request);
  return TRUE;
}

}  // namespace kst
