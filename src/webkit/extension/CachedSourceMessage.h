// The message the original-source window and the web processes' extension exchange.
//   asked:    (s) the page's address, with one socket in the message's descriptors
//   answered: (b) not in the cache, or (btsss) in it: its length and its Date, ETag and
//             Last-Modified headers; the socket then carries the length (8 bytes, host order) and
//             the bytes.
#pragma once

namespace kst {
inline constexpr const char* kCachedSourceMessage = "kestrun-cached-source";
inline constexpr const char* kWebExtensionFile = "libkestrun-web-extension.so";
}  // namespace kst
