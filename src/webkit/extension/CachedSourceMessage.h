// The message the original-source window and the web processes' extension exchange.
//   asked:    (s) the page's address, with one socket in the message's descriptors
//   answered: (b) not in the cache, or (btsss) in it: its length and its Date, ETag and
//             Last-Modified headers; the socket then carries the frame of SourceFrame.h: the length
//             (8 bytes, little-endian), then the bytes.
#pragma once

namespace kst {
inline constexpr const char* kCachedSourceMessage = "kestrun-cached-source";
inline constexpr const char* kWebExtensionFile = "libkestrun-web-extension.so";
}  // namespace kst
