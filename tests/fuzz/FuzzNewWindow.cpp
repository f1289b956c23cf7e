// New-window requests of any kind, under either popup policy, between the other changes of the tab
// set: every request is decided as the table says and the tab model keeps its invariants.
#include "doubles/TabDoubles.h"
#include "fuzz/FuzzSupport.h"

namespace {

using namespace kst;
using namespace kst::test;

struct Model : TabWorld {
  explicit Model(fuzz::Input& input) : TabWorld(fuzz::RunFolder()), in(input) {
    clipboard.text = "http://clip/";
    NestEveryView();
    for (int i = 0; i < kMaxTabs; ++i) views[i].url = views[i].title = "about:blank";
  }

  fuzz::Input& in;
  int nested = 0;  // steps run inside another handler

  void Request() {
    const int i = in.Below(strip.Count());
    const int kind = in.Below(7);
    const std::string href = in.Flag() ? "http://link/" : "";
    NewWindowFacts f = NewWindowRequestOfKind(kind, href);
    f.popupLimitReached = in.Flag();
    if (kind == 6)
      views[i].newWindowRequest.reset();
    else
      views[i].newWindowRequest = f;
    state.popupPolicy = static_cast<std::int16_t>(in.Below(2));
    banner.visible = false;
    const int before = strip.Count();

    bool cancel = false;
    const int nestedBefore = nested;
    popups.OnNewWindowRequest(i, cancel);

    const bool allowed = state.popupPolicy != 0;
    bool wantCancel = false, wantTab = false, wantBanner = false;
    switch (kind) {
      case 0:
        wantCancel = wantTab = !href.empty();
        break;
      case 1:
        break;
      case 2:
        wantCancel = true;
        break;
      case 3:
        wantTab = true;
        break;
      case 4:
        wantCancel = wantTab = true;
        break;
      case 5:
        wantCancel = wantBanner = !allowed || f.popupLimitReached;
        break;
      default:
        wantCancel = wantBanner = !allowed;
        break;
    }
    // Another handler ran meanwhile and may have moved pages between the views: the request the
    // handler read afterwards is not the one made here.
    if (nested != nestedBefore) return;
    FUZZ_CHECK(cancel == wantCancel, "request kind " + std::to_string(kind) + " cancelled otherwise");
    FUZZ_CHECK(banner.visible == wantBanner, "request kind " + std::to_string(kind) + ": banner");
    const bool grew = strip.Count() == before + 1;
    FUZZ_CHECK(wantTab ? (grew || before == kMaxTabs) : strip.Count() == before,
               "request kind " + std::to_string(kind) + ": tabs");
  }

  void Step() {
    // Sometimes another handler runs while this one lets events through.
    if (in.Below(8) == 0)
      loop.duringEvents = [this] {
        ++nested;
        if (!in.empty()) Step();
      };
    switch (in.Below(6)) {
      case 0:
        commands.OpenBlankPage();
        break;
      case 1:
        commands.DuplicateTab();
        break;
      case 2:
        (void)strip.Click(1 + in.Below(strip.Count()));
        break;
      case 3:
        commands.CloseSelectedTab();
        break;
      default:
        Request();
        break;
    }
  }

  void CheckInvariants() {
    const int n = strip.Count();
    FUZZ_CHECK(n >= 1 && n <= kMaxTabs, "tab count " + std::to_string(n));
    FUZZ_CHECK(state.tabs.ActiveIndex() >= 0 && state.tabs.ActiveIndex() < n, "active index");
    FUZZ_CHECK(views.FrontIndex() == state.tabs.ActiveIndex(), "the front view is not the active one");
    FUZZ_CHECK(strip.Count() == state.tabs.Count() && strip.SelectedPosition() == state.tabs.SelectedPosition(),
               "the strip does not show the model's tabs");
    for (int i = n; i < kMaxTabs; ++i) FUZZ_CHECK(views[i].url == "about:blank", "an idle view holds a page");
    FUZZ_CHECK(tabs.tabSelectionEnabled == 1, "tab selection left off");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  Model m(in);
  for (int ops = 0; !in.empty() && ops < 200; ++ops) {
    m.Step();
    m.loop.duringEvents = nullptr;
    m.CheckInvariants();
  }
  return 0;
}
