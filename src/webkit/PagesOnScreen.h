// What the main window's own bars need to know of the pages: where the page on screen lies, and
// whether the pages run in the sandbox.
#pragma once

namespace kst {

class WebKitViewSet;

// In pixels of the page area.
struct PageRectangle {
  int x = 0, y = 0, width = 0, height = 0;
};

// Where the page of the view in front lies.
PageRectangle FrontPageRectangle(WebKitViewSet& views);

// Whether the pages' processes run in the sandbox (bubblewrap was found when the engine started).
bool PagesSandboxed();

}  // namespace kst
