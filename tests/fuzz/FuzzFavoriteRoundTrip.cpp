// A favorite of any name and address: what "Agregar a Favoritos" writes reads back in the tree
// exactly as written, and an address or name the file cannot hold is refused, never cut.
#include "core/Cp1252.h"
#include "favorites/FavoritesFolder.h"
#include "favorites/FavoritesOrganizer.h"
#include "fuzz/FuzzSupport.h"

namespace {

using namespace kst;

// Text the file holds as it stands: UTF-8 without control characters, not starting or ending
// with a blank, within the length a shortcut gives back.
bool Plain(const std::string& s) {
  if (s.empty() || s.front() == ' ' || s.back() == ' ') return false;
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < s.size(); ++count) {
    const long cp = cp1252::DecodeUtf8(s, pos);
    if (cp < 0x20 || (cp >= 0x7f && cp <= 0x9f)) return false;
  }
  return count <= kMaxShortcutAddress;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const std::string name = in.Text();
  // A long address from a short input: a byte, repeated, in front of the rest.
  std::string address(static_cast<std::size_t>(in.Byte()) * 16, static_cast<char>(in.Byte()));
  address += in.Text();

  const auto folder = fuzz::RunFolder() / "Favorites";
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder);

  const auto expectedName = SafeEntryName(name);
  const auto expectedAddress = ShortcutAddress(address);
  const Status written = FavoritesOrganizer(folder).AddShortcut("", name, address);
  if (!expectedName || !expectedAddress) {
    FUZZ_CHECK(!written.ok(), "a name or address that cannot be held was written");
    if (expectedName) FUZZ_CHECK(written.failure().description == kAddressTooLongText, "refused without saying why");
    return 0;
  }
  FUZZ_CHECK(written.ok(), written.failure().description);
  // What is written is already in its written form.
  FUZZ_CHECK(SafeEntryName(*expectedName) == expectedName, "the name changes when made safe twice");
  FUZZ_CHECK(ShortcutAddress(*expectedAddress) == expectedAddress, "the address changes when cleaned twice");
  if (Plain(address)) FUZZ_CHECK(*expectedAddress == address, "an address the file can hold was changed");

  const FavoritesTree tree = BuildFavoritesTree(folder);
  FUZZ_CHECK(tree.nodes.size() == 2, "not one leaf under the root");
  FUZZ_CHECK(tree.nodes[1].text == *expectedName, "the name reads back otherwise: " + tree.nodes[1].text);
  FUZZ_CHECK(tree.nodes[1].tag == *expectedAddress, "the address reads back otherwise: " + tree.nodes[1].tag);
  return 0;
}
