/*
 * Reads one length-prefixed frame. SourceFramePrefix writes a length as little-endian bytes, and
 * SourceFrameReader reads them back: the caller fills each span from Room and reports the count to
 * Took until the state is kComplete or kRefused. Ended refuses an unfinished frame, and TakeBody
 * hands over a complete body.
 */
#include "core/SourceFrame.h"

#include <algorithm>
#include <cassert>

namespace kst {

namespace {

// The first piece of the body a frame makes room for; each later one doubles what is there.
constexpr std::size_t kFirstPiece = 64 * 1024;

}  // namespace

bool SameResponse(const ResponseStamp& page, const ResponseStamp& cached) {
  if (!page.Told()) return false;
  return page.date == cached.date && page.etag == cached.etag && page.lastModified == cached.lastModified;
}

std::array<char, kSourceFramePrefixBytes> SourceFramePrefix(std::uint64_t length) {
  std::array<char, kSourceFramePrefixBytes> out{};
  // The least significant byte comes first, so a length of 5 is the byte 5 followed by zero bytes.
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char>((length >> (8 * i)) & 0xFF);
  return out;
}

std::span<char> SourceFrameReader::Room() {
  if (state_ == State::kLength) return std::span<char>(prefix_).subspan(prefixFilled_);
  if (state_ != State::kBody) return {};
  if (filled_ == body_.size()) {
    const std::uint64_t left = declared_ - filled_;
    // The buffer doubles in size but never grows past the declared length, so a large claim costs
    // memory only as bytes arrive: 200 KiB declared gives 64, then 128, then 200 KiB.
    const std::size_t grow = static_cast<std::size_t>(std::min<std::uint64_t>(left, std::max(kFirstPiece, filled_)));
    body_.resize(filled_ + grow);
  }
  return std::span<char>(body_.data() + filled_, body_.size() - filled_);
}

void SourceFrameReader::Took(std::size_t count) {
  assert(count <= Room().size());
  if (state_ == State::kLength) {
    prefixFilled_ += count;
    if (prefixFilled_ < prefix_.size()) return;
    for (std::size_t i = 0; i < prefix_.size(); ++i)
      declared_ |= std::uint64_t{static_cast<unsigned char>(prefix_[i])} << (8 * i);
    // A length above largest_ is refused before any body memory is taken, and a length of zero is
    // complete at once.
    state_ = declared_ > largest_ ? State::kRefused : declared_ == 0 ? State::kComplete : State::kBody;
    return;
  }
  if (state_ != State::kBody) return;
  filled_ += count;
  if (filled_ == declared_) {
    body_.resize(filled_);
    state_ = State::kComplete;
  }
}

void SourceFrameReader::Ended() {
  if (state_ != State::kComplete) state_ = State::kRefused;
}

std::string SourceFrameReader::TakeBody() {
  assert(state_ == State::kComplete);
  filled_ = 0;
  return std::move(body_);
}

}  // namespace kst
