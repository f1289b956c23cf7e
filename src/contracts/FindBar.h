// Finding text in the page: the find bar over the page area and the engine's search behind it.
#pragma once

#include <functional>
#include <string>

#include "core/Observers.h"

namespace kst {

class FindBarView {
 public:
  virtual ~FindBarView() = default;
  // Shows the bar and puts the keyboard in its text box.
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual bool Visible() const = 0;
  virtual std::string Text() const = 0;
  virtual bool MatchCase() const = 0;
  // The number of matches, or that there are none.
  virtual void SetResult(const std::string& text) = 0;
};

class FindBarEvents {
 public:
  virtual ~FindBarEvents() = default;
  virtual void OnTextChanged() = 0;
  virtual void OnMatchCaseToggled() = 0;
  virtual void OnNext() = 0;
  virtual void OnPrevious() = 0;
  virtual void OnClose() = 0;
};

// The most matches a search counts; a page with more is told as "more than" this.
inline constexpr unsigned kMaxFindMatches = 10000;

// The engine's search in one view's page. The answer comes later, to the OnResult listeners.
class PageFinder {
 public:
  virtual ~PageFinder() = default;
  // Shows the first match of the text in the page of that view and counts the matches.
  virtual void Find(int viewIndex, const std::string& text, bool matchCase) = 0;
  virtual void Next() = 0;
  virtual void Previous() = 0;
  // Ends the search: no match stays highlighted.
  virtual void Finish() = 0;
  // Told the view searched and how many matches its page holds (0: none; above kMaxFindMatches:
  // more than that).
  [[nodiscard]] Subscription OnResult(std::function<void(int viewIndex, unsigned matches)> callback) {
    return result_.Add(std::move(callback));
  }

 protected:
  void TellResult(int viewIndex, unsigned matches) const { result_.Notify(viewIndex, matches); }

 private:
  Observers<int, unsigned> result_;
};

}  // namespace kst
