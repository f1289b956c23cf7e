// Doubles of the favorites and history controls, the splash and the history cache.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "favorites/FavoritesOrganizer.h"
#include "contracts/FavoritesViews.h"
#include "contracts/HistoryStore.h"
#include "contracts/SplashView.h"

namespace kst::test {

// Keeps a copy of the last tree shown, and `fills` counts every Show call, so a test can check
// both the contents and how many times the tree was refilled.
class FakeTreeView : public FavoritesTreeView {
 public:
  void Show(const FavoritesTree& t) override {
    tree = t;
    ++fills;
  }
  FavoritesTree tree;
  int fills = 0;
};

class FakeHistoryListView : public HistoryListView {
 public:
  void Clear() override { rows = {}; }
  // With `failAdd` set, returns failure 7 and adds no row. Otherwise it appends the rows of `more`
  // after those already held, so rows build up over several calls until Clear empties them.
  Status AddRows(HistoryTable more) override {
    if (failAdd) return MakeFailure(7, "Memoria insuficiente", "ListView");
    for (std::size_t i = 0; i < more.size(); ++i)
      rows.Add(more.Address(i), more.rows[i].lastAccess, more.rows[i].expiry, more.rows[i].visits);
    return {};
  }
  std::string SelectedText() const override { return selected; }
  HistoryTable rows;
  std::string selected;
  bool failAdd = false;
};

class FakeSidePane : public SidePaneView {
 public:
  FakeSidePane(int listW, int listH, int stripW, int closeL)
      : listWidth(listW), listHeight(listH), stripWidth(stripW), closeLeft(closeL) {}
  bool Visible() const override { return visible; }
  Status SetVisible(bool v) override {
    visible = v;
    return {};
  }
  int ListWidth() const override { return listWidth; }
  int ListHeight() const override { return listHeight; }
  // The strip height is always 255, whatever SetStripWidth stores.
  int StripHeight() const override { return 255; }
  Status SetListWidth(int t) override { return Set(listWidth, t); }
  Status SetListHeight(int t) override { return Set(listHeight, t); }
  Status SetStripWidth(int t) override { return Set(stripWidth, t); }
  Status SetCloseButtonLeft(int t) override {
    closeLeft = t;
    return {};
  }
  bool visible = false;
  int listWidth, listHeight, stripWidth, closeLeft;

 private:
  // Negative values fail with code 380 and leave the field unchanged; zero is accepted.
  // SetCloseButtonLeft skips this check and stores any value, including a negative one.
  static Status Set(int& f, int v) {
    if (v < 0) return MakeFailure(380, "Valor de propiedad no válido", "Double");
    f = v;
    return {};
  }
};

class FakeFavoritesDialogs : public FavoritesDialogs {
 public:
  // Records the title and address asked about and the folders offered, then returns `answer` as
  // the test set it, which is empty unless a test fills it.
  std::optional<NewFavorite> AskNewFavorite(const std::string& title, const std::string& address,
                                            const std::vector<std::string>& folders) override {
    asked = {title, address};
    offered = folders;
    return answer;
  }
  // Counts each call and hands the organizer to `whileOrganizing`, so a test can act on it while
  // the dialog is open.
  void Organize(FavoritesOrganizing& organizer) override {
    ++organized;
    if (whileOrganizing) whileOrganizing(organizer);
  }
  std::optional<NewFavorite> answer;
  std::pair<std::string, std::string> asked;
  std::vector<std::string> offered;
  std::function<void(FavoritesOrganizing&)> whileOrganizing;
  int organized = 0;
};

// A cache of records held in memory, enumerated in the order given.
class FakeCache : public UrlCache {
 public:
  // Copies each stored record into a CacheRecord and visits the copies in vector order. It always
  // returns success and never stops early.
  Status ForEachRecord(const Visitor& visit) override {
    for (const auto& r : records) {
      CacheRecord c{r.name, r.type, r.hits, r.lastAccess, r.expiry};
      visit(c);
    }
    return {};
  }
  struct Record {
    std::string name;
    // Unless a test overrides them, records are visited-page entries with one hit and zero times.
    std::uint32_t type = kVisitedPageEntry;
    std::int32_t hits = 1;
    std::int64_t lastAccess = 0;
    std::int64_t expiry = 0;
  };
  std::vector<Record> records;
};

class FakeSplash : public SplashView {
 public:
  void Show() override { events.push_back("show"); }
  void SetVersionText(const std::string& t) override { version = t; }
  bool Drawn() const override { return drawn; }
  int BarValue() const override { return value; }
  // `low` and `high` start at 0, so they track the extremes together with 0. For example, setting
  // 100 and then 500 gives low 0, high 500 and atTop 1, since 500 equals BarMax.
  void SetBarValue(int v) override {
    value = v;
    low = std::min(low, v);
    high = std::max(high, v);
    if (v == 500) ++atTop;
  }
  int BarMax() const override { return 500; }
  // Show and Close both append to `events`, so a test can check their order.
  void Close() override { events.push_back("close"); }
  std::vector<std::string> events;
  std::string version = "Versión";
  int value = 0, low = 0, high = 0, atTop = 0;
  bool drawn = true;
};

}  // namespace kst::test
