// What the fuzz targets share: reading the input piece by piece, and checks that stop the run
// with the input saved when something that must hold does not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

// Stops the run (libFuzzer keeps the input as a crash) when `cond` is false.
#define FUZZ_CHECK(cond, what)                                                                                     \
  do {                                                                                                             \
    if (!(cond)) {                                                                                                 \
      std::fprintf(stderr, "%s:%d: %s does not hold: %s\n", __FILE__, __LINE__, #cond, std::string(what).c_str()); \
      std::abort();                                                                                                \
    }                                                                                                              \
  } while (0)

namespace kst::fuzz {

// Takes the fuzzer's bytes apart: numbers from the front, text up to a separator.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}

  bool empty() const { return rest_.empty(); }
  std::uint8_t Byte() {
    if (rest_.empty()) return 0;
    auto b = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return b;
  }
  // A number below n (n > 0).
  int Below(int n) { return Byte() % n; }
  bool Flag() { return Byte() & 1; }
  // Text up to the next NUL byte (or the end), the NUL taken away.
  std::string Text() {
    auto end = rest_.find('\0');
    std::string out(rest_.substr(0, end));
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
    return out;
  }
  std::string_view Rest() {
    std::string_view out = rest_;
    rest_ = {};
    return out;
  }

 private:
  std::string_view rest_;
};

// A folder of the run's own under the system's temporary folder, made on first use.
inline const std::filesystem::path& RunFolder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "kst-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(RunFolder(), ec);
    });
    return std::filesystem::path(pattern);
  }();
  return folder;
}

}  // namespace kst::fuzz
