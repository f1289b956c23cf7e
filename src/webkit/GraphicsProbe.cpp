#include "webkit/GraphicsProbe.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace kst {

bool RendersInSoftwareOnly() {
  const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  if (forced && *forced && std::string_view(forced) != "0" && std::string_view(forced) != "false") return true;
  // The web processes draw with GL on a render node of the GPU; without one they can use, Mesa falls
  // back to its software rasterizer. Looking is a folder listing: loading a GL driver to ask would
  // cost a noticeable part of the start-up.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("renderD") && ::access(entry.path().c_str(), R_OK | W_OK) == 0) return false;
  }
  return true;
}

}  // namespace kst
