#include "webkit/WebKitBrowsingEngine.h"

#include <webkit2/webkit2.h>

#include <memory>
#include <vector>

#include "webkit/EngineCall.h"
#include "glib/GlibPtr.h"
#include "webkit/WebKitViewSet.h"

namespace kst {

namespace {

constexpr int kClearTimeoutMs = 30000;

// The data managers the views use: the default context's, and any other a view was given.
std::vector<WebKitWebsiteDataManager*> DataManagers(const WebKitViewSet& views) {
  std::vector<WebKitWebsiteDataManager*> managers{
      webkit_web_context_get_website_data_manager(webkit_web_context_get_default())};
  for (int i = 0; i < views.Count(); ++i) {
    WebKitWebView* view = views.EngineView(i);
    if (!view) continue;
    WebKitWebsiteDataManager* m = webkit_web_view_get_website_data_manager(view);
    bool known = false;
    for (auto* k : managers) known = known || k == m;
    if (m && !known) managers.push_back(m);
  }
  return managers;
}

WebKitCookieAcceptPolicy EnginePolicy(CookiePolicy p) {
  switch (p) {
    case CookiePolicy::AcceptAll:
      return WEBKIT_COOKIE_POLICY_ACCEPT_ALWAYS;
    case CookiePolicy::Never:
      return WEBKIT_COOKIE_POLICY_ACCEPT_NEVER;
    case CookiePolicy::NoThirdParty:
      break;
  }
  return WEBKIT_COOKIE_POLICY_ACCEPT_NO_THIRD_PARTY;
}

}  // namespace

BrowsingSettings WebKitBrowsingEngine::Settings() const {
  WebKitSettings* s = views_.EngineSettings();
  BrowsingSettings out;
  out.javaScript = webkit_settings_get_enable_javascript(s);
  out.images = webkit_settings_get_auto_load_images(s);
  out.cookies = cookies_;
  return out;
}

Status WebKitBrowsingEngine::Apply(const BrowsingSettings& settings) {
  WebKitSettings* s = views_.EngineSettings();
  webkit_settings_set_enable_javascript(s, settings.javaScript);
  webkit_settings_set_auto_load_images(s, settings.images);
  for (WebKitWebsiteDataManager* m : DataManagers(views_))
    webkit_cookie_manager_set_accept_policy(webkit_website_data_manager_get_cookie_manager(m),
                                            EnginePolicy(settings.cookies));
  cookies_ = settings.cookies;
  return {};
}

Status WebKitBrowsingEngine::ClearCacheAndCookies() {
  // Every kind the engine keeps for a site: service workers, the Cache API, HSTS and the rest go
  // with the cookies and storage, or a site would find them again on its next visit.
  const WebKitWebsiteDataTypes types = WEBKIT_WEBSITE_DATA_ALL;
  // One call per data manager, all under the one time limit.
  std::vector<std::unique_ptr<gl::EngineCall>> calls;
  for (WebKitWebsiteDataManager* m : DataManagers(views_)) {
    calls.push_back(std::make_unique<gl::EngineCall>());
    calls.back()->Begin([&](GCancellable* cancellable, GAsyncReadyCallback done, gpointer data) {
      webkit_website_data_manager_clear(m, types, 0, cancellable, done, data);
    });
  }
  const auto allDone = [&] {
    for (const auto& c : calls)
      if (!c->Done()) return false;
    return true;
  };
  if (!gl::WaitOnMainLoop(allDone, kClearTimeoutMs))
    return MakeFailure(err::kTimeout, "Los datos de navegación no se han borrado a tiempo", "WebView");
  std::string failed;
  for (const auto& c : calls) {
    GError* raw = nullptr;
    if (!webkit_website_data_manager_clear_finish(c->Source<WebKitWebsiteDataManager>().get(), c->Result(), &raw)) {
      gl::Error error(raw);
      failed = error && error->message ? error->message : "error";
    }
  }
  if (!failed.empty()) return MakeFailure(err::kPathAccess, failed, "WebView");
  return {};
}

}  // namespace kst
