/*
 * Opens and closes the favorites and history panes, at most one at a time: each toggle first
 * closes the other pane if it is shown, then shifts every open tab's view by the pane's size or
 * gives that room back. Favorites takes width on the left and history a band across the top, which
 * is refilled each time it opens; any failed step is logged once per toggle.
 */
#include "favorites/SidePanes.h"

#include "core/StepRunner.h"
#include "favorites/HistoryList.h"

namespace kst {

SidePanes::SidePanes(SidePaneView& favorites, SidePaneView& history, HistoryList& historyList, WebViewSet& views,
                     BrowserState& state, ErrorLog& log)
    : favorites_(favorites), history_(history), historyList_(historyList), views_(views), state_(state), log_(log) {}

void SidePanes::RegisterCommands(CommandRegistry& registry) {
  // Both the toggle and the show commands run the same toggle, so showing a pane that is already
  // open closes it.
  for (CommandId id : {CommandId::ToggleFavoritesPane, CommandId::ShowFavorites})
    registrations_.push_back(registry.Register(id, [this] { ToggleFavorites(); }));
  for (CommandId id : {CommandId::ToggleHistoryPane, CommandId::ShowHistory})
    registrations_.push_back(registry.Register(id, [this] { ToggleHistory(); }));
}

void SidePanes::ToggleFavorites() {
  StepRunner run;
  run.Step([&] {
    // With at most one pane open, the nested toggle finds favorites hidden and does not call back
    // here.
    if (history_.Visible()) ToggleHistory();
  });
  // Each open tab's view, as many as there are tabs now.
  auto eachOpenView = [&](auto&& f) {
    const int count = state_.tabs.Count();
    for (int k = 1; k <= count; ++k) f(views_[k - 1]);
  };
  if (!favorites_.Visible()) {
    run.Step([&] { return favorites_.SetVisible(true); });
    run.Step([&] { return favorites_.SetListHeight(views_[0].Height() - favorites_.StripHeight()); });
    eachOpenView([&](WebView& w) {
      // A 1000-wide view beside a 200-wide list becomes 800 wide at left 200.
      run.Step([&] { return w.SetWidth(w.Width() - favorites_.ListWidth()); });
      run.Step([&] { return w.SetLeft(favorites_.ListWidth()); });
    });
  } else {
    run.Step([&] { return favorites_.SetVisible(false); });
    eachOpenView([&](WebView& w) {
      run.Step([&] { return w.SetWidth(w.Width() + favorites_.ListWidth()); });
      run.Step([&] { return w.SetLeft(0); });
    });
  }
  log_.Report(run, kOriginFavoritesToggle);
}

void SidePanes::ToggleHistory() {
  StepRunner run;
  run.Step([&] {
    if (favorites_.Visible()) ToggleFavorites();
  });
  int band = 0;
  // Read before either branch: a 150 list and a 20 strip make a 170 band, taken from each view's
  // height and added to its top.
  run.Step([&] { band = history_.ListHeight() + history_.StripHeight(); });
  auto eachOpenView = [&](auto&& f) {
    const int count = state_.tabs.Count();
    for (int k = 1; k <= count; ++k) f(views_[k - 1]);
  };
  if (history_.Visible()) {
    run.Step([&] { return history_.SetVisible(false); });
    eachOpenView([&](WebView& w) {
      run.Step([&] { return w.SetHeight(w.Height() + band); });
      run.Step([&] { return w.SetTop(w.Top() - band); });
    });
  } else {
    run.Step([&] { return history_.SetListWidth(views_[0].Width()); });
    run.Step([&] { return history_.SetStripWidth(views_[0].Width()); });
    run.Step([&] { return history_.SetCloseButtonLeft(views_[0].Width() - kPaneCloseButtonWidth); });
    eachOpenView([&](WebView& w) {
      run.Step([&] { return w.SetHeight(w.Height() - band); });
      run.Step([&] { return w.SetTop(w.Top() + band); });
    });
    run.Step([&] { return history_.SetVisible(true); });
    // The list refills on every opening, after the views have moved.
    run.Step([&] { historyList_.Fill(); });
  }
  log_.Report(run, kOriginHistoryToggle);
}

}  // namespace kst
