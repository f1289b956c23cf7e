// The favorites folder on disk: where it is, how its internet shortcut files read and write, the
// names a person may give its entries, and the walk that turns it into the favorites tree.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "contracts/FavoritesViews.h"

namespace kst {

inline constexpr const char* kFavoritesRootKey = "R";
inline constexpr const char* kFavoritesRootText = "Internet Favorites";
inline constexpr const char* kShortcutKeySuffix = "_URL";
inline constexpr const char* kShortcutExtension = ".url";
// The longest address a shortcut gives, in characters.
inline constexpr std::size_t kMaxShortcutAddress = 2047;

// dataHome/kestrun/Favorites, created when missing; empty when it can be neither found nor created.
std::filesystem::path LocateFavoritesFolder(const std::filesystem::path& dataHome);

// The value of "URL" in the section "InternetShortcut" (names matched without regard to case),
// as UTF-8 (bytes that are not UTF-8 read as Windows-1252), cut at 2047 characters; empty when the
// file cannot be read or has no such key.
std::string ReadShortcutAddress(const std::filesystem::path& file);
// An address as a shortcut file holds it and ReadShortcutAddress gives it back: UTF-8 (bytes that
// are not read as Windows-1252), control characters (C0, DEL, C1) dropped, blanks trimmed. Nothing
// when it is longer than a shortcut can give back (kMaxShortcutAddress characters).
std::optional<std::string> ShortcutAddress(std::string_view address);
inline constexpr const char* kAddressTooLongText =
    "La dirección es demasiado larga para un favorito (más de 2047 caracteres)";
// The text of a new shortcut file for an address made by ShortcutAddress. An address that starts
// and ends with the same quote is written inside one more pair of quotes, which the reading takes
// away.
std::string ShortcutFileText(std::string_view address);

// A name a person typed made into one file name of the favorites folder: no path separators, no
// control characters, no leading dots or blanks, at most 200 bytes, and no ".url" inside it (made
// ".URL"), since the tree shows a shortcut's name up to its first ".url". Nothing when nothing is
// left.
std::optional<std::string> SafeEntryName(std::string_view typed);

// The stem of a shortcut file name (up to the first ".url"), or nothing when the name is not one
// of a shortcut (".url" at its end in any case, and ".url" in lower case somewhere).
std::optional<std::string> ShortcutStem(std::string_view fileName);

// The favorites tree of a folder: the root, then each folder's shortcuts before its subfolders,
// listings sorted by name without regard to case, keys unique (a repeated key is left out and what
// lies below a left-out folder goes to the node holding that key). The root is expanded. A folder
// reached twice (through links) is shown but not walked again.
FavoritesTree BuildFavoritesTree(const std::filesystem::path& folder);

}  // namespace kst
