// Listeners whose registrations end with their owners: one listener going never silences another,
// and a handler routed to the views' events hears them only while its subscription lasts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/EventRouter.h"
#include "core/Observers.h"

namespace kst {
namespace {

TEST(Observers, OneListenerEndingLeavesTheOthersListening) {
  // The second parameter is a reference, so what a listener writes into it is seen by the caller
  // after Notify.
  Observers<int, bool&> list;
  std::vector<std::string> heard;
  Subscription first = list.Add([&](int i, bool&) { heard.push_back("first " + std::to_string(i)); });
  Subscription second = list.Add([&](int i, bool& cancel) {
    heard.push_back("second " + std::to_string(i));
    cancel = true;
  });
  bool cancel = false;
  list.Notify(1, cancel);
  EXPECT_TRUE(cancel) << "a listener's answer reaches the one who asks";
  // Only the first listener ends; the second still hears 2 and still cancels.
  first.Reset();
  cancel = false;
  list.Notify(2, cancel);
  EXPECT_TRUE(cancel);
  EXPECT_EQ(heard, (std::vector<std::string>{"first 1", "second 1", "second 2"}));
}

TEST(Observers, AListenerEndedDuringANotificationIsNotCalledAndLateEndsAreHarmless) {
  std::vector<std::string> heard;
  // Declared outside the block so they can be reset after the list they registered with is
  // destroyed.
  Subscription second, outlived;
  {
    Observers<> list;
    Subscription first = list.Add([&] {
      heard.push_back("first");
      // Resetting a later listener from inside an earlier one's call removes it from this same
      // notification, while third is still called.
      second.Reset();
    });
    second = list.Add([&] { heard.push_back("second"); });
    Subscription third = list.Add([&] { heard.push_back("third"); });
    list.Notify();
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "third"}));
    // Registered just before the list goes out of scope at the closing brace.
    outlived = list.Add([] {});
  }
  outlived.Reset();  // the list is gone: ending the registration touches nothing
  EXPECT_FALSE(outlived.active());
}

// Writes "name event index" for every view event into a shared log, and cancels every new window.
class Recorder final : public WebViewEvents {
 public:
  explicit Recorder(std::string name, std::vector<std::string>& heard) : name_(std::move(name)), heard_(heard) {}
  void BeforeNavigate2(int i, const std::string&) override { Hear("before", i); }
  void NewWindow2(int i, bool& cancel) override {
    Hear("new window", i);
    cancel = true;
  }
  void DocumentComplete(int i, const std::string&) override { Hear("complete", i); }
  void TitleChange(int i, const std::string&) override { Hear("title", i); }
  void StatusTextChange(int i, const std::string&) override { Hear("status", i); }
  void ProgressChange(int i, std::int32_t, std::int32_t) override { Hear("progress", i); }
  void NavigateComplete(int i, const std::string&) override { Hear("navigated", i); }
  void ProcessTerminated(int i, const std::string&) override { Hear("terminated", i); }

 private:
  void Hear(const std::string& what, int i) { heard_.push_back(name_ + " " + what + " " + std::to_string(i)); }
  std::string name_;
  std::vector<std::string>& heard_;
};

TEST(EventRouter, HandlersHearTheViewsOnlyWhileRouted) {
  std::vector<std::string> heard;
  Recorder logic("logic", heard), other("other", heard);
  EventRouter router;
  // A direct subscription that does not go through Route; here it is heard ahead of the routed
  // handlers.
  Subscription report = router.OnDocumentComplete(
      [&](int i, const std::string&) { heard.push_back("report complete " + std::to_string(i)); });
  bool cancel = false;
  // With no handler routed, nothing touches cancel.
  router.NewWindow2(0, cancel);  // nobody routed yet
  EXPECT_FALSE(cancel);
  Subscription a = router.Route(logic);
  Subscription b = router.Route(other);
  router.DocumentComplete(1, "http://a/");
  a.Reset();
  // Only other is still routed, so only it hears window 2, and its cancel comes back.
  router.NewWindow2(2, cancel);
  EXPECT_TRUE(cancel) << "the handler still routed answers";
  b.Reset();
  // Both routes have ended, so this event reaches no one, while the direct subscription still
  // hears completion 4.
  router.ProgressChange(3, 1, 2);
  router.DocumentComplete(4, "http://b/");
  EXPECT_EQ(heard, (std::vector<std::string>{"report complete 1", "logic complete 1", "other complete 1",
                                             "other new window 2", "report complete 4"}));
}

}  // namespace
}  // namespace kst
