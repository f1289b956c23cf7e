/*
 * Checks that session text survives a write and read unchanged, and that the reader refuses any
 * text the writer would not produce. It then runs SessionStore against a temporary folder. A
 * missing file loads as an empty session. A half-written file is refused once, set aside, and then
 * ignored. ProgramRun joins a SessionKeeper to the fake tab world. The last test runs three
 * program lifetimes over one folder: tabs come back on their own only after a run that never
 * called Finish, and only on request after one that did.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "doubles/TabDoubles.h"
#include "session/SessionKeeper.h"
#include "unit/TempDir.h"

namespace kst {
namespace {

using namespace kst::test;

TEST(SessionFile, WhatIsWrittenReadsBackTheSame) {
  // The third session holds a space, a backslash, a newline, a carriage return, a NUL byte and a
  // non-ASCII letter, so the writer must escape control bytes and the backslash itself. The
  // length-6 string constructor keeps the NUL, where a plain literal would stop at it.
  const Session sessions[] = {
      {.addresses = {}, .selected = 0},
      {.addresses = {"http://a/", "about:blank", ""}, .selected = 2},
      {.addresses = {"http://a/b c?d=\\e", std::string("x\ny\r\0z", 6), "ñ"}, .selected = 1},
  };
  for (const Session& s : sessions) {
    const std::string text = WriteSession(s);
    // On a failure the written text is printed, so a bad escape can be seen in the output.
    SCOPED_TRACE(text);
    auto back = ReadSession(text);
    // ok() is checked before the result is dereferenced, because a failed read carries only a
    // failure.
    ASSERT_TRUE(back.ok()) << back.failure().description;
    EXPECT_EQ(*back, s);
  }
}

TEST(SessionFile, AnythingTheWriterWouldNotWriteIsRefused) {
  // Every truncated row below is cut from this valid two-tab text, so truncation is the only way
  // those rows differ from a good file.
  const std::string whole = WriteSession({.addresses = {"http://a/", "http://b/"}, .selected = 1});
  struct Row {
    std::string text;
    const char* why;
  };
  // The row cut at a line end holds only whole lines but has no second tab and no closing line, so
  // the reader needs the closing line and not merely complete lines. The round-trip test writes
  // selected 0 with no tabs and reads it back, but here 5 with one tab, -1, and a non-number are
  // each refused.
  const Row rows[] = {
      {.text = "", .why = "empty"},
      {.text = whole.substr(0, whole.size() - 1), .why = "cut in the last line"},
      {.text = whole.substr(0, whole.find("tab http://b/")), .why = "cut at a line end"},
      {.text = "kestrun-session 2\nselected 0\nend\n", .why = "another version"},
      {.text = "kestrun-session 1\nselected 5\ntab a\nend\n", .why = "selection past the tabs"},
      {.text = "kestrun-session 1\nselected -1\ntab a\nend\n", .why = "negative selection"},
      {.text = "kestrun-session 1\nselected x\ntab a\nend\n", .why = "selection not a number"},
      {.text = "kestrun-session 1\nselected 0\ntab a\\x4\nend\n", .why = "escape cut short"},
      {.text = "kestrun-session 1\nselected 0\ntab a\\q41\nend\n", .why = "unknown escape"},
      {.text = "kestrun-session 1\nselected 0\nhola\nend\n", .why = "unknown line"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    // Only refusal is checked here, not which failure is reported.
    EXPECT_FALSE(ReadSession(r.text).ok());
  }
}

TEST(SessionStore, SavesWholeAndSetsADamagedFileAside) {
  TempDir dir;
  // The store's folder is two levels below the temporary directory and does not exist yet. Load
  // still succeeds with an empty session, so an absent file is not an error.
  SessionStore store(dir / "state" / "kestrun");
  auto none = store.Load();
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->addresses.empty());

  const Session s{.addresses = {"http://a/", "http://b/"}, .selected = 1};
  ASSERT_TRUE(store.Save(s).ok());
  // Save leaves no file by this name beside the session file.
  EXPECT_FALSE(std::filesystem::exists(dir / "state/kestrun/sesion.nuevo"));
  EXPECT_EQ(*store.Load(), s);

  // Cut off as a power loss during an ordinary write would leave it.
  const std::string text = ReadAll(store.file());
  // The text is truncated to half its length in place, without going through the store.
  std::ofstream(store.file(), std::ios::binary | std::ios::trunc) << text.substr(0, text.size() / 2);
  // The damaged file fails once, is renamed to sesion.danado (so the session file no longer
  // exists), and the next Load succeeds with nothing.
  EXPECT_FALSE(store.Load().ok());
  EXPECT_FALSE(std::filesystem::exists(store.file()));
  EXPECT_TRUE(std::filesystem::exists(dir / "state/kestrun/sesion.danado"));
  EXPECT_TRUE(store.Load().ok());  // and the next start goes on without it

  // The running marker is independent of the saved session: it is absent until MarkRunning and
  // gone after ClearRunning.
  EXPECT_FALSE(store.RunningMarkerPresent());
  ASSERT_TRUE(store.MarkRunning().ok());
  EXPECT_TRUE(store.RunningMarkerPresent());
  store.ClearRunning();
  EXPECT_FALSE(store.RunningMarkerPresent());
}

// A run of the program over doubles, with its session in `folder`.
struct ProgramRun : TabWorld {
  FakeNoticeBar notice;
  FakeTimer saveTimer;
  SessionKeeper keeper;
  explicit ProgramRun(const TempDir& dir)
      : TabWorld(dir.path()),
        keeper(SessionParts{views, tabs, commands, notice, saveTimer, log}, state, SessionStore(dir / "kestrun")) {
    // Every view carries a distinct address, so Addresses shows which view each open tab uses.
    views[0].url = "http://inicio/";
    for (int i = 1; i < kMaxTabs; ++i) views[i].url = "about:blank";
  }
  void Open(const std::string& address) { commands.OpenAddress(address); }
  std::vector<std::string> Addresses() {
    std::vector<std::string> out;
    // Tab positions count from 1 and views from 0, so position p maps to view p-1.
    for (int p = 1; p <= state.tabs.Count(); ++p) out.push_back(views[p - 1].url);
    return out;
  }
};

TEST(SessionKeeper, TabsComeBackAfterARunThatDidNotExitButNotAfterOneThatDid) {
  TempDir dir;
  {
    ProgramRun crashed(dir);
    crashed.keeper.Start();
    crashed.Open("http://a/");
    crashed.Open("http://b/");
    crashed.Open("http://c/");
    ASSERT_TRUE(crashed.strip.Click(3).ok());
    ASSERT_TRUE(crashed.saveTimer.enabled);  // saved on the next tick, not at once
    // OnTimer performs the pending save and disables the timer.
    crashed.keeper.OnTimer();
    EXPECT_FALSE(crashed.saveTimer.enabled);
  }  // ends without Finish, as a killed process does

  {
    ProgramRun next(dir);
    next.keeper.Start();
    // Start alone restores nothing; the saved tabs come back only at OnWindowReady.
    EXPECT_EQ(next.state.tabs.Count(), 1);  // not before the window has set its views up
    next.keeper.OnWindowReady();
    EXPECT_EQ(next.Addresses(), (std::vector<std::string>{"http://inicio/", "http://a/", "http://b/", "http://c/"}));
    EXPECT_EQ(next.state.tabs.SelectedPosition(), 3);
    // ActiveIndex is the view index, one less than the restored position 3.
    EXPECT_EQ(next.state.tabs.ActiveIndex(), 2);
    EXPECT_TRUE(next.notice.shown);
    EXPECT_EQ(next.notice.text, kSessionRestoredText);
    // Finish records a deliberate exit, so the next start does not restore on its own.
    next.keeper.Finish();  // the program's own exit
  }

  ProgramRun after(dir);
  after.keeper.Start();
  after.keeper.OnWindowReady();
  EXPECT_EQ(after.state.tabs.Count(), 1);
  EXPECT_FALSE(after.notice.shown) << "an ordinary start has nothing to say";
  // RestorePrevious reopens the same saved session on request and shows a different notice.
  after.keeper.RestorePrevious();
  EXPECT_EQ(after.Addresses(), (std::vector<std::string>{"http://inicio/", "http://a/", "http://b/", "http://c/"}));
  EXPECT_EQ(after.state.tabs.SelectedPosition(), 3);
  EXPECT_EQ(after.notice.text, kPreviousSessionReopenedText);
}

}  // namespace
}  // namespace kst
