// The one owner of the tab state: how many tabs there are, their captions, which tab is selected,
// which web view is the active one and which view shows each tab's page, and the window caption.
// The tab strip, the views and the window apply what it says through its observers; nothing reads
// this state back from the toolkit.
#pragma once

#include <string>
#include <vector>

#include "core/Failure.h"
#include "core/Observers.h"

namespace kst {

inline constexpr int kMaxTabs = 10;

class TabModel {
 public:
  // What changed; positions are 1-based as the tabs are numbered on screen, views 0-based.
  class Observer {
   public:
    virtual ~Observer() = default;
    virtual void TabAppended(int /*position*/) {}
    virtual void TabRemoved(int /*position*/) {}
    virtual void CaptionChanged(int /*position*/, const std::string& /*caption*/) {}
    virtual void SelectionChanged(int /*position*/) {}
    virtual void ActiveViewChanged(int /*index*/) {}
    virtual void WindowCaptionChanged(const std::string& /*caption*/) {}
  };

  // One tab, without caption, selected, showing view 0.
  TabModel();
  TabModel(const TabModel&) = delete;
  TabModel& operator=(const TabModel&) = delete;

  int Count() const { return static_cast<int>(captions_.size()); }
  int SelectedPosition() const { return selected_; }
  int ActiveIndex() const { return active_; }
  Result<std::string> Caption(int position) const;
  // The web view that shows the page of the tab at a position: the tab at position p always shows
  // view p - 1 (closing a tab moves the pages, not the tabs).
  static int ViewOf(int position) { return position - 1; }
  const std::string& WindowCaption() const { return windowCaption_; }

  // Appends a tab without caption; fails past kMaxTabs.
  Status Append();
  // Removes a tab; the selection moves to the last tab when it pointed past the end.
  Status Remove(int position);
  Status SetCaption(int position, const std::string& caption);
  // Selects a tab (the selection only; what a selection does is the tab set's).
  Status Select(int position);
  // The one writer of the active view.
  Status SetActive(int index);
  void SetWindowCaption(const std::string& caption);

  [[nodiscard]] Subscription AddObserver(Observer& observer);

 private:
  template <class F>
  void Tell(F&& f) {
    observers_.Notify([&](Observer& o) { f(o); });
  }
  std::vector<std::string> captions_;
  int selected_ = 1;
  int active_ = 0;
  std::string windowCaption_;
  Observers<const std::function<void(Observer&)>&> observers_;
};

}  // namespace kst
