// Keeps the open tabs in the session file as they change, and brings them back: by itself after a
// run that did not end by the program's exit, and on "Restaurar sesión anterior" after one that did.
#pragma once

#include <string>
#include <vector>

#include "contracts/NoticeBar.h"
#include "contracts/WebView.h"
#include "contracts/Widgets.h"
#include "files/ErrorLog.h"
#include "session/SessionStore.h"
#include "shell/BrowserState.h"
#include "shell/CommandRegistry.h"
#include "tabs/TabCommands.h"
#include "tabs/TabSet.h"

namespace kst {

inline constexpr const char* kSessionRestoredText =
    "La sesión anterior no terminó con normalidad: se han vuelto a abrir sus pestañas";
inline constexpr const char* kPreviousSessionReopenedText = "Se han vuelto a abrir las pestañas de la sesión anterior";
inline constexpr const char* kNoPreviousSessionText = "No hay ninguna sesión anterior que restaurar";
inline constexpr const char* kOriginSession = " Origen (Sesion): ";

struct SessionParts {
  WebViewSet& views;
  TabSet& tabs;
  TabCommands& tabCommands;
  // Where the keeper says what it brought back: a bar that stays until the person closes it, as
  // the pages' own status texts would replace the words at once in the status box.
  NoticeBar& notice;
  // Runs OnTimer a moment after it is enabled; the keeper disables it on each tick.
  Timer& saveTimer;
  ErrorLog& log;
};

class SessionKeeper final : public TabModel::Observer {
 public:
  SessionKeeper(SessionParts parts, BrowserState& state, SessionStore store);
  SessionKeeper(const SessionKeeper&) = delete;
  SessionKeeper& operator=(const SessionKeeper&) = delete;

  void RegisterCommands(CommandRegistry& registry);

  // After the start-up load: reads the last session, reopens it when the run before did not end
  // by the program's exit, and from now on keeps the tabs.
  void Start();
  // The window has set its views up (its first activation): a session to bring back opens now.
  void OnWindowReady();
  // The program's own exit: the tabs saved a last time and the run marked as ended.
  void Finish();
  // "Restaurar sesión anterior".
  void RestorePrevious();

  void OnTimer();
  // A tab's page changed (a main-frame load committed).
  void OnPageChanged(int index);

  const Session& previous() const { return previous_; }
  // The tabs as they are now.
  Session Current();

  // TabModel::Observer
  void TabAppended(int) override { Changed(); }
  void TabRemoved(int) override { Changed(); }
  void SelectionChanged(int) override { Changed(); }

 private:
  void Changed();
  void Reopen(const Session& session);

  SessionParts p_;
  BrowserState& state_;
  SessionStore store_;
  Session previous_;
  bool keeping_ = false;
  bool reopenPending_ = false;
  Subscription observing_;
  Subscription command_;
};

}  // namespace kst
