// Designed places and sizes are in twips; GTK works in logical pixels (already scaled by the
// display's scale factor), at 15 twips a pixel.
#pragma once

namespace kst {

inline constexpr int kTwipsPerPixel = 15;
inline int Px(int twips) { return twips / kTwipsPerPixel; }
inline int Tw(int pixels) { return pixels * kTwipsPerPixel; }

}  // namespace kst
