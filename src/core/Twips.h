// Designed places and sizes are in twips; GTK works in logical pixels (already scaled by the
// display's scale factor), at 15 twips a pixel.
#pragma once

namespace kst {

inline constexpr int kTwipsPerPixel = 15;
inline int Px(int twips) { return twips / kTwipsPerPixel; }
inline int Tw(int pixels) { return pixels * kTwipsPerPixel; }
// To the nearest pixel, halves away from zero: where a place set in twips is shown as it was set.
inline int PxNearest(int twips) {
  return twips >= 0 ? (twips + kTwipsPerPixel / 2) / kTwipsPerPixel : -((-twips + kTwipsPerPixel / 2) / kTwipsPerPixel);
}

// What frame, caption and menu bar took of the designed main window, in twips: the page
// container is the window less these.
inline constexpr int kMainFrameWidth = 150;
inline constexpr int kMainFrameHeight = 710;

}  // namespace kst
