// The events viewer ("VEventos"): the status texts the web views reported since the last title
// change, one item each, searchable. A snapshot read when it loads and on refresh; while
// "Seguir" is on, it follows the log as texts arrive.
#pragma once

#include <cstdint>
#include <string>

#include "shell/BrowserState.h"
#include "core/Observers.h"
#include "contracts/Dialogs.h"
#include "contracts/EventsViewerView.h"
#include "contracts/ToolSearch.h"

namespace kst {

inline constexpr const char* kEventsViewerCaption = "Eventos de la página";

// The window's events come straight here.
class EventsViewer final : public EventsViewerEvents {
 public:
  EventsViewer(EventsViewerView& view, const BrowserState& state, MessageBox& messages)
      : view_(view), state_(state), messages_(messages) {}

  void OnLoad();
  void OnRefresh() override;
  void OnSearch() override;
  void OnSearchEntryChosen() override { OnSearch(); }
  void OnSearchKeyDown(int keyCode) override;
  // Inner size of the window in twips.
  void OnResize(int innerWidth, int innerHeight, bool minimized) override;

  // "Seguir": on, the list is refreshed once and then follows the log; off, it stays a snapshot.
  void OnFollowChanged(bool on) override;
  // The view's scheduled update: what the log gained or lost since the last one reaches the list.
  void OnUpdateDue() override;

  int searchPosition() const { return searchPosition_; }
  bool following() const { return follow_.active(); }

 private:
  void Fill();
  // How many texts the log holds now.
  int LoggedCount() const;
  void OnLogChanged(StatusLogChange change);

  EventsViewerView& view_;
  const BrowserState& state_;
  MessageBox& messages_;
  std::int16_t searchPosition_ = 0;  // 1-based item of the last hit; 0: start at the first item
  Subscription follow_;              // active while "Seguir" is on
  int listed_ = 0;                   // log slots 0 to listed_ - 1 are in the list
  bool emptiedSinceUpdate_ = false;
  bool updateScheduled_ = false;
};

}  // namespace kst
