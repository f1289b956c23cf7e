// What the internet options change in the engine that shows the pages, for every view at once.
#pragma once

#include "core/Failure.h"

namespace kst {

enum class CookiePolicy { AcceptAll = 0, NoThirdParty = 1, Never = 2 };

struct BrowsingSettings {
  bool javaScript = true;
  bool images = true;
  CookiePolicy cookies = CookiePolicy::NoThirdParty;
};

class BrowsingEngine {
 public:
  virtual ~BrowsingEngine() = default;
  virtual BrowsingSettings Settings() const = 0;
  virtual Status Apply(const BrowsingSettings& settings) = 0;
  // Removes the engine's cache and cookies; waits (a nested event loop) until they are gone.
  virtual Status ClearCacheAndCookies() = 0;
};

}  // namespace kst
