/*
 * Shows the splash and animates its bar on a monotonic clock until kSplashSeconds pass. Once the
 * splash is drawn, it runs one preparation piece per frame and keeps the first failure for later.
 * It then beeps and closes the splash, and rethrows any kept failure. Otherwise it runs the
 * remaining pieces, the load and the show. Any exception becomes a critical message and a false
 * result.
 */
#include "app/Splash.h"

#include <algorithm>
#include <cstdlib>
#include <exception>

#include "core/StepRunner.h"

namespace kst {

std::string VersionText() {
  return "Versión " + std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + "." +
         std::to_string(kVersionRevision);
}

bool RunStartUp(SplashView& splash, EventLoop& loop, const Clock& clock, Launcher& launcher, MessageBox& messages,
                const StartUpSteps& steps) {
  // Tells the catch whether the splash still needs closing. It is cleared before Close so that a
  // throwing Close is not closed again.
  bool splashOpen = false;
  try {
    splash.Show();
    splashOpen = true;
    splash.SetVersionText(VersionText());
    // A monotonic clock: the animation ends two seconds later whatever the time of day.
    const double end = clock.MonotonicSeconds() + kSplashSeconds;
    int step = kSplashStep;
    std::size_t prepared = 0;
    std::exception_ptr prepareFailure;
    for (double now = clock.MonotonicSeconds(); now < end; now = clock.MonotonicSeconds()) {
      // The wait is capped by the time left, so the last frame does not run past the end.
      loop.Wait(std::min(kSplashFrameSeconds, end - now));
      const int value = std::clamp(splash.BarValue() + step, 0, splash.BarMax());
      splash.SetBarValue(value);
      // Bounces the bar: with a max of 100, a value of 95 plus 10 clamps to 100 and the step turns
      // to -10.
      if (value >= splash.BarMax())
        step = -std::abs(step);
      else if (value < 1)
        step = std::abs(step);
      // Never before the splash is on the screen: a piece holds the frame it runs in.
      if (!prepareFailure && prepared < steps.prepare.size() && splash.Drawn()) {
        try {
          if (steps.prepare[prepared]) steps.prepare[prepared]();
          ++prepared;
        } catch (...) {
          prepareFailure = std::current_exception();
        }
      }
    }
    launcher.Beep();
    splashOpen = false;
    splash.Close();
    // The outer catch reports it, so neither the remaining pieces nor the load run.
    if (prepareFailure) std::rethrow_exception(prepareFailure);
    for (; prepared < steps.prepare.size(); ++prepared)
      if (steps.prepare[prepared]) steps.prepare[prepared]();
    if (steps.loadMainWindow) steps.loadMainWindow();
    if (steps.showMainWindow) steps.showMainWindow();
    return true;
  } catch (...) {
    const Failure f = StepRunner::FromCurrentException();
    messages.Show("Se ha producido el error: " + std::to_string(f.number) + " -- " + f.description,
                  MessageBox::Icon::Critical);
    if (splashOpen) splash.Close();
    return false;
  }
}

}  // namespace kst
