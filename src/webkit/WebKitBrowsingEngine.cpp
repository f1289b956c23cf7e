#include "webkit/WebKitBrowsingEngine.h"

#include <webkit2/webkit2.h>

#include <memory>
#include <vector>

#include "webkit/GlibPtr.h"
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
  struct Wait {
    int pending = 0;
    std::string error;
  };
  auto wait = std::make_shared<Wait>();
  const auto types = static_cast<WebKitWebsiteDataTypes>(
      WEBKIT_WEBSITE_DATA_MEMORY_CACHE | WEBKIT_WEBSITE_DATA_DISK_CACHE | WEBKIT_WEBSITE_DATA_COOKIES |
      WEBKIT_WEBSITE_DATA_OFFLINE_APPLICATION_CACHE | WEBKIT_WEBSITE_DATA_SESSION_STORAGE |
      WEBKIT_WEBSITE_DATA_LOCAL_STORAGE | WEBKIT_WEBSITE_DATA_INDEXEDDB_DATABASES);
  for (WebKitWebsiteDataManager* m : DataManagers(views_)) {
    ++wait->pending;
    webkit_website_data_manager_clear(
        m, types, 0, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          std::unique_ptr<std::shared_ptr<Wait>> w(static_cast<std::shared_ptr<Wait>*>(data));
          GError* raw = nullptr;
          if (!webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, &raw)) {
            gl::Error error(raw);
            (*w)->error = error && error->message ? error->message : "error";
          }
          --(*w)->pending;
        },
        new std::shared_ptr<Wait>(wait));
  }
  if (!gl::WaitOnMainLoop([&] { return wait->pending == 0; }, kClearTimeoutMs))
    return MakeFailure(err::kTimeout, "Los datos de navegación no se han borrado a tiempo", "WebView");
  if (!wait->error.empty()) return MakeFailure(err::kPathAccess, wait->error, "WebView");
  return {};
}

}  // namespace kst
