// Script text that the program runs in the isolated world of a page.
#pragma once

#include <string>

namespace kst {

// Expression that yields the document-model registry of the page's isolated world, creating it
// on first use and keeping it as globalThis.__kestrunDom. The registry answers `.run(request)`
// with a JSON text.
const std::string& DomRegistryExpression();

// Injected at document start in every subframe (isolated world): tells the program when the
// frame's own load has finished, through the script message handler `kFrameLoadedHandler`.
inline constexpr const char* kFrameLoadedHandler = "kestrunFrameLoaded";
const std::string& FrameLoadedScript();

// Greatest amount of element content one tree read may carry, in characters.
inline constexpr long long kTreeContentLimit = 64LL * 1024 * 1024;

}  // namespace kst
