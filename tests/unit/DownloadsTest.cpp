/*
 * Tests check the download logic: cleaning and numbering of names, row texts and allowed buttons
 * as plain functions, then one Downloads object wired to a fake engine and view that record every
 * call. The fixture's Begin plays the engine: it reports a start, asks DownloadDestination for the
 * partial file path and writes the data there. The tests then send progress, finish, failure and
 * button events, and check the download folder, the rows, the status text and the messages. A
 * download lives as name.part until it is finished, then appears under a free final name.
 */
#include "downloads/Downloads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "doubles/Doubles.h"
#include "unit/TempDir.h"

namespace kst {
namespace {

using test::FakeLauncher;
using test::FakeMessageBox;
using test::FakeTextBox;
using test::TempDir;
namespace fs = std::filesystem;

TEST(DownloadNames, SuggestedNamesBecomeOnePlainNameOfTheFolder) {
  struct Case {
    std::string suggested, expected, why;
  };
  // A suggestion is cut to its part after the last / or \, leading dots and trailing blanks and
  // dots are dropped, and each control character or broken UTF-8 byte becomes one blank; if
  // nothing is left, kDefaultDownloadName is used.
  const std::vector<Case> cases = {
      {.suggested = "informe.pdf", .expected = "informe.pdf", .why = "a plain name stays"},
      {.suggested = "../../x", .expected = "x", .why = "folder parts go"},
      {.suggested = "C:\\Users\\a\\b.zip", .expected = "b.zip", .why = "backslashes are separators too"},
      {.suggested = "dir/", .expected = kDefaultDownloadName, .why = "nothing after the last slash"},
      {.suggested = ".bashrc", .expected = "bashrc", .why = "no hidden files"},
      {.suggested = "...", .expected = kDefaultDownloadName, .why = "dots only"},
      {.suggested = "..", .expected = kDefaultDownloadName, .why = "the parent folder"},
      {.suggested = "", .expected = kDefaultDownloadName, .why = "nothing suggested"},
      {.suggested = " a.txt. ", .expected = "a.txt", .why = "blanks and dots at the ends go"},
      {.suggested = "a\nb\tc\x7f.txt", .expected = "a b c .txt", .why = "control characters become blanks"},
      {.suggested = "a\xff\xfe.bin", .expected = "a  .bin", .why = "broken UTF-8 bytes become blanks"},
      {.suggested = "caf\xc3\xa9 \xe2\x82\xac.txt", .expected = "caf\xc3\xa9 \xe2\x82\xac.txt", .why = "UTF-8 stays"},
      {.suggested = "a\xc2\x85z", .expected = "a z", .why = "C1 controls too"},
      {.suggested = "a\xc0\xafz", .expected = "a  z", .why = "an overlong '/' is two broken bytes, no separator"},
      {.suggested = "a\xed\xa0\x80z", .expected = "a   z", .why = "a surrogate is not a character"},
      {.suggested = "\xe2\x82z", .expected = "z", .why = "a sequence cut short; the blanks at the start go"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.suggested + " " + c.why);
    EXPECT_EQ(SafeDownloadName(c.suggested), c.expected);
  }
}

TEST(DownloadNames, LongNamesAreCutKeepingTheExtensionAndWholeCharacters) {
  const std::string longStem(300, 'a');
  // The 300-byte stem plus ".tar.gz" is cut to exactly kMaxDownloadNameBytes; only the last
  // extension ".gz" is kept, so ".tar" is cut with the stem.
  std::string name = SafeDownloadName(longStem + ".tar.gz");
  EXPECT_EQ(name.size(), kMaxDownloadNameBytes);
  EXPECT_TRUE(name.ends_with("a.gz")) << name;
  std::string euros;
  // 100 three-byte characters make 300 bytes; after cutting, the length must stay a multiple of 3,
  // so no character is split.
  for (int i = 0; i < 100; ++i) euros += "\xe2\x82\xac";  // three bytes each
  name = SafeDownloadName(euros);
  EXPECT_LE(name.size(), kMaxDownloadNameBytes);
  EXPECT_EQ(name.size() % 3, 0u) << "a character was cut";
}

TEST(DownloadNames, UniqueNamesNumberBeforeTheExtension) {
  struct Case {
    std::string name;
    std::set<std::string> taken;
    std::string expected;
  };
  // The number goes before the last extension and counts up from 1 to the first free name, so
  // a.tar.gz becomes a.tar (1).gz.
  const std::vector<Case> cases = {
      {.name = "a.zip", .taken = {}, .expected = "a.zip"},
      {.name = "a.zip", .taken = {"a.zip"}, .expected = "a (1).zip"},
      {.name = "a.zip", .taken = {"a.zip", "a (1).zip"}, .expected = "a (2).zip"},
      {.name = "archivo", .taken = {"archivo"}, .expected = "archivo (1)"},
      {.name = "a.tar.gz", .taken = {"a.tar.gz"}, .expected = "a.tar (1).gz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UniqueDownloadName(c.name, [&](const std::string& n) { return c.taken.count(n) > 0; }), c.expected);
  }
}

TEST(DownloadRows, SizesAndStatesInSpanish) {
  EXPECT_EQ(ByteSize(850), "850 bytes");
  // Units are powers of 1024 with one decimal and a comma: 1536 / 1024 = 1.5 gives "1,5 kB", and 3
  // * 2^30 / 2 gives "1,5 GB".
  EXPECT_EQ(ByteSize(1536), "1,5 kB");
  EXPECT_EQ(ByteSize(50ull * 1024 * 1024), "50,0 MB");
  EXPECT_EQ(ByteSize(3ull * 1024 * 1024 * 1024 / 2), "1,5 GB");

  Download d;
  d.name = "a.zip";
  d.received = 1024 * 1024;
  d.total = 4 * 1024 * 1024;
  d.seconds = 2;
  DownloadRowText row = RowText(d);
  // 1 MB of 4 MB is 25 percent; 1 MB in 2 seconds is 512 kB/s.
  EXPECT_EQ(row.percent, 25);
  EXPECT_EQ(row.progress, "1,0 MB de 4,0 MB");
  EXPECT_EQ(row.speed, "512,0 kB/s");
  EXPECT_EQ(row.state, "en curso");
  d.state = DownloadState::Failed;
  d.reason = "error de red";
  row = RowText(d);
  EXPECT_EQ(row.state, "fallida: error de red");
  // A failed download shows no speed.
  EXPECT_EQ(row.speed, "");
  d.state = DownloadState::Cancelled;
  EXPECT_EQ(RowText(d).state, "cancelada");
}

TEST(DownloadRows, EachStateAllowsItsButtons) {
  struct Case {
    DownloadState state;
    DownloadActions actions;
  };
  const std::vector<Case> cases = {
      {DownloadState::Running, {.open = false, .openFolder = true, .cancel = true, .retry = false}},
      {DownloadState::Completed, {.open = true, .openFolder = true, .cancel = false, .retry = false}},
      {DownloadState::Failed, {.open = false, .openFolder = true, .cancel = false, .retry = true}},
      {DownloadState::Cancelled, {.open = false, .openFolder = true, .cancel = false, .retry = true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    EXPECT_EQ(ActionsFor(c.state), c.actions);
  }
}

class FakeDownloadEngine : public DownloadEngine {
 public:
  void SetEvents(DownloadEvents* e) override { events = e; }
  void Cancel(int id) override { cancelled.push_back(id); }
  int Start(const std::string& address) override {
    started.push_back(address);
    // Ids start at 100 so a retried download never reuses an id that Begin gave.
    return nextId++;
  }
  DownloadEvents* events = nullptr;
  std::vector<int> cancelled;
  std::vector<std::string> started;
  int nextId = 100;
};

class FakeDownloadsView : public DownloadsView {
 public:
  void SetEvents(DownloadsViewEvents* e) override { events = e; }
  void Present() override { ++presented; }
  // A position equal to the row count appends a row, a lower one replaces it; any gap throws from
  // at().
  void SetRow(int position, const DownloadRowText& row) override {
    if (position == static_cast<int>(rows.size())) rows.push_back(row);
    rows.at(static_cast<std::size_t>(position)) = row;
  }
  int SelectedRow() const override { return selected; }
  void SetActions(bool open, bool folder, bool cancel, bool retry) override {
    actions = {.open = open, .openFolder = folder, .cancel = cancel, .retry = retry};
  }
  DownloadsViewEvents* events = nullptr;
  std::vector<DownloadRowText> rows;
  int presented = 0, selected = -1;
  DownloadActions actions;
};

struct DownloadsFixture : ::testing::Test {
  TempDir home;
  fs::path folder = home / "Descargas";
  FakeDownloadEngine engine;
  FakeDownloadsView view;
  FakeTextBox status;
  FakeMessageBox messages;
  FakeLauncher launcher;
  // The folder comes from a callback, and the fixture does not create it.
  Downloads downloads{DownloadsParts{engine, view, status, messages, launcher}, [this] { return folder; }};

  // A download the engine began, written to where the logic said, as the engine would.
  std::string Begin(int id, const std::string& suggested, const std::string& data = "datos") {
    // The address ends with the suggested name; Retry later starts this same address again.
    downloads.DownloadStarted(id, "http://127.0.0.1/f/" + suggested, 0);
    std::string partial = downloads.DownloadDestination(id, suggested);
    // An empty path means the logic refused the destination, so nothing is written.
    if (!partial.empty()) std::ofstream(partial, std::ios::binary) << data;
    return partial;
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(DownloadsFixture, TheFirstDownloadOpensTheWindowAndIsSavedUnderItsNameWhenComplete) {
  // Constructing Downloads registered it as the receiver of both engine and view events.
  EXPECT_EQ(engine.events, &downloads);
  EXPECT_EQ(view.events, &downloads);
  const std::string partial = Begin(1, "a.zip", "hola");
  EXPECT_EQ(view.presented, 1);
  EXPECT_EQ(partial, (folder / "a.zip.part").string());
  EXPECT_EQ(status.text, "Descargando a.zip…");
  EXPECT_FALSE(fs::exists(folder / "a.zip")) << "nothing under the final name before the end";
  // 4 bytes received of 4 announced, so the finish below completes the download.
  downloads.DownloadProgress(1, 4, 4, 0.5);
  downloads.DownloadFinished(1);
  EXPECT_EQ(Files(), (std::vector<std::string>{"a.zip"}));
  EXPECT_EQ(test::ReadAll(folder / "a.zip"), "hola");
  EXPECT_EQ(view.rows.at(0).state, "completada");
  EXPECT_EQ(view.rows.at(0).percent, 100);
  EXPECT_EQ(status.text, "Descarga completada: a.zip");
  Begin(2, "b.zip");
  EXPECT_EQ(view.presented, 1) << "later downloads do not take the focus";
}

TEST_F(DownloadsFixture, DownloadsOfOneNameNumberWhileRunningAndAfter) {
  fs::create_directories(folder);
  std::ofstream(folder / "a.zip") << "older";
  // The old a.zip is taken, so the first download gets a (1); the second gets a (2), because the
  // running download's name counts as taken.
  EXPECT_EQ(Begin(1, "a.zip"), (folder / "a (1).zip.part").string());
  EXPECT_EQ(Begin(2, "a.zip"), (folder / "a (2).zip.part").string()) << "the running one's name is taken";
  // A name taken by something else while the download ran: the next free one.
  std::ofstream(folder / "a (2).zip") << "meanwhile";
  // Download 2 finishes after a (2).zip appeared, so it moves on to a (3).zip and its row is
  // renamed; download 1 keeps a (1).zip.
  downloads.DownloadFinished(2);
  downloads.DownloadFinished(1);
  EXPECT_EQ(Files(), (std::vector<std::string>{"a (1).zip", "a (2).zip", "a (3).zip", "a.zip"}));
  EXPECT_EQ(test::ReadAll(folder / "a.zip"), "older");
  EXPECT_EQ(test::ReadAll(folder / "a (2).zip"), "meanwhile");
  EXPECT_EQ(view.rows.at(1).name, "a (3).zip");
}

TEST_F(DownloadsFixture, ANameThatIsALinkIsNeverWrittenThrough) {
  fs::create_directories(folder);
  // Links at x.part and at x count as taken names, so the download uses x (1) and neither link
  // target is ever created.
  fs::create_symlink(home / "outside", folder / "x.part");
  fs::create_symlink(home / "outside2", folder / "x");
  EXPECT_EQ(Begin(1, "../../x"), (folder / "x (1).part").string());
  downloads.DownloadFinished(1);
  EXPECT_FALSE(fs::exists(home / "outside"));
  EXPECT_FALSE(fs::exists(home / "outside2"));
  EXPECT_TRUE(fs::is_regular_file(folder / "x (1)"));
}

TEST_F(DownloadsFixture, AFailedOrCancelledDownloadLeavesNoFile) {
  Begin(1, "a.zip");
  downloads.DownloadFailed(1, "error de red", false);
  EXPECT_EQ(view.rows.at(0).state, "fallida: error de red");
  EXPECT_EQ(status.text, "Descarga fallida: a.zip");
  // Told finished with less than the server announced: the connection was cut.
  Begin(3, "c.zip", "12345");
  // 5 of 10 bytes received, then told finished: the download counts as failed because the
  // connection was cut, and its partial file is removed.
  downloads.DownloadProgress(3, 5, 10, 1);
  downloads.DownloadFinished(3);
  EXPECT_EQ(view.rows.at(1).state, "fallida: la conexión se cortó antes del final");
  EXPECT_TRUE(Files().empty());
  Begin(2, "b.zip");
  // The selection is a row position: row 2 is b.zip, not id 2.
  view.selected = 2;
  downloads.OnSelectionChanged();
  EXPECT_TRUE(view.actions.cancel);
  downloads.OnCancel();
  EXPECT_EQ(engine.cancelled, (std::vector<int>{2}));
  EXPECT_EQ(view.rows.at(2).state, "cancelada");
  EXPECT_FALSE(view.actions.cancel);
  EXPECT_TRUE(view.actions.retry);
  // The engine's word that follows changes nothing.
  downloads.DownloadFailed(2, "cancelada", true);
  downloads.DownloadFinished(2);
  EXPECT_TRUE(Files().empty());
}

TEST_F(DownloadsFixture, RetryDownloadsTheAddressAgainInTheSameRow) {
  Begin(1, "a.zip");
  downloads.DownloadFailed(1, "error de red", false);
  view.selected = 0;
  downloads.OnRetry();
  EXPECT_EQ(engine.started, (std::vector<std::string>{"http://127.0.0.1/f/a.zip"}));
  EXPECT_EQ(view.rows.at(0).state, "en curso");
  // The retry got id 100 from the fake engine, stays in row 0, and can reuse a.zip.part because
  // the failed attempt left no file.
  EXPECT_EQ(downloads.DownloadDestination(100, "a.zip"), (folder / "a.zip.part").string());
  downloads.DownloadFinished(100);
  EXPECT_EQ(view.rows.size(), 1u);
  EXPECT_EQ(view.rows.at(0).state, "completada");
  downloads.OnSelectionChanged();
  EXPECT_TRUE(view.actions.open);
  downloads.OnOpen();
  downloads.OnOpenFolder();
  EXPECT_EQ(launcher.opened, (std::vector<fs::path>{folder / "a.zip", folder}));
}

TEST_F(DownloadsFixture, AbrirOnAFileThatWouldRunShowsItsFolderAndSaysWhy) {
  launcher.runnable = {"instalar.exe", "lanzador.desktop"};
  for (const char* name : {"instalar.exe", "lanzador.desktop"}) {
    SCOPED_TRACE(name);
    // Each Begin adds one row, so the list size after it equals the id just used, which is why the
    // same expression names the download to finish.
    Begin(static_cast<int>(downloads.List().size()) + 1, name);
    downloads.DownloadFinished(static_cast<int>(downloads.List().size()));
    view.selected = static_cast<int>(downloads.List().size()) - 1;
    launcher.opened.clear();
    messages.shown.clear();
    downloads.OnOpen();
    EXPECT_EQ(launcher.opened, (std::vector<fs::path>{folder})) << "the folder, never the file";
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, RunnableNotice(name));
    EXPECT_NE(messages.shown[0].text.find(name), std::string::npos);
  }
  // Anything else opens as before, without a word.
  Begin(10, "informe.pdf");
  downloads.DownloadFinished(10);
  view.selected = static_cast<int>(downloads.List().size()) - 1;
  launcher.opened.clear();
  messages.shown.clear();
  downloads.OnOpen();
  EXPECT_EQ(launcher.opened, (std::vector<fs::path>{folder / "informe.pdf"}));
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(DownloadsFixture, ExitWithDownloadsRunningAsksAndOnNoKeepsThem) {
  // With nothing running, exit is confirmed at once, with no question asked.
  EXPECT_TRUE(downloads.ConfirmExit()) << "nothing running: no question";
  EXPECT_TRUE(messages.shown.empty());
  Begin(1, "a.zip");
  Begin(2, "b.zip");
  messages.answerYes = false;
  // Answering No keeps both downloads running and cancels nothing; the question uses the plural
  // for two.
  EXPECT_FALSE(downloads.ConfirmExit());
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "¿Cancelar las 2 descargas en curso y salir?");
  EXPECT_TRUE(engine.cancelled.empty());
  EXPECT_EQ(downloads.RunningCount(), 2);
  downloads.DownloadFinished(1);
  EXPECT_TRUE(fs::exists(folder / "a.zip")) << "it went on after the answer";

  messages.answerYes = true;
  EXPECT_TRUE(downloads.ConfirmExit());
  EXPECT_EQ(messages.shown.back().text, "¿Cancelar la descarga en curso y salir?");
  // Answering Yes cancels the one still running and removes its partial file; the question is now
  // in the singular.
  EXPECT_EQ(engine.cancelled, (std::vector<int>{2}));
  EXPECT_EQ(Files(), (std::vector<std::string>{"a.zip"})) << "the partial file went with it";
}

TEST_F(DownloadsFixture, AFolderThatCannotBeWrittenFailsTheDownload) {
  // A regular file sits where the download folder should be, so no destination is given, the row
  // fails and nothing counts as running.
  std::ofstream(home / "Descargas") << "a file, not a folder";
  EXPECT_EQ(Begin(1, "a.zip"), "");
  EXPECT_EQ(view.rows.at(0).state, "fallida: no se puede crear el archivo en la carpeta de descargas");
  EXPECT_EQ(downloads.RunningCount(), 0);
}

}  // namespace
}  // namespace kst
