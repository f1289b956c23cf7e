/*
 * Drives the start-up sequence through RunStartUp with a fake splash, loop, clock, launcher and
 * message box, and checks its timing and order. StartUp wraps the fake loop so that each frame
 * wait advances the monotonic clock by the time asked and each bare pass by a millisecond, and it
 * reports the splash drawn after a chosen number of frames. The load, show and preparation steps
 * all append to one order list, each tagged with whether the splash had already closed, so one
 * comparison checks the whole beep, preparation, load and show sequence.
 */
#include "app/Splash.h"

#include <gtest/gtest.h>

#include "doubles/Doubles.h"
#include "doubles/FavoritesDoubles.h"

namespace kst {
namespace {

using namespace kst::test;

// A wait takes the time it asks for on the clock; a bare pass takes a millisecond.
struct StartUp {
  FakeClock clock;
  FakeEventLoop loop;
  FakeSplash splash;
  FakeLauncher launcher;
  FakeMessageBox messages;
  std::vector<std::string> order;
  // Counts RunPending calls; the animation expects none, so every frame must go through Wait.
  int barePasses = 0;
  StartUp() {
    clock.mono = 86399.5;  // half a second before midnight: a monotonic clock does not care
    launcher.onBeep = [this] { order.push_back("beep"); };
  }
  // The splash is drawn after this many frames (never when negative).
  int drawnAfterFrames = 0;
  std::vector<std::function<void()>> prepare;
  bool Run(std::function<void()> load = nullptr) {
    struct TickingLoop : EventLoop {
      StartUp* s;
      int frames = 0;
      void RunPending() override {
        ++s->barePasses;
        s->loop.RunPending();
        s->clock.mono += 0.001;
      }
      void Wait(double seconds) override {
        s->loop.Wait(seconds);
        s->clock.mono += seconds;
        ++frames;
        // Recomputed after each wait, so once frames passes drawnAfterFrames the splash stays
        // drawn: with 5, the sixth wait sets it.
        s->splash.drawn = s->drawnAfterFrames >= 0 && frames > s->drawnAfterFrames;
      }
    } ticking;
    ticking.s = this;
    // Reset on each run so a drawn flag never carries over into the next run.
    splash.drawn = false;
    StartUpSteps steps{[this, load] {
                         // Reads the last splash event, so it relies on the splash having been
                         // shown before load runs; a last event of "close" means load came after
                         // the close.
                         order.push_back(splash.events.back() == "close" ? "load (splash closed)" : "load");
                         if (load) load();
                       },
                       [this] { order.push_back("show"); }, prepare};
    // Passes the ticking wrapper, not the bare fake loop, so the clock moves only through the
    // code's own waits and passes.
    return RunStartUp(splash, ticking, clock, launcher, messages, steps);
  }
  // A piece of preparation that notes when it ran, and whether the splash was still up.
  std::function<void()> Piece(const std::string& name, std::vector<double>* at = nullptr) {
    return [this, name, at] {
      order.push_back(name + (splash.events.back() == "close" ? " (splash closed)" : ""));
      if (at) at->push_back(clock.mono);
    };
  }
};

TEST(Splash, TwoSecondsOfBouncingBarThenBeepCloseLoadAndShow) {
  StartUp s;
  const double start = s.clock.mono;
  ASSERT_TRUE(s.Run());
  EXPECT_NEAR(s.clock.mono, start + 2.0, 1e-9) << "the animation stops when two seconds are over";
  // Every pass waits on the loop for a frame: nothing spins while the bar runs.
  EXPECT_EQ(s.barePasses, 0);
  EXPECT_NEAR(s.loop.waited, 2.0, 1e-9);
  // Fifty frames a second, which is what a step of ten reaching 500 in a second gives, makes 100
  // frames in two seconds; one more is tolerated.
  EXPECT_GE(s.loop.passes, 100);
  EXPECT_LE(s.loop.passes, 101);
  EXPECT_EQ(s.splash.version, "Versión 3.1.0");
  // A frame's step of ten: up to 500 in a second, back to 0 in the next.
  EXPECT_EQ(s.splash.high, 500);
  EXPECT_EQ(s.splash.low, 0);
  EXPECT_GE(s.splash.atTop, 1);
  EXPECT_EQ(s.splash.events, (std::vector<std::string>{"show", "close"}));
  // The beep comes before the close, load runs only after the splash has closed, and show comes
  // last.
  EXPECT_EQ(s.order, (std::vector<std::string>{"beep", "load (splash closed)", "show"}));
  EXPECT_TRUE(s.messages.shown.empty());
}

TEST(Splash, AFailureIsToldWithItsNumberAndTheWindowIsNotShown) {
  StartUp s;
  EXPECT_FALSE(s.Run([] { throw FailureError(MakeFailure(53, "No se ha encontrado el archivo")); }));
  ASSERT_EQ(s.messages.shown.size(), 1u);
  EXPECT_EQ(s.messages.shown[0].text, "Se ha producido el error: 53 -- No se ha encontrado el archivo");
  EXPECT_EQ(s.messages.shown[0].icon, MessageBox::Icon::Critical);
  EXPECT_EQ(s.messages.shown[0].title, "KestrunBrowser");
  // A failing load is never followed by show, so the main window stays hidden.
  EXPECT_EQ(s.order, (std::vector<std::string>{"beep", "load (splash closed)"}));
}

TEST(Splash, PreparationRunsDuringTheAnimationOnceTheSplashIsDrawnOnePieceAFrame) {
  StartUp s;
  const double start = s.clock.mono;
  s.drawnAfterFrames = 5;
  std::vector<double> at;
  s.prepare = {s.Piece("window", &at), s.Piece("engine", &at), s.Piece("sizes", &at)};
  ASSERT_TRUE(s.Run());
  EXPECT_NEAR(s.clock.mono, start + 2.0, 1e-9) << "the splash lasts as long with preparation as without";
  EXPECT_EQ(s.order, (std::vector<std::string>{"window", "engine", "sizes", "beep", "load (splash closed)", "show"}));
  ASSERT_EQ(at.size(), 3u);
  // With the splash drawn after the sixth wait, the first piece runs six frames in, and each later
  // piece runs one frame after the one before.
  EXPECT_NEAR(at[0], start + 6 * kSplashFrameSeconds, 1e-9) << "not before the splash is on the screen";
  EXPECT_NEAR(at[1] - at[0], kSplashFrameSeconds, 1e-9);
  EXPECT_NEAR(at[2] - at[1], kSplashFrameSeconds, 1e-9);
}

TEST(Splash, PreparationTheSplashLeftNoRoomForRunsAfterTheCloseBeforeTheLoad) {
  StartUp s;
  // Negative, so the splash is never reported drawn and no piece can run while the bar animates.
  s.drawnAfterFrames = -1;
  s.prepare = {s.Piece("window"), s.Piece("engine")};
  ASSERT_TRUE(s.Run());
  EXPECT_EQ(s.order, (std::vector<std::string>{"beep", "window (splash closed)", "engine (splash closed)",
                                               "load (splash closed)", "show"}));
}

TEST(Splash, AFailingPieceStopsThePreparationAndIsToldAfterTheCloseInsteadOfTheLoad) {
  StartUp s;
  const double start = s.clock.mono;
  s.prepare = {s.Piece("window"), [] { throw FailureError(MakeFailure(7, "Memoria insuficiente")); }, s.Piece("sizes")};
  EXPECT_FALSE(s.Run());
  EXPECT_NEAR(s.clock.mono, start + 2.0, 1e-9) << "the bar runs its two seconds all the same";
  EXPECT_EQ(s.splash.events, (std::vector<std::string>{"show", "close"}));
  // With drawnAfterFrames at 0, window runs during the animation; the pieces after the failing one
  // never run, and neither does load.
  EXPECT_EQ(s.order, (std::vector<std::string>{"window", "beep"}));
  ASSERT_EQ(s.messages.shown.size(), 1u);
  EXPECT_EQ(s.messages.shown[0].text, "Se ha producido el error: 7 -- Memoria insuficiente");
  EXPECT_EQ(s.messages.shown[0].icon, MessageBox::Icon::Critical);
}

}  // namespace
}  // namespace kst
