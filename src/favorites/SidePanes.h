// The two side panes beside the pages: the favorites tree on the left and the history list across
// the top. Opening one moves and resizes the views of every open tab to make room; closing it gives
// the room back. At most one is open.
#pragma once

#include <vector>

#include "shell/BrowserState.h"
#include "shell/CommandRegistry.h"
#include "files/ErrorLog.h"
#include "contracts/FavoritesViews.h"
#include "contracts/WebView.h"

namespace kst {

class HistoryList;

inline constexpr const char* kOriginFavoritesToggle = " Origen (BotonFavoritos): ";
inline constexpr const char* kOriginHistoryToggle = " Origen (MnuHistorial_Click): ";

class SidePanes {
 public:
  SidePanes(SidePaneView& favorites, SidePaneView& history, HistoryList& historyList, WebViewSet& views,
            BrowserState& state, ErrorLog& log);

  // The toolbar buttons, the menu items and the strips' "X" buttons all run one of the toggles.
  void RegisterCommands(CommandRegistry& registry);

  void ToggleFavorites();
  void ToggleHistory();

 private:
  SidePaneView& favorites_;
  SidePaneView& history_;
  HistoryList& historyList_;
  WebViewSet& views_;
  BrowserState& state_;
  ErrorLog& log_;
  std::vector<Subscription> registrations_;
};

}  // namespace kst
