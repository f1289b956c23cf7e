// A session file of any content reads without fault, and whatever it reads as writes back to the
// same text; tabs made of any bytes write, then read back the same.
#include "fuzz/FuzzSupport.h"
#include "session/SessionFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kst;
  const std::string_view whole(reinterpret_cast<const char*>(data), size);
  if (auto read = ReadSession(whole)) {
    FUZZ_CHECK(read->addresses.empty() || read->selected < static_cast<int>(read->addresses.size()),
               "a selection past the tabs was accepted");
    FUZZ_CHECK(WriteSession(*read) == whole, "an accepted file writes back otherwise");
  }

  fuzz::Input in(data, size);
  Session session;
  session.selected = in.Byte();
  while (!in.empty() && session.addresses.size() < 20) session.addresses.push_back(in.Text());
  if (session.addresses.empty() || session.selected >= static_cast<int>(session.addresses.size())) session.selected = 0;
  auto back = ReadSession(WriteSession(session));
  FUZZ_CHECK(back.ok(), "a written session does not read");
  FUZZ_CHECK(*back == session, "a written session reads back otherwise");
  return 0;
}
