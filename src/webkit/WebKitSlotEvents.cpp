// The engine's signals of a view showing a page, turned into the program's web-view events.
#include <cmath>
#include <utility>

#include "contracts/ErrorPages.h"
#include "webkit/AddressMapping.h"
#include "webkit/DomScript.h"
#include "webkit/ProgramPages.h"
#include "webkit/EngineShared.h"
#include "webkit/PageHandling.h"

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

// The address a main-frame load started with, kept on the view (see RefusedPortAddress).
constexpr const char* kStartedAddressKey = "kst-started-address";

void NoteLoadStarted(WebKitWebView* view, const std::string& uri) {
  g_object_set_data_full(G_OBJECT(view), kStartedAddressKey, g_strdup(uri.c_str()), g_free);
}

// The ports the engine will not load, kept for other services (mail, file sharing, ...).
bool RestrictedPort(int port) {
  static constexpr int kPorts[] = {1,    7,    9,    11,   13,   15,   17,   19,   20,   21,   22,   23,   25,   37,
                                   42,   43,   53,   69,   77,   79,   87,   95,   101,  102,  103,  104,  109,  110,
                                   111,  113,  115,  117,  119,  123,  135,  137,  139,  143,  161,  179,  389,  427,
                                   465,  512,  513,  514,  515,  526,  530,  531,  532,  540,  548,  554,  556,  563,
                                   587,  601,  636,  989,  990,  993,  995,  1719, 1720, 1723, 2049, 3659, 4045, 5060,
                                   5061, 6000, 6566, 6665, 6666, 6667, 6668, 6669, 6679, 6697, 10080};
  for (int p : kPorts)
    if (p == port) return true;
  return false;
}

// The engine refuses an address on such a port by committing a blank page without a word: the
// address it started with, when that is what just happened.
std::string RefusedPortAddress(WebKitWebView* view, const std::string& committed) {
  if (committed != "about:blank") return "";
  const std::string started = gl::Str(static_cast<const char*>(g_object_get_data(G_OBJECT(view), kStartedAddressKey)));
  GUri* parsed = started.empty() ? nullptr : g_uri_parse(started.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!parsed) return "";
  const int port = g_uri_get_port(parsed);
  g_uri_unref(parsed);
  return RestrictedPort(port) ? started : "";
}

std::string StartText(const std::string& uri) {
  std::string host = HostOf(uri.c_str());
  return host.empty() ? "Abriendo " + uri + "..." : "Conectando con " + host + "...";
}

}  // namespace

void PageHandling::ConnectSignals() {
  // Only a tab's views carry the script that tells when a frame has loaded.
  if (content_) {
    std::string message = std::string("script-message-received::") + kFrameLoadedHandler;
    g_signal_connect(content_.get(), message.c_str(), G_CALLBACK(OnFrameLoaded), this);
  }
  WebKitWebView* v = view_.get();
  g_signal_connect(v, "decide-policy", G_CALLBACK(OnDecidePolicy), this);
  g_signal_connect(v, "load-changed", G_CALLBACK(OnLoadChanged), this);
  g_signal_connect(v, "load-failed", G_CALLBACK(OnLoadFailed), this);
  g_signal_connect(v, "load-failed-with-tls-errors", G_CALLBACK(OnTlsErrors), this);
  g_signal_connect(v, "notify::title", G_CALLBACK(OnTitle), this);
  g_signal_connect(v, "notify::estimated-load-progress", G_CALLBACK(OnProgress), this);
  g_signal_connect(v, "mouse-target-changed", G_CALLBACK(OnMouseTarget), this);
  g_signal_connect(v, "resource-load-started", G_CALLBACK(OnResourceLoad), this);
  g_signal_connect(webkit_web_view_get_inspector(v), "closed", G_CALLBACK(OnInspectorClosed), this);
  g_signal_connect(v, "script-dialog", G_CALLBACK(OnScriptDialog), this);
  g_signal_connect(v, "authenticate", G_CALLBACK(OnAuthenticate), this);
  g_signal_connect(v, "permission-request", G_CALLBACK(OnPermission), this);
  g_signal_connect(v, "context-menu", G_CALLBACK(OnContextMenu), this);
  g_signal_connect(v, "web-process-terminated", G_CALLBACK(OnProcessTerminated), this);
  g_signal_connect(v, "notify::is-web-process-responsive", G_CALLBACK(OnResponsive), this);
  g_signal_connect(v, "map", G_CALLBACK(OnViewMapped), this);
  g_signal_connect(v, "enter-fullscreen", G_CALLBACK(OnEnterFullScreen), this);
  g_signal_connect(v, "leave-fullscreen", G_CALLBACK(OnLeaveFullScreen), this);
  g_signal_connect(v, "button-press-event", G_CALLBACK(OnButtonPress), this);
  g_signal_connect(v, "unmap", G_CALLBACK(OnViewUnmapped), this);
}

// Every navigation of the page or of one of its frames; the program cancels only links opened
// behind and its own pages' actions here. A response the engine cannot show was the download
// gate's (DownloadGate), which hears of each before this.
gboolean PageHandling::OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                      gpointer self) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  auto* s = static_cast<PageHandling*>(self);
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  if (s->OpenLinkBehind(action)) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  std::string uri = gl::Str(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
  if (IsProgramUri(uri)) {
    webkit_policy_decision_ignore(decision);
    s->DecideProgramAction(action, uri);
    return TRUE;
  }
  s->Raise([&](WebViewEvents& e) { e.BeforeNavigate2(s->index_, uri); });
  return FALSE;
}

