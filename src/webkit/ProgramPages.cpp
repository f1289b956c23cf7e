#include "webkit/ProgramPages.h"

#include "core/LowerCase.h"
#include "glib/GlibPtr.h"

namespace kst {

namespace {

constexpr std::string_view kPageBase = "kestrun://pagina/";
constexpr std::string_view kActionPrefix = "kestrun://accion/";

// Nothing of the scheme is ever served: a load of it ends as one the engine was told to drop.
void OnProgramRequest(WebKitURISchemeRequest* request, gpointer) {
  gl::Error dropped(g_error_new_literal(WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED, "cancelada"));
  webkit_uri_scheme_request_finish_error(request, dropped.get());
}

}  // namespace

void RegisterProgramScheme() {
  // The static flag turns every call after the first into an early return, so the handler is
  // registered with the default context only once.
  static bool registered = false;
  if (registered) return;
  registered = true;
  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, kProgramScheme, OnProgramRequest, nullptr, nullptr);
  // Only documents of the scheme itself may load or link to its addresses: no site can.
  webkit_security_manager_register_uri_scheme_as_display_isolated(webkit_web_context_get_security_manager(context),
                                                                  kProgramScheme);
}

void LoadProgramPage(WebKitWebView* view, const std::string& html, const std::string& shownAddress) {
  // The base address inside the scheme gives the document its origin there, so its relative links
  // resolve into the isolated scheme. With no address given, history and the address bar show
  // about:blank.
  webkit_web_view_load_alternate_html(view, html.c_str(), shownAddress.empty() ? "about:blank" : shownAddress.c_str(),
                                      std::string(kPageBase).c_str());
}

std::string ProgramActionUri(std::string_view name, std::string_view token) {
  return std::string(kActionPrefix) + std::string(name) + "/" + std::string(token);
}

bool IsProgramUri(std::string_view uri) {
  // Only the scheme part is lowercased, so "KESTRUN:x" and "kestrun:x" both count. An address
  // shorter than "kestrun:" yields a shorter substring and compares unequal.
  const std::string scheme = std::string(kProgramScheme) + ":";
  return LowerAscii(uri.substr(0, scheme.size())) == scheme;
}

std::string_view ProgramActionOf(std::string_view uri) {
  if (!uri.starts_with(kActionPrefix)) return {};
  return uri.substr(kActionPrefix.size());
}

bool PersonClickedLink(WebKitNavigationAction* action) {
  // All three tests must hold: a link click that comes back as a redirect does not count, nor does
  // one without a user gesture.
  return webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED &&
         webkit_navigation_action_is_user_gesture(action) && !webkit_navigation_action_is_redirect(action);
}

}  // namespace kst
