// The start-up splash window (Inicio) as its logic drives it.
#pragma once

#include <string>

namespace kst {

inline constexpr const char* kSplashBarText = "Cargando...";
inline constexpr const char* kSplashProduct = "Para GNU/Linux";
inline constexpr const char* kSplashCompany = "Kestrun";

class SplashView {
 public:
  virtual ~SplashView() = default;
  // Centred on the screen and shown.
  virtual void Show() = 0;
  virtual void SetVersionText(const std::string& text) = 0;
  // True once the window has been drawn on the screen.
  virtual bool Drawn() const = 0;
  virtual int BarValue() const = 0;
  virtual void SetBarValue(int value) = 0;
  virtual int BarMax() const = 0;
  virtual void Close() = 0;
};

}  // namespace kst
