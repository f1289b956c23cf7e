/*
 * Checks SettingsFile, which stores the start page and the popup policy as fixed-size key/value
 * records ("slots") at the front of a file. It reads them back through a Sink that has one
 * callback per setting. Scan connects such a Sink to a Found collector and runs ReadSettings with
 * a step and a failure mode. Values therefore arrive one at a time and stay collected even when a
 * scan stops early. The tests pin the byte layout, show that writing touches only the first two
 * slots, and cover single-byte code page conversion and the two readers' scan rules. They also
 * cover policy parsing into 16-bit values with numbered errors, file creation on first open, and
 * large random input.
 */
#include "files/SettingsFile.h"

#include <gtest/gtest.h>

#include <random>

#include "unit/TempDir.h"

namespace kst {
namespace {

using test::ReadAll;
using test::TempDir;
using test::WriteAll;

// The result is exactly one slot, kSlotSize bytes; the truncation test relies on three of them
// plus a 4-byte tail.
std::string Slot(const std::string& key, const std::string& value) { return SettingsRecord::Make(key, value).Encode(); }

struct Found {
  std::vector<std::string> pages;
  std::vector<int> policies;
};

// Stop is the default mode, matching the start-up reader; the dialog's reader is called with Skip.
Status Scan(const std::filesystem::path& p, int step, Found& found, ScanFailures mode = ScanFailures::Stop) {
  SettingsFile::Sink sink;
  sink.startPage = [&](const std::string& s) { found.pages.push_back(s); };
  sink.popupPolicy = [&](std::int16_t v) { found.policies.push_back(v); };
  return SettingsFile(p).ReadSettings(step, mode, sink);
}

TEST(SettingsFile, FirstSaveWritesTwoSlotsByteForByte) {
  TempDir dir;
  auto file = dir / "Opciones.Kst";
  ASSERT_TRUE(SettingsFile(file).WriteSettings("http://inicio.example/", 1).ok());
  std::string bytes = ReadAll(file);
  // The second slot starts at byte 2050, so two slots make 4100 bytes.
  ASSERT_EQ(bytes.size(), 4100u);
  // The key is blank-padded to 25 bytes. The value starts at offset 25 and is blank-filled up to
  // byte 1025.
  EXPECT_EQ(bytes.substr(0, 25), "PagInicio" + std::string(16, ' '));
  EXPECT_EQ(bytes.substr(25, 22), "http://inicio.example/");
  EXPECT_EQ(bytes.substr(47, 1025 - 47), std::string(1025 - 47, ' '));
  EXPECT_EQ(bytes.substr(2050, 25), "Popups" + std::string(19, ' '));
  // The policy is stored as text, "1" followed by 999 blanks, in the same 1000-byte value field.
  EXPECT_EQ(bytes.substr(2075, 1000), std::string("1").append(999, ' '));
}

TEST(SettingsFile, SaveKeepsLaterSlotsAndNeverTruncates) {
  TempDir dir;
  auto file = dir / "Opciones.Kst";
  std::string third = Slot("Popups", "7");
  // This file holds three slots and a 4-byte tail. After the write the size is unchanged and the
  // third slot and tail are byte-identical, so only the first two slots are rewritten in place.
  WriteAll(file, Slot("x", "y") + Slot("z", "w") + third + "tail");
  ASSERT_TRUE(SettingsFile(file).WriteSettings("a", 0).ok());
  std::string bytes = ReadAll(file);
  ASSERT_EQ(bytes.size(), 3 * kSlotSize + 4);
  EXPECT_EQ(bytes.substr(2 * kSlotSize), third + "tail");
}

TEST(SettingsFile, LongStartPageIsCutAndBlanksTrimmedOnRead) {
  TempDir dir;
  auto file = dir / "Opciones.Kst";
  // 1200 characters do not fit the 1000-byte value field, so only the first 1000 are stored.
  std::string page(1200, 'p');
  ASSERT_TRUE(SettingsFile(file).WriteSettings(page, 0).ok());
  Found f;
  ASSERT_TRUE(Scan(file, 1, f).ok());
  ASSERT_EQ(f.pages.size(), 1u);
  EXPECT_EQ(f.pages[0], std::string(1000, 'p'));

  // Blanks at both ends are removed when read, so a page's own leading or trailing blanks do not
  // survive a save.
  ASSERT_TRUE(SettingsFile(file).WriteSettings("  http://a.example/  ", 0).ok());
  Found g;
  ASSERT_TRUE(Scan(file, 1, g).ok());
  EXPECT_EQ(g.pages, std::vector<std::string>{"http://a.example/"});
}

TEST(SettingsFile, WindowsCodePageRoundTrip) {
  TempDir dir;
  auto file = dir / "Opciones.Kst";
  // Each of the 22 characters becomes one byte. ñ and € have code page bytes, while the last
  // character has none and is written as '?', which reads back as '?'.
  ASSERT_TRUE(SettingsFile(file).WriteSettings("http://año.example/€ 日", 0).ok());
  std::string bytes = ReadAll(file);
  EXPECT_EQ(bytes.substr(25, 22), "http://a\xF1o.example/\x80 ?");
  Found f;
  ASSERT_TRUE(Scan(file, 1, f).ok());
  EXPECT_EQ(f.pages, std::vector<std::string>{"http://año.example/€ ?"});
}

// The two readers scan the slots differently: the start-up one (step 1) tests every slot after the
// first for both keys; the dialog's (step 2) tests odd slots for the page and even ones for popups.
TEST(SettingsFile, ScanRulesOfBothReaders) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> pages1;
    std::vector<int> policies1;
    std::vector<std::string> pages2;
    std::vector<int> policies2;
  };
  // Step 1 reads the page from slot 1 and checks each later slot for both keys. That is why the
  // swapped file gives it only the page from slot 2, and the file with three slots gives it both
  // policies. Step 2 checks slot 3, being odd, only for the page, so it gets just policy 0. Key
  // matching is case-sensitive but ignores surrounding blanks. A slot cut short of its full size
  // is not read at all.
  const std::vector<Case> cases = {
      {"normal", Slot("PagInicio", "a") + Slot("Popups", "1"), {"a"}, {1}, {"a"}, {1}},
      {"lower-case key", Slot("PagInicio", "a") + Slot("popups", "1"), {"a"}, {}, {"a"}, {}},
      {"swapped slots", Slot("Popups", "1") + Slot("PagInicio", "a"), {"a"}, {}, {}, {}},
      {"third slot popups",
       Slot("PagInicio", "a") + Slot("Popups", "0") + Slot("Popups", "1"),
       {"a"},
       {0, 1},
       {"a"},
       {0}},
      {"minus one", Slot("PagInicio", "a") + Slot("Popups", "-1"), {"a"}, {-1}, {"a"}, {-1}},
      {"empty file", "", {}, {}, {}, {}},
      {"partial second slot", Slot("PagInicio", "a") + Slot("Popups", "1").substr(0, 1024), {"a"}, {}, {"a"}, {}},
      {"short first slot", Slot("PagInicio", "a").substr(0, 1000), {}, {}, {}, {}},
      {"key padded both sides", Slot("  PagInicio", "b"), {"b"}, {}, {"b"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    auto file = dir / "Opciones.Kst";
    WriteAll(file, c.bytes);
    Found one, two;
    EXPECT_TRUE(Scan(file, 1, one).ok());
    // The dialog's reader is run with Skip, as it is in the program.
    EXPECT_TRUE(Scan(file, 2, two, ScanFailures::Skip).ok());
    EXPECT_EQ(one.pages, c.pages1);
    EXPECT_EQ(one.policies, c.policies1);
    EXPECT_EQ(two.pages, c.pages2);
    EXPECT_EQ(two.policies, c.policies2);
  }
}

TEST(SettingsFile, PolicyConversion) {
  struct Case {
    std::string text;
    // A number of 0 means the text converts; any other value is the expected error number.
    long number;  // 0: converts
    int value;
  };
  // The accepted range is that of a 16-bit signed value: 32767 and -32768 convert, and 32768
  // overflows. Surrounding blanks and a leading + are allowed. Empty text, a lone sign, and two
  // numbers are type mismatches, while a twenty-digit number is an overflow.
  for (const auto& c : std::vector<Case>{{"0", 0, 0},
                                         {"1", 0, 1},
                                         {" -1 ", 0, -1},
                                         {"+5", 0, 5},
                                         {"32767", 0, 32767},
                                         {"-32768", 0, -32768},
                                         {"32768", err::kOverflow, 0},
                                         {"99999", err::kOverflow, 0},
                                         {"99999999999999999999", err::kOverflow, 0},
                                         {"abc", err::kTypeMismatch, 0},
                                         {"", err::kTypeMismatch, 0},
                                         {"-", err::kTypeMismatch, 0},
                                         {"1 2", err::kTypeMismatch, 0}}) {
    SCOPED_TRACE(c.text);
    auto r = SettingsFile::ConvertPolicy(c.text);
    if (c.number == 0) {
      ASSERT_TRUE(r.ok());
      EXPECT_EQ(*r, c.value);
    } else {
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.failure().number, c.number);
    }
  }
}

TEST(SettingsFile, BadPolicyStopsTheStartupScanButNotTheDialogs) {
  TempDir dir;
  auto file = dir / "Opciones.Kst";
  WriteAll(file, Slot("PagInicio", "a") + Slot("Popups", "abc") + Slot("PagInicio", "b") + Slot("Popups", "1"));
  Found stop;
  // With Stop, the scan ends at the bad policy in slot 2. The page from slot 1 was already
  // delivered, and slots 3 and 4 are never reached.
  Status s = Scan(file, 1, stop);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.failure().number, err::kTypeMismatch);
  EXPECT_EQ(stop.pages, std::vector<std::string>{"a"});  // values already handed over stay
  EXPECT_TRUE(stop.policies.empty());

