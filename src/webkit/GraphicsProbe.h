// What the machine offers for drawing pages, asked once before the first web view exists.
#pragma once

namespace kst {

// True when the only OpenGL the engine could use is Mesa's software rasterizer: no GPU render node
// to draw on (a machine without a GPU, a container, most virtual machines) or software rendering
// asked for. Compositing pages through software GL then only costs memory and time: each web
// process keeps a GL context of its own for as long as it lives.
bool RendersInSoftwareOnly();

}  // namespace kst
