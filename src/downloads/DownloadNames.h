// The name a download is saved under: what the server suggests, made into one plain file name of
// the download folder, and made unique there.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace kst {

// Longest name, in bytes, before " (N)" and ".part" are added: well inside the file systems' 255.
inline constexpr std::size_t kMaxDownloadNameBytes = 200;
// The name of a download whose server suggests nothing usable.
inline constexpr const char* kDefaultDownloadName = "descarga";
// What a download is written to until it is complete.
inline constexpr const char* kPartialSuffix = ".part";

// One file name from a suggested one: only its last path part (either slash), valid UTF-8, no
// control characters, no leading dots or blanks, no trailing dots or blanks, at most
// kMaxDownloadNameBytes (the extension kept where it fits), never empty.
std::string SafeDownloadName(std::string_view suggested);

// `name` itself when `taken` says it is free, else the first free of "stem (1).ext", "stem (2).ext"...
// (the extension is what follows the last dot, a name starting with one has none). Gives up after
// `limit` tries with the last candidate.
std::string UniqueDownloadName(const std::string& name, const std::function<bool(const std::string&)>& taken,
                               int limit = 10000);

}  // namespace kst
