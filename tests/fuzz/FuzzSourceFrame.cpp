// What the web process's extension sends for a cached page, read however the socket cuts it: the
// frame is complete only with exactly the bytes its length declared, never holds more than that,
// and a length past the limit is refused without a byte taken.
#include <algorithm>

#include "core/SourceFrame.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kst;
  fuzz::Input in(data, size);
  const std::size_t piece = 1 + in.Byte();  // bytes per read
  // A small limit, so that a declared length near it is reached with the fuzzer's inputs.
  const std::uint64_t largest = 1 + in.Byte() * 37u;
  const std::string_view stream = in.Rest();

  SourceFrameReader reader(largest);
  std::size_t at = 0;
  while (reader.Wants()) {
    if (at == stream.size()) {
      reader.Ended();
      break;
    }
    const std::span<char> room = reader.Room();
    FUZZ_CHECK(!room.empty(), "a reader that wants bytes has no room for them");
    const std::size_t n = std::min({room.size(), piece, stream.size() - at});
    stream.copy(room.data(), n, at);
    at += n;
    reader.Took(n);
    FUZZ_CHECK(reader.Body().size() <= reader.declared(), "more bytes than declared");
  }

  // What the frame must be, read from the whole stream at once.
  std::uint64_t declared = 0;
  const bool hasLength = stream.size() >= kSourceFramePrefixBytes;
  for (std::size_t i = 0; hasLength && i < kSourceFramePrefixBytes; ++i)
    declared |= std::uint64_t{static_cast<unsigned char>(stream[i])} << (8 * i);
  const bool complete = hasLength && declared <= largest && stream.size() - kSourceFramePrefixBytes >= declared;
  FUZZ_CHECK((reader.state() == SourceFrameReader::State::kComplete) == complete,
             "complete when it is not, or not when it is");
  FUZZ_CHECK(at <= kSourceFramePrefixBytes + (complete ? declared : largest), "read past the frame");
  if (complete) {
    FUZZ_CHECK(reader.declared() == declared, "another length than declared");
    FUZZ_CHECK(reader.Body() == stream.substr(kSourceFramePrefixBytes, declared), "other bytes than sent");
    FUZZ_CHECK(reader.TakeBody().size() == declared, "the body handed on is not the declared length");
  }
  if (hasLength && declared > largest) FUZZ_CHECK(reader.Body().empty(), "bytes taken for a refused length");
  // The prefix the extension writes reads back as the length it was made from.
  const auto prefix = SourceFramePrefix(declared);
  FUZZ_CHECK(!hasLength || std::string_view(prefix.data(), prefix.size()) == stream.substr(0, kSourceFramePrefixBytes),
             "the prefix does not write back as read");
  return 0;
}
