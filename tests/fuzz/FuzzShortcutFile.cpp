// Any file named .url in the favorites folder, written by anyone: the address read from it is
// UTF-8, never longer than a shortcut gives back, and carries no NUL, line break or other control.
#include <fstream>

#include "core/Cp1252.h"
#include "favorites/FavoritesFolder.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kst;
  const auto file = fuzz::RunFolder() / "atajo.url";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const std::string address = ReadShortcutAddress(file);

  std::size_t characters = 0;
  for (std::size_t pos = 0; pos < address.size(); ++characters) {
    const long cp = cp1252::DecodeUtf8(address, pos);
    FUZZ_CHECK(cp >= 0, "not UTF-8: " + address);
    FUZZ_CHECK(cp >= 0x20 && !(cp >= 0x7f && cp <= 0x9f), "a control character in: " + address);
  }
  FUZZ_CHECK(characters <= kMaxShortcutAddress, "longer than a shortcut gives: " + std::to_string(characters));

  // What was read, written again as the program writes shortcuts, reads back the same.
  if (ShortcutAddress(address) == address) {
    {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << ShortcutFileText(address);
    }
    FUZZ_CHECK(ReadShortcutAddress(file) == address, "written again, it reads otherwise: " + address);
  }
  return 0;
}
