// Random sequences of everything that changes the tab set, checked against the model's invariants
// after each operation. Seeded: a failure prints its seed; KST_SEED=<n> replays it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "doubles/TabDoubles.h"
#include "nav/PageEvents.h"
#include "unit/TempDir.h"

namespace kst {
namespace {

using namespace kst::test;

// The temporary folder comes first: the error log's file is in it.
struct Model : TempDir, TabWorld {
  FakeTextBox tiempo, eventos;
  FakeProgress progress;
  PageEvents events{
      {.loadTime = tiempo, .statusBox = eventos, .progress = progress, .address = url}, tabs, views, state, clock, log};
  std::mt19937 rng;
  int pageCounter = 1;

  explicit Model(unsigned seed) : TabWorld(path()), rng(seed) {
    clipboard.text = "http://clip/";
    NestEveryView();
    for (int i = 0; i < kMaxTabs; ++i) views[i].url = views[i].title = "about:blank";
  }
  int Rand(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }

  void RandomRequest() {
    const int i = Rand(strip.Count());
    NewWindowFacts f = NewWindowRequestOfKind(Rand(6), "http://menu/");
    views[i].newWindowRequest = f;
    state.popupPolicy = static_cast<std::int16_t>(Rand(2));
    bool cancel = false;
    popups.OnNewWindowRequest(i, cancel);
  }

  // One operation; returns its name for the failure message.
  std::string Step() {
    // Sometimes another handler runs while the next one lets events through.
    if (Rand(10) == 0) loop.duringEvents = [this] { Step(); };
    switch (Rand(11)) {
      case 0:
        commands.OpenBlankPage();
        return "blank";
      case 1:
        commands.OpenCurrentPage();
        return "current";
      case 2:
        commands.OpenStartPage();
        return "start page";
      case 3:
        commands.OpenClipboardAddress();
        return "clipboard";
      case 4:
        commands.DuplicateTab();
        return "duplicate";
      case 5:
        (void)strip.Click(1 + Rand(strip.Count()));
        return "click";
      case 6:
        commands.OnStripMouseDown(Rand(4) == 0 ? 1 : 3, Rand(11500), 10);
        return "mouse down";
      case 7: {
        const int n = strip.Count();
        const int s = strip.SelectedPosition();
        std::vector<int> before;
        for (int i = 0; i < n; ++i) before.push_back(views[i].page);
        commands.CloseSelectedTab();
        if (n >= 2 && s > 1) {
          before.erase(before.begin() + (s - 1));
          std::vector<int> after;
          for (int i = 0; i < strip.Count(); ++i) after.push_back(views[i].page);
          EXPECT_EQ(after, before) << "the pages right of the closed tab move left, in order";
          EXPECT_EQ(strip.SelectedPosition(), n - 1);
          EXPECT_EQ(state.tabs.ActiveIndex(), n - 2);
        }
        return "close";
      }
      case 8:
        RandomRequest();
        return "new window";
      case 9: {
        const int i = Rand(kMaxTabs);
        events.DocumentComplete(i, views[i].url);
        return "document complete";
      }
      default: {
        // A page loads in a tab in use: it becomes a page of its own.
        const int i = Rand(strip.Count());
        views[i].page = ++pageCounter;
        views[i].url = "http://page" + std::to_string(pageCounter) + "/";
        return "page loads";
      }
    }
  }

  void CheckInvariants(const std::string& op) {
    const int n = strip.Count();
    ASSERT_GE(n, 1) << op;
    ASSERT_LE(n, kMaxTabs) << op;
    ASSERT_LT(state.tabs.ActiveIndex(), n) << op;
    ASSERT_EQ(views.FrontIndex(), state.tabs.ActiveIndex()) << op << ": the front view is the active one";
    for (int i = n; i < kMaxTabs; ++i) ASSERT_EQ(views[i].url, "about:blank") << op << ": idle view " << i;
    for (int i = n; i < kMaxTabs; ++i) ASSERT_NE(views.FrontIndex(), i) << op;
    ASSERT_EQ(tabs.tabSelectionEnabled, 1) << op;
    ASSERT_EQ(strip.Count(), state.tabs.Count()) << op << ": the strip shows the model's tabs";
    ASSERT_EQ(strip.SelectedPosition(), state.tabs.SelectedPosition()) << op;
  }
};

TEST(TabModel, RandomOperationsKeepTheInvariants) {
  // A fixed seed keeps every run the same; KST_SEED=<n> replays another, KST_SEED=random explores.
  unsigned seed = 20261212;
  if (const char* s = std::getenv("KST_SEED")) {
    seed = std::string(s) == "random" ? std::random_device{}() : static_cast<unsigned>(std::strtoul(s, nullptr, 10));
  }
  SCOPED_TRACE("seed " + std::to_string(seed) + " (replay with KST_SEED=" + std::to_string(seed) + ")");
  Model m(seed);
  for (int i = 0; i < 100000; ++i) {
    std::string op = m.Step();
    m.CheckInvariants(op);
    if (::testing::Test::HasFailure()) {
      ADD_FAILURE() << "after operation " << i << " (" << op << ")";
      return;
    }
  }
}

}  // namespace
}  // namespace kst
