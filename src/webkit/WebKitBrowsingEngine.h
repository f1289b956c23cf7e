// The internet options on WebKit: the views' shared settings, the cookie policy and the website
// data of the web context.
#pragma once

#include "contracts/BrowsingEngine.h"

namespace kst {

class WebKitViewSet;

class WebKitBrowsingEngine final : public BrowsingEngine {
 public:
  explicit WebKitBrowsingEngine(WebKitViewSet& views) : views_(views) {}
  BrowsingSettings Settings() const override;
  Status Apply(const BrowsingSettings& settings) override;
  Status ClearCacheAndCookies() override;

 private:
  WebKitViewSet& views_;
  // The engine only answers the cookie policy asynchronously: the one last set is kept here.
  CookiePolicy cookies_ = CookiePolicy::NoThirdParty;
};

}  // namespace kst
