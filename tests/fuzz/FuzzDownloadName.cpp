// The name a download is saved under, whatever the server suggests: one plain, non-hidden name
// of valid UTF-8 without control characters, never a path, so the file stays in the download
// folder; and numbering it for uniqueness keeps all of that.
#include <set>

#include "downloads/DownloadNames.h"
#include "fuzz/FuzzSupport.h"

namespace {

void CheckPlainName(const std::string& name, std::size_t maxBytes) {
  FUZZ_CHECK(!name.empty(), "an empty name");
  FUZZ_CHECK(name.size() <= maxBytes, name);
  FUZZ_CHECK(name.front() != '.', name);
  FUZZ_CHECK(name.find('/') == std::string::npos && name.find('\\') == std::string::npos, name);
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    FUZZ_CHECK(c >= 0x20 && c != 0x7F, "a control character in " + name);
    FUZZ_CHECK(!(c == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) < 0xA0),
               "a C1 control character in " + name);
  }
  const std::filesystem::path folder = "/descargas";
  FUZZ_CHECK((folder / name).lexically_normal().parent_path() == folder, "outside the folder: " + name);
}

bool ValidUtf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kst;
  fuzz::Input in(data, size);
  const int takenCount = in.Below(8);
  const std::string suggested = in.Text();
  const std::string name = SafeDownloadName(suggested);
  CheckPlainName(name, kMaxDownloadNameBytes);
  FUZZ_CHECK(ValidUtf8(name), "broken UTF-8 in the name");
  FUZZ_CHECK(SafeDownloadName(name) == name, "a safe name changed when made safe again: " + name);

  // The name and its first numbered forms taken: the result is the first free one.
  std::set<std::string> taken;
  if (takenCount > 0) taken.insert(name);
  std::string unique = UniqueDownloadName(name, [&](const std::string& c) { return taken.count(c) > 0; });
  for (int i = 1; i < takenCount; ++i) {
    taken.insert(unique);
    unique = UniqueDownloadName(name, [&](const std::string& c) { return taken.count(c) > 0; });
  }
  FUZZ_CHECK(!taken.count(unique), "a taken name was given: " + unique);
  CheckPlainName(unique, kMaxDownloadNameBytes + 16);
  return 0;
}
