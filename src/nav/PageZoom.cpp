/*
 * Keeps a zoom level per site in levels_, applies it to the selected view on the zoom commands and
 * to a view whose page commits, and shows any level other than 100 in the indicator. The
 * constructor subscribes to the tab model, so ActiveViewChanged moves the indicator with the
 * selection.
 */
#include "nav/PageZoom.h"

#include <algorithm>

#include "core/LowerCase.h"

namespace kst {

PageZoom::PageZoom(WebViewSet& views, BrowserState& state, TextBox& indicator)
    : views_(views), state_(state), indicator_(indicator), tabsSubscription_(state.tabs.AddObserver(*this)) {}

void PageZoom::RegisterCommands(CommandRegistry& registry) {
  registrations_.push_back(registry.Register(CommandId::ZoomIn, [this] { ZoomIn(); }));
  registrations_.push_back(registry.Register(CommandId::ZoomOut, [this] { ZoomOut(); }));
  registrations_.push_back(registry.Register(CommandId::ZoomReset, [this] { Reset(); }));
}

int PageZoom::NextStep(int percent, int direction) {
  if (direction == 0) return 100;
  const int* first = std::begin(kSteps);
  const int* last = std::end(kSteps);
  if (direction > 0) {
    // upper_bound finds the first step above the level: 100 and an off-step 105 both go to 110,
    // and 300 stays 300.
    const int* next = std::upper_bound(first, last, percent);
    return next == last ? *(last - 1) : *next;
  }
  // The step before the first one not below the level: 100 goes to 90, 105 to 100, and 30 stays
  // 30.
  const int* next = std::lower_bound(first, last, percent);
  return next == first ? *first : *(next - 1);
}

std::string PageZoom::SiteOf(const std::string& url) {
  const auto scheme = url.find("://");
  // Every address without "://" shares the site "".
  if (scheme == std::string::npos) return "";
  std::size_t start = scheme + 3;
  std::size_t end = url.find_first_of("/?#", start);
  std::string host = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  // Everything up to the last '@' is user information and is dropped.
  if (auto at = host.rfind('@'); at != std::string::npos) host.erase(0, at + 1);
  // The port stays out, except in a bracketed address where the colons are the address's own.
  if (auto colon = host.rfind(':'); colon != std::string::npos && host.find(']') == std::string::npos)
    host.erase(colon);
  else if (auto bracket = host.find(']'); bracket != std::string::npos)
    host.erase(bracket + 1);
  return LowerAscii(host);
}

int PageZoom::LevelFor(const std::string& site) const {
  auto it = levels_.find(site);
  return it == levels_.end() ? 100 : it->second;
}

void PageZoom::Change(int direction) {
  WebView& view = views_[state_.tabs.ActiveIndex()];
  const int level = NextStep(view.ZoomPercent(), direction);
  // A level the view refuses is neither remembered nor shown.
  if (!view.SetZoomPercent(level).ok()) return;
  const std::string site = SiteOf(view.LocationURL());
  // 100 is what LevelFor returns for an unknown site, so it is erased rather than stored.
  if (level == 100)
    levels_.erase(site);
  else
    levels_[site] = level;
  ShowLevel(level);
}

void PageZoom::OnNavigateComplete(int index, const std::string& url) {
  WebView& view = views_[index];
  const int level = LevelFor(SiteOf(url));
  // The status is ignored; the indicator shows the level the view then reports.
  if (view.ZoomPercent() != level) (void)view.SetZoomPercent(level);
  if (index == state_.tabs.ActiveIndex()) ShowLevel(view.ZoomPercent());
}

void PageZoom::ActiveViewChanged(int index) { ShowLevel(views_[index].ZoomPercent()); }

void PageZoom::ShowLevel(int percent) {
  if (percent == 100) {
    indicator_.SetVisible(false);
    return;
  }
  indicator_.SetText(std::to_string(percent) + " %");
  indicator_.SetVisible(true);
}

}  // namespace kst