  Found skip;
  // With Skip, the scan goes past the bad slot and still reports a failure at the end. It collects
  // page b from slot 3 and policy 1 from slot 4.
  Status k = Scan(file, 2, skip, ScanFailures::Skip);
  ASSERT_FALSE(k.ok());
  EXPECT_EQ(skip.pages, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(skip.policies, std::vector<int>{1});
}

TEST(SettingsFile, OpeningCreatesAnEmptyFileAndMissingFolderFails) {
  TempDir dir;
  auto file = dir / "Opciones.Kst";
  Found f;
  // Opening a file that does not exist creates it empty, and the scan succeeds with nothing found.
  ASSERT_TRUE(Scan(file, 1, f).ok());
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(std::filesystem::file_size(file), 0u);

  // Each failure carries its own number's Spanish description and nothing of the system's text.
  std::filesystem::create_directories(dir / "carpeta");
  struct Case {
    std::filesystem::path path;
    long number;
    std::string description;
  };
  // A missing folder and a bare file name both give 53, and a directory gives 75. Each comes with
  // the fixed description shown.
  const Case cases[] = {
      {.path = dir / "no-such-folder" / "Opciones.Kst", .number = 53, .description = "No se ha encontrado el archivo"},
      {.path = "Opciones.Kst", .number = 53, .description = "No se ha encontrado el archivo"},  // no folder at all
      {.path = dir / "carpeta", .number = 75, .description = "Error de acceso a la ruta o el archivo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    // Both Status values are computed when the list is built, before the inner loop runs. f is
    // reused here and its contents are not checked.
    for (const auto& [operation, s] : {std::pair<const char*, Status>{"read", Scan(c.path, 1, f)},
                                       {"write", SettingsFile(c.path).WriteSettings("a", 0)}}) {
      SCOPED_TRACE(operation);
      ASSERT_FALSE(s.ok());
      EXPECT_EQ(s.failure().number, c.number);
      EXPECT_EQ(s.failure().description, c.description);
    }
  }
}

TEST(SettingsFile, GarbageAndHugeFilesNeverCrash) {
  TempDir dir;
  auto file = dir / "Opciones.Kst";
  std::mt19937 rng(1234);
  // The fixed seed makes the 10 MiB + 17 bytes the same on every run, and the size is not a whole
  // number of slots. Both scans must succeed, find no page with this seed, and leave the file's
  // size unchanged.
  std::string junk(10 * 1024 * 1024 + 17, '\0');
  for (char& c : junk) c = static_cast<char>(rng());
  WriteAll(file, junk);
  Found f;
  EXPECT_TRUE(Scan(file, 1, f).ok());
  EXPECT_TRUE(Scan(file, 2, f, ScanFailures::Skip).ok());
  EXPECT_TRUE(f.pages.empty());
  EXPECT_EQ(std::filesystem::file_size(file), junk.size());
}

}  // namespace
}  // namespace kst
