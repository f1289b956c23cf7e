// The events viewer ("VEventos"): the status texts the web views reported since the last title
// change, one item each, searchable. A snapshot: it reads the log when it loads and on refresh.
#pragma once

#include <cstdint>
#include <string>

#include "app/BrowserState.h"
#include "platform/Dialogs.h"
#include "platform/EventsViewerView.h"

namespace kst {

inline constexpr const char* kEventsViewerCaption = "Eventos de la página";
inline constexpr const char* kEventsSearchPrompt = "INTRODUZCA AQUI EL TEXTO DE LA BUSQUEDA";
inline constexpr const char* kNoMatchesMessage = "No se encuentran coincidencias";
inline constexpr int kEventsButtonHeight = 345;  // the refresh button's designed height, in twips

class EventsViewer {
 public:
  EventsViewer(EventsViewerView& view, const BrowserState& state, MessageBox& messages)
      : view_(view), state_(state), messages_(messages) {}

  void OnLoad();
  void OnRefresh();
  void OnSearch();
  void OnSearchEntryChosen() { OnSearch(); }
  void OnSearchKeyDown(int keyCode);
  // Inner size of the window in twips.
  void OnResize(int innerWidth, int innerHeight, bool minimized);

  int searchPosition() const { return searchPosition_; }

 private:
  void Fill();
  void RememberSearch();

  EventsViewerView& view_;
  const BrowserState& state_;
  MessageBox& messages_;
  std::int16_t searchPosition_ = 0;  // 1-based item of the last hit; 0: start at the first item
};

}  // namespace kst