void PageHandling::OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  auto* s = static_cast<PageHandling*>(self);
  std::string uri = gl::Str(webkit_web_view_get_uri(view));
  if (event == WEBKIT_LOAD_STARTED) {
    // Any load but the program's own page ends what that page said.
    if (!std::exchange(s->errorPage_.starting, false)) s->errorPage_ = {};
  }
  if (event == WEBKIT_LOAD_STARTED) NoteLoadStarted(view, uri);
  if (event == WEBKIT_LOAD_COMMITTED) {
    if (const std::string refused = RefusedPortAddress(view, uri); !refused.empty()) {
      g_object_set_data(G_OBJECT(view), kStartedAddressKey, nullptr);
      const std::string text = LoadFailureStatus(refused, LoadFailure::RestrictedPort);
      s->Raise([&](WebViewEvents& e) { e.StatusTextChange(s->index_, text); });
      s->ShowErrorPage(LoadFailedPage(refused, LoadFailure::RestrictedPort), refused, text);
      return;
    }
  }
  if (event == WEBKIT_LOAD_COMMITTED) {
    GTlsCertificateFlags errors{};
    GTlsCertificate* certificate = nullptr;
    s->insecure_ = webkit_web_view_get_tls_info(view, &certificate, &errors) && errors != 0;
  }
  auto status = [&](const std::string& text) {
    const std::string shown = s->ShownStatus(text);
    s->Raise([&](WebViewEvents& e) { e.StatusTextChange(s->index_, shown); });
  };
  switch (event) {
    case WEBKIT_LOAD_STARTED:
      s->downloadAddress_.clear();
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

void PageHandling::OnTitle(WebKitWebView* view, GParamSpec*, gpointer self) {
  auto* s = static_cast<PageHandling*>(self);
  std::string title = OneLine(webkit_web_view_get_title(view));
  if (title.empty() || title == s->lastTitle_) return;
  s->lastTitle_ = title;
  s->Raise([&](WebViewEvents& e) { e.TitleChange(s->index_, title); });
}

void PageHandling::OnProgress(WebKitWebView* view, GParamSpec*, gpointer self) {
  auto* s = static_cast<PageHandling*>(self);
  double progress = webkit_web_view_get_estimated_load_progress(view);
  auto p = static_cast<std::int32_t>(std::lround(std::clamp(progress, 0.0, 1.0) * kProgressMaximum));
  s->Raise([&](WebViewEvents& e) { e.ProgressChange(s->index_, p, kProgressMaximum); });
}

// The address of a hovered link, and an empty text once the pointer leaves it.
void PageHandling::OnMouseTarget(WebKitWebView*, WebKitHitTestResult* hit, guint, gpointer self) {
  auto* s = static_cast<PageHandling*>(self);
  std::string link =
      webkit_hit_test_result_context_is_link(hit) ? gl::Str(webkit_hit_test_result_get_link_uri(hit)) : "";
  if (link == s->hoveredLink_) return;
  s->hoveredLink_ = link;
  s->Raise([&](WebViewEvents& e) { e.StatusTextChange(s->index_, link); });
}

void PageHandling::OnResourceLoad(WebKitWebView*, WebKitWebResource*, WebKitURIRequest* request, gpointer self) {
  auto* s = static_cast<PageHandling*>(self);
  if (!s->errorPage_.status.empty()) return;
  std::string text = "Cargando " + gl::Str(webkit_uri_request_get_uri(request)) + "...";
  s->Raise([&](WebViewEvents& e) { e.StatusTextChange(s->index_, text); });
}

// What was being fetched while the inspector stood (its own requests among them) is over for
// the person once it closes: a page that has finished loading says so again.
void PageHandling::OnInspectorClosed(WebKitWebInspector*, gpointer self) {
  auto* s = static_cast<PageHandling*>(self);
  if (!s->view_ || webkit_web_view_is_loading(s->view_.get())) return;
  const std::string text = s->ShownStatus("Listo");
  s->Raise([&](WebViewEvents& e) { e.StatusTextChange(s->index_, text); });
}

// A subframe finished loading: each frame completes before the page that holds it.
void PageHandling::OnFrameLoaded(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) {
  auto* s = static_cast<PageHandling*>(self);
  gl::Chars text(jsc_value_to_string(webkit_javascript_result_get_js_value(result)));
  std::string url = gl::Str(text.get());
  s->Raise([&](WebViewEvents& e) { e.DocumentComplete(s->index_, url); });
}

// While silent, the page's dialogs are answered as if dismissed and nothing is shown.
gboolean PageHandling::OnScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self) {
  if (!static_cast<PageHandling*>(self)->silent_) return FALSE;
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

gboolean PageHandling::OnAuthenticate(WebKitWebView*, WebKitAuthenticationRequest* request, gpointer self) {
  if (!static_cast<PageHandling*>(self)->silent_) return FALSE;
  // As when a person cancels the password box: no credentials, and the server's own answer shows.
  webkit_authentication_request_authenticate(request, nullptr);
  return TRUE;
}

gboolean PageHandling::OnPermission(WebKitWebView*, WebKitPermissionRequest* request, gpointer self) {
  auto* s = static_cast<PageHandling*>(self);
  if (WEBKIT_IS_POINTER_LOCK_PERMISSION_REQUEST(request)) {
    if (!s->silent_ && s->FollowsClick())
      webkit_permission_request_allow(request);
    else
      webkit_permission_request_deny(request);
    return TRUE;
  }
  if (!s->silent_) return FALSE;
  webkit_permission_request_deny(request);
  return TRUE;
}

}  // namespace kst
