// Start-up: the splash with its bouncing bar for two seconds, the beep, then the favorites fill that
// loads the main window while hidden, then the window shown.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "contracts/Dialogs.h"
#include "contracts/EventLoop.h"
#include "contracts/Launcher.h"
#include "contracts/SplashView.h"

namespace kst {

inline constexpr int kVersionMajor = 3;
inline constexpr int kVersionMinor = 1;
inline constexpr int kVersionRevision = 0;
inline constexpr double kSplashSeconds = 2.0;
// The bar moves once a frame by a step that takes it across in a second and back in the next:
// the same bouncing bar, paced by a timer instead of by a loop that never rests.
inline constexpr double kSplashFrameSeconds = 0.02;
inline constexpr int kSplashStep = 10;

// "Versión 3.1.0".
std::string VersionText();

struct StartUpSteps {
  // Loads the main window hidden and fills the favorites tree (CargarFavoritos).
  std::function<void()> loadMainWindow;
  std::function<void()> showMainWindow;
  // Work that makes the load quick without being part of it (building the hidden window, starting
  // the engine): run while the splash animates, one piece a frame once the splash is drawn.
  std::vector<std::function<void()>> prepare;
};

// Runs the splash and the start-up sequence. A failure is told in a critical message box
// ("Se ha producido el error: N -- description") and the splash closes; returns false then, and
// the caller ends the program unless a window is showing. A piece of preparation that fails
// stops the others and is told in the same way, after the splash has closed, instead of the load.
// Pieces the two seconds did not leave room for run after the close, before the load.
bool RunStartUp(SplashView& splash, EventLoop& loop, const Clock& clock, Launcher& launcher, MessageBox& messages,
                const StartUpSteps& steps);

}  // namespace kst
