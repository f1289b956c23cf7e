// Tells the event file (files/EventFile.h) what the tests wait for: a page loaded in a tab, tabs
// added, removed, selected and captioned, the window caption, a window of the program shown, hidden
// or made active. Made only when the tests name an event file.
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "app/EventRouter.h"
#include "files/EventFile.h"
#include "shell/TabModel.h"

namespace kst {

class EventReport final : private TabModel::Observer {
 public:
  // Lines written, "kind text" (tabs are numbered from 1 as on screen):
  //   load <tab> <address>        the page of that tab finished loading
  //   tab-added <tab>  tab-removed <tab>  tab-selected <tab>  tab-caption <tab> <caption>
  //   caption <window caption>
  //   shown <title>  hidden <title>   a window of the program (a message box, a tool window...)
  //   menu-shown                      a menu dropped down or popped up
  //   active <title>                  a window took the keyboard, and what that set off is over
  EventReport(std::shared_ptr<EventFile> file, TabModel& tabs, EventRouter& router);
  ~EventReport() override;
  EventReport(const EventReport&) = delete;
  EventReport& operator=(const EventReport&) = delete;

 private:
  void TabAppended(int position) override;
  void TabRemoved(int position) override;
  void CaptionChanged(int position, const std::string& caption) override;
  void SelectionChanged(int position) override;
  void WindowCaptionChanged(const std::string& caption) override;

  static gboolean OnMapOrUnmap(GSignalInvocationHint* hint, guint count, const GValue* values, gpointer self);
  static gboolean OnFocusIn(GSignalInvocationHint* hint, guint count, const GValue* values, gpointer self);

  std::shared_ptr<EventFile> file_;
  Subscription tabs_;
  Subscription loads_;
  gulong mapHook_ = 0, unmapHook_ = 0, focusHook_ = 0;
  guint mapSignal_ = 0, unmapSignal_ = 0, focusSignal_ = 0;
};

}  // namespace kst
