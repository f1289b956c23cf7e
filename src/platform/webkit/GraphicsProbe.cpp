#include "platform/webkit/GraphicsProbe.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>
#include <string_view>

namespace kst {

bool RendersInSoftwareOnly() {
  // Mesa's surfaceless platform picks the GPU's render node the way the web processes do, and
  // falls back to the software rasterizer when there is none. Any other EGL (a vendor's own) is a
  // GPU: the engine keeps its default.
  const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!client || !std::strstr(client, "EGL_MESA_platform_surfaceless")) return false;
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  auto driverName = reinterpret_cast<PFNEGLGETDISPLAYDRIVERNAMEPROC>(eglGetProcAddress("eglGetDisplayDriverName"));
  if (!getPlatformDisplay || !driverName) return false;
  EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY) return false;
  // No EGL at all leaves the engine drawing without GL anyway.
  if (!eglInitialize(display, nullptr, nullptr)) return false;
  const char* name = driverName(display);
  const std::string_view driver = name ? name : "";
  const bool software = driver == "swrast" || driver == "kms_swrast";
  eglTerminate(display);
  return software;
}

}  // namespace kst
