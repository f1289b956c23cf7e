// What a person sees of a window once it is drawn, walked control by control: each visible control
// lies inside its window and inside the controls that hold it; no two overlap, unless one is a frame
// that holds the other and is drawn beneath it (its pixels on the screen are the control's own), or
// one is laid over the page on purpose (and then hides it); a label's text fits the room it was
// given (Pango's measure against the allocation) and reads against what is drawn behind it
// (contrast at least 4.5:1), as does a text box's text.
#pragma once

#include <gtkmm.h>

#include <set>
#include <string>
#include <vector>

namespace kst::test {

// The faults found, one line each naming the controls, empty when there are none. `unreadable`:
// labels (by text) whose designed colour is kept although it reads poorly.
std::vector<std::string> WalkLayout(Gtk::Window& window, const std::set<std::string>& unreadable = {});

}  // namespace kst::test
