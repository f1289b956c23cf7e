// How the web process's extension hands a page's cached bytes to the window, through a socket:
// the length as 8 bytes (little-endian), then that many bytes. The web process may be a page's
// own, so the window believes no length past its limit and takes no byte past the declared ones.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kst {

// A cached answer past this is not believed.
inline constexpr std::uint64_t kLargestCachedSource = std::uint64_t{1} << 31;
inline constexpr std::size_t kSourceFramePrefixBytes = 8;

std::array<char, kSourceFramePrefixBytes> SourceFramePrefix(std::uint64_t length);

// The headers that tell one stored response from another.
struct ResponseStamp {
  std::string date, etag, lastModified;
  // A response without any of them cannot be told from another.
  bool Told() const { return !date.empty() || !etag.empty() || !lastModified.empty(); }
};
// Whether the cache's copy is the response the page was made from: it must carry at least one of
// the stamps, and all of them equal.
bool SameResponse(const ResponseStamp& page, const ResponseStamp& cached);

// Reads one frame from a stream: the caller reads into Room() and reports what came with Took(),
// or the stream's end with Ended(), while Wants().
class SourceFrameReader {
 public:
  enum class State { kLength, kBody, kComplete, kRefused };

  explicit SourceFrameReader(std::uint64_t largest = kLargestCachedSource) : largest_(largest) {}

  bool Wants() const { return state_ == State::kLength || state_ == State::kBody; }
  // Where the next bytes of the stream go: never more than the frame still lacks.
  std::span<char> Room();
  // `count` bytes (at most Room().size()) were read into Room().
  void Took(std::size_t count);
  // The stream ended (or failed): a frame not complete by now is refused.
  void Ended();

  State state() const { return state_; }
  // The length the frame declared (0 until its prefix is in).
  std::uint64_t declared() const { return declared_; }
  // The bytes of the frame received so far.
  std::string_view Body() const { return std::string_view(body_.data(), filled_); }
  // The frame's bytes, once complete.
  std::string TakeBody();

 private:
  std::uint64_t largest_;
  State state_ = State::kLength;
  std::array<char, kSourceFramePrefixBytes> prefix_{};
  std::size_t prefixFilled_ = 0;
  std::uint64_t declared_ = 0;
  std::string body_;  // grows as bytes arrive: a declared length alone costs no memory
  std::size_t filled_ = 0;
};

}  // namespace kst
