// Opciones.Kst of any content: both scans read it without fault, and what the options dialog
// saves over it reads back the same at the next start.
#include <fstream>
#include <optional>

#include "core/Cp1252.h"
#include "files/SettingsFile.h"
#include "fuzz/FuzzSupport.h"

namespace {

using namespace kst;

struct Read {
  std::optional<std::string> page;
  std::optional<std::int16_t> policy;
  Status status;
};

Read Scan(const SettingsFile& file, int step, ScanFailures mode) {
  Read r;
  SettingsFile::Sink sink;
  // The first of each: the slots the dialog writes.
  sink.startPage = [&](const std::string& p) {
    FUZZ_CHECK(p.size() <= 4 * kValueSize, "a value longer than its field");
    if (!r.page) r.page = p;
  };
  sink.popupPolicy = [&](std::int16_t v) {
    if (!r.policy) r.policy = v;
  };
  r.status = file.ReadSettings(step, mode, sink);
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const std::string page = in.Text();
  const auto policy = static_cast<std::int16_t>(in.Byte() | (in.Byte() << 8));
  const std::string_view content = in.Rest();

  const auto path = fuzz::RunFolder() / "Opciones.Kst";
  {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(content.data(), static_cast<std::streamsize>(content.size()));
  }
  SettingsFile file(path);
  (void)Scan(file, 1, ScanFailures::Stop);
  (void)Scan(file, 2, ScanFailures::Skip);
  FUZZ_CHECK(std::filesystem::file_size(path) == content.size(), "reading changed the file");

  FUZZ_CHECK(file.WriteSettings(page, policy).ok(), "saving failed");
  FUZZ_CHECK(std::filesystem::file_size(path) >= 2 * kSlotSize, "the two slots are not all there");
  // What the start page field can hold: the text in the code page, cut to the field, blanks trimmed.
  std::string field = cp1252::FromUtf8(page).substr(0, kValueSize);
  const std::string expected = cp1252::ToUtf8(TrimSpaces(field));
  for (int step : {1, 2}) {
    Read r = Scan(file, step, step == 1 ? ScanFailures::Stop : ScanFailures::Skip);
    FUZZ_CHECK(r.page.has_value() && *r.page == expected, "the saved start page reads back otherwise");
    FUZZ_CHECK(r.policy.has_value() && *r.policy == policy, "the saved policy reads back otherwise");
  }
  return 0;
}
