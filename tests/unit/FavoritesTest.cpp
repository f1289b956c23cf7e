/*
 * Tests the favorites code against real temporary folders. BuildFavoritesTree turns a folder of
 * .url shortcut files into a flat node list in which each node holds its parent's index.
 * ReadShortcutAddress and SafeEntryName decide what is read from a shortcut and what name it is
 * written under. FavoritesOrganizer changes the folder and imports into it without writing outside
 * it, and the Favorites controller ties the tree, dialogs, tab views and message box together.
 * Lines flattens a tree into strings, so most tests can state the whole expected tree as one list.
 */
#include "favorites/Favorites.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include "doubles/Doubles.h"
#include "doubles/FavoritesDoubles.h"
#include "favorites/FavoritesFolder.h"
#include "favorites/FavoritesOrganizer.h"
#include "unit/TempDir.h"

namespace kst {
namespace {

using namespace kst::test;
namespace fs = std::filesystem;

// Writes a minimal shortcut with CRLF line ends, the same bytes AddShortcut writes, so the adding
// test can compare the file exactly. Parent folders are created first, so nested paths such as
// "Trabajo/Correo.url" work.
void Shortcut(const fs::path& file, const std::string& url) {
  fs::create_directories(file.parent_path());
  WriteAll(file, "[InternetShortcut]\r\nURL=" + url + "\r\n");
}

// The tree as "parent > text [tag]" lines, in the order of adding; folders marked with "/".
std::vector<std::string> Lines(const FavoritesTree& t) {
  std::vector<std::string> out;
  for (const auto& n : t.nodes) {
    // A parent is an index into the same vector, negative only for the root, so the line names the
    // parent by its text. Two folders with equal text would print alike.
    std::string line = n.parent < 0 ? "" : t.nodes[static_cast<std::size_t>(n.parent)].text + " > ";
    line += n.text;
    // The image, not the key, tells folders from shortcuts here. A shortcut's tag holds its
    // address.
    if (n.image == kClosedFolderImage) line += "/";
    if (n.image == kShortcutImage) line += " [" + n.tag + "]";
    out.push_back(line);
  }
  return out;
}

using Lines_t = std::vector<std::string>;

// The expected order is depth-first. In each folder its shortcuts come first, then each subfolder
// in name order, each followed at once by its whole subtree, so every node under A precedes
// Trabajo.
TEST(FavoritesTree, ShortcutsBeforeFoldersAndFoldersNestedAsOnDisk) {
  TempDir dir;
  Shortcut(dir / "Diario.url", "http://diario/");
  Shortcut(dir / "Trabajo/Correo.url", "http://correo/");
  // A with B and C, each with a folder of its own: C is A's child, not B's.
  fs::create_directories(dir / "A/B/B1");
  fs::create_directories(dir / "A/C/C1");
  Shortcut(dir / "A/B/B1/Hoja.url", "http://hoja/");
  Shortcut(dir / "A/zeta.url", "http://zeta/");
  FavoritesTree t = BuildFavoritesTree(dir.path());
  EXPECT_EQ(Lines(t),
            (Lines_t{"Internet Favorites", "Internet Favorites > Diario [http://diario/]", "Internet Favorites > A/",
                     "A > zeta [http://zeta/]", "A > B/", "B > B1/", "B1 > Hoja [http://hoja/]", "A > C/", "C > C1/",
                     "Internet Favorites > Trabajo/", "Trabajo > Correo [http://correo/]"}));
  // Only the root has key "R", the root image and starts expanded. Every other node starts
  // collapsed.
  EXPECT_EQ(t.nodes[0].key, "R");
  EXPECT_EQ(t.nodes[0].image, kRootImage);
  EXPECT_TRUE(t.nodes[0].expanded);
  for (std::size_t i = 1; i < t.nodes.size(); ++i) EXPECT_FALSE(t.nodes[i].expanded) << t.nodes[i].text;
  // A shortcut's key is its text plus "_URL", while a folder's key is its bare name. A folder
  // shows the open-folder image when selected.
  EXPECT_EQ(t.nodes[1].key, "Diario_URL");
  EXPECT_EQ(t.nodes[2].key, "A");
  EXPECT_EQ(t.nodes[2].selectedImage, kOpenFolderImage);
}

TEST(FavoritesTree, WhichFileNamesGiveLeavesAndTheirText) {
  struct Case {
    std::string file;
    std::optional<std::string> leaf;
    const char* why;
  };
  // Only an exact lower-case ".url" ending makes a leaf, and the text stops at the first ".url".
  // So ".url" gives a leaf with empty text and key "_URL".
  const Case cases[] = {
      {.file = "Diario.url", .leaf = "Diario", .why = ""},
      {.file = "Mayus.URL", .leaf = std::nullopt, .why = "capitals: no exact \".url\""},
      {.file = "Mixto.Url", .leaf = std::nullopt, .why = ""},
      {.file = "doble.url.url", .leaf = "doble", .why = "text ends before the first \".url\""},
      {.file = "raro.url.URL", .leaf = "raro", .why = "the listing matches any case, the name needs one lower case"},
      {.file = "notas.url.txt", .leaf = std::nullopt, .why = "not a shortcut's extension"},
      {.file = "linea\nnueva.url", .leaf = "linea\nnueva", .why = "names with line breaks stay as they are"},
      {.file = "\xff\xfe.url", .leaf = "\xff\xfe", .why = "bytes that are not UTF-8 stay the node's text"},
      {.file = ".url", .leaf = "", .why = "an empty stem"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + ": " + c.why);
    TempDir dir;
    Shortcut(dir / c.file, "http://x/");
    FavoritesTree t = BuildFavoritesTree(dir.path());
    // No leaf expected means only the root node was built.
    if (!c.leaf) {
      EXPECT_EQ(t.nodes.size(), 1u);
      continue;
    }
    ASSERT_EQ(t.nodes.size(), 2u);
    EXPECT_EQ(t.nodes[1].text, *c.leaf);
    EXPECT_EQ(t.nodes[1].key, *c.leaf + "_URL");
    EXPECT_EQ(t.nodes[1].tag, "http://x/");
  }
}

// Keys are unique across the whole tree, and a node whose key already exists is left out. Folders
// are walked in name order: Dos, R, Tres, Uno. Tres/Sub repeats Dos's "Sub", so b lands under
// Dos's Sub. Uno's Igual repeats, so Uno stays empty. R repeats the root's key, so enraiz is added
// to the root after all of Dos's subtree.
TEST(FavoritesTree, RepeatedKeysAreLeftOutAndWhatAFolderHeldGoesToTheFirst) {
  TempDir dir;
  Shortcut(dir / "Uno/Igual.url", "http://primero/");
  Shortcut(dir / "Dos/Igual.url", "http://segundo/");
  Shortcut(dir / "Dos/Sub/a.url", "http://a/");
  Shortcut(dir / "Tres/Sub/b.url", "http://b/");
  // A folder named as the root's key is left out; its shortcut goes to the root.
  Shortcut(dir / "R/enraiz.url", "http://raiz/");
  FavoritesTree t = BuildFavoritesTree(dir.path());
  EXPECT_EQ(Lines(t), (Lines_t{"Internet Favorites", "Internet Favorites > Dos/", "Dos > Igual [http://segundo/]",
                               "Dos > Sub/", "Sub > a [http://a/]", "Internet Favorites > enraiz [http://raiz/]",
                               "Internet Favorites > Tres/", "Sub > b [http://b/]", "Internet Favorites > Uno/"}))
      << "Dos is listed before Uno: its Igual is the one kept";
  auto igual = std::find_if(t.nodes.begin(), t.nodes.end(), [](auto& n) { return n.key == "Igual_URL"; });
  // Igual is added while Dos is walked, before Uno.
  ASSERT_NE(igual, t.nodes.end());
  EXPECT_EQ(igual->tag, "http://segundo/");
  // Exactly one node may carry the repeated key.
  EXPECT_EQ(std::count_if(t.nodes.begin(), t.nodes.end(), [](auto& n) { return n.key == "Igual_URL"; }), 1);
}

TEST(FavoritesTree, ALinkBackToAFolderAlreadyWalkedGivesAnEmptyFolderNode) {
  TempDir dir;
  Shortcut(dir / "Datos/a.url", "http://a/");
  // The link points back at the root being walked, so following it would never end. The tree shows
  // the link as a folder with nothing under it.
  fs::create_directory_symlink(dir.path(), dir / "Datos/Bucle");
  FavoritesTree t = BuildFavoritesTree(dir.path());
  EXPECT_EQ(Lines(t),
            (Lines_t{"Internet Favorites", "Internet Favorites > Datos/", "Datos > a [http://a/]", "Datos > Bucle/"}));
}

// The tree's lines as another user would build them: root lists every folder, so under root the
// walk runs in a child process that has given up root for "nobody".
Lines_t LinesAsAnUnprivilegedUser(const fs::path& folder) {
  // Not running as root, the walk already sees what an ordinary user would, so no child is needed.
  if (::geteuid() != 0) return Lines(BuildFavoritesTree(folder));
  int out[2];
  // A failure comes back as a one-line list, so the caller's comparison fails with a readable
  // reason.
  if (::pipe(out) != 0) return {"pipe failed"};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(out[0]);
    const gid_t nogroup = 65534;
    // Groups are dropped before the user id, because once the user id is no longer root the
    // process can no longer change its groups. Exit code 2 marks that failure.
    if (::setgroups(1, &nogroup) != 0 || ::setgid(nogroup) != 0 || ::setuid(65534) != 0) ::_exit(2);
    std::string text;
    // The lines travel as newline-ended text, and the parent splits them back apart.
    for (const std::string& line : Lines(BuildFavoritesTree(folder))) text += line + '\n';
    // A short write exits with 3, so the parent reports it instead of comparing a truncated tree.
    // _exit skips the forked copy's exit handlers and destructors.
    const bool written = ::write(out[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::_exit(written ? 0 : 3);
  }
  ::close(out[1]);
  std::string text;
  char buf[4096];
  // The loop reaches end of file only because the parent closed its own write end first. Reads
  // then return 0 once the child's copy closes at exit.
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  // A failed fork (negative child) also lands here, as does any exit status other than 0.
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return {"the child walking as nobody failed, status " + std::to_string(status)};
  Lines_t lines;
  // Each line ends in '\n', so every line is split off. Text after a final newline would be
  // dropped, but the child always ends with one.
  for (std::size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
    lines.push_back(text.substr(at, nl - at));
  return lines;
}

TEST(FavoritesTree, AFolderThatCannotBeListedIsAnEmptyFolderNode) {
  TempDir dir;
  Shortcut(dir / "Datos/a.url", "http://a/");
  fs::create_directory_symlink(dir.path(), dir / "Datos/Bucle");
  fs::create_directories(dir / "Cerrada");
  Shortcut(dir / "Cerrada/x.url", "http://x/");
  // Everyone may walk the folder but "Cerrada", which nobody but root could list.
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  // With no permissions, only root could list Cerrada.
  fs::permissions(dir / "Cerrada", fs::perms::none);
  const Lines_t lines = LinesAsAnUnprivilegedUser(dir.path());
  // Full owner rights are restored, so the temporary folder can be deleted.
  fs::permissions(dir / "Cerrada", fs::perms::owner_all);
  // Cerrada still appears, sorted before Datos, as a folder with no children.
  EXPECT_EQ(lines, (Lines_t{"Internet Favorites", "Internet Favorites > Cerrada/", "Internet Favorites > Datos/",
                            "Datos > a [http://a/]", "Datos > Bucle/"}));
}

TEST(ShortcutFile, AddressReading) {
  struct Case {
    std::string bytes;
    std::string address;
    const char* why;
  };
  // Nine characters plus 2991 makes 3000, and the reader keeps the first 2047.
  const std::string long3000 = "http://x/" + std::string(2991, 'a');
  // Section and key names match without regard to case, and the value is trimmed. Only the
  // InternetShortcut section counts. Byte 0xE9, which is not valid UTF-8, is read as Windows-1252
  // and comes back as the two UTF-8 bytes C3 A9.
  const Case cases[] = {
      {.bytes = "[InternetShortcut]\r\nURL=http://a/\r\n", .address = "http://a/", .why = ""},
      {.bytes = "[internetshortcut]\nurl = http://b/ \n",
       .address = "http://b/",
       .why = "names without regard to case"},
      {.bytes = "[Otra]\nURL=http://no/\n[InternetShortcut]\nIconIndex=0\nURL=http://si/\n",
       .address = "http://si/",
       .why = "only the shortcut's section"},
      {.bytes = "[InternetShortcut]\nIconIndex=0\n", .address = "", .why = "no key: empty address"},
      {.bytes = "", .address = "", .why = "empty file"},
      {.bytes = "[InternetShortcut]\nURL=" + long3000 + "\n",
       .address = long3000.substr(0, 2047),
       .why = "cut at 2047 characters"},
      {.bytes = "[InternetShortcut]\nURL=http://caf\xe9/\n",
       .address = "http://caf\xc3\xa9/",
       .why = "not UTF-8: Windows-1252"},
      {.bytes = "[InternetShortcut]\nURL=http://caf\xc3\xa9/\n", .address = "http://caf\xc3\xa9/", .why = "UTF-8"},
      {.bytes = std::string("[InternetShortcut]\nURL=http://a/\0b\rc\x1b\x81"
                            "d\n",
                            40),
       .address = "http://a/bcd",
       .why = "a file from elsewhere: NUL, a lone carriage return and other controls dropped"},
      {.bytes = "[InternetShortcut]\nURL=javascript:alert(1)\n",
       .address = "javascript:alert(1)",
       .why = "read as it stands; only a click opens it"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteAll(dir / "s.url", c.bytes);
    EXPECT_EQ(ReadShortcutAddress(dir / "s.url"), c.address) << c.why;
  }
}

TEST(ShortcutFile, AHundredMegabyteFileReadsWithoutHoldingIt) {
  TempDir dir;
  const fs::path file = dir / "grande.url";
  // 100 MB of one line without an end (a sparse file), then the section and its key.
  int fd = ::open(file.c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(fd, 0);
  // ftruncate grows the empty file with 100 MiB of zero bytes without writing them. The reader
  // must still pass over one endless line to reach the section appended after it.
  ASSERT_EQ(::ftruncate(fd, 100 * 1024 * 1024), 0);
  ::close(fd);
  {
    // Opening in append mode puts the section after the zero bytes.
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out << "\n[InternetShortcut]\nURL=http://al-final/\n";
  }
  EXPECT_EQ(ReadShortcutAddress(file), "http://al-final/");
}

TEST(ShortcutFile, TypedNamesBecomeOneSafeName) {
  struct Case {
    std::string typed;
    std::optional<std::string> name;
  };
  // Slashes and backslashes become '-', and leading dots are dropped, so "../../etc/passwd" gives
  // "..-..-etc-passwd" and then "-..-etc-passwd". ".url" is upper-cased before the dot is dropped,
  // so ".url.url" gives ".URL.URL" and then "URL.URL". The limit is 200 bytes: 199 'a' plus the
  // two-byte é would make 201, so the é is dropped whole.
  const Case cases[] = {
      {"Diario", "Diario"},
      {"a/b\\c", "a-b-c"},
      {"..", std::nullopt},
      {".", std::nullopt},
      {".oculto", "oculto"},
      {"../../etc/passwd", "-..-etc-passwd"},
      {"linea\nnueva\r", "lineanueva"},
      {"a\x1d\xc2\x85\xc2\x9d"
       "b",
       "ab"},                // C0 and C1 control characters dropped
      {"a.urlb", "a.URLb"},  // the tree shows a name up to its first ".url"
      {".url.url", "URL.URL"},
      {"   ", std::nullopt},
      {"", std::nullopt},
      {"  Hola  ", "Hola"},
      {"\xe9t\xe9", "\xc3\xa9t\xc3\xa9"},
      {std::string(300, 'a'), std::string(200, 'a')},
      {std::string(199, 'a') + "\xc3\xa9", std::string(199, 'a')},  // no character cut in half
  };
  for (const Case& c : cases) EXPECT_EQ(SafeEntryName(c.typed), c.name) << c.typed;
}

// What "Agregar a Favoritos" writes is what the tree reads back; what a shortcut cannot hold is refused.
TEST(FavoritesOrganizer, AFavoriteWrittenReadsBackInTheTreeAsWritten) {
  struct Case {
    std::string name, address;
    // An empty shownAddress marks a case that AddShortcut must refuse.
    std::string shownName, shownAddress;  // empty address shown: refused
    const char* why;
  };
  // Nine characters plus kMaxShortcutAddress - 9 gives exactly kMaxShortcutAddress characters.
  const std::string longest = "http://x/" + std::string(kMaxShortcutAddress - 9, 'a');
  // The 2046 characters plus é are accepted though their byte count is one higher, because the
  // limit counts characters.
  const Case cases[] = {
      {"Diario", "  http://diario/ \t", "Diario", "http://diario/", "blanks trimmed before writing"},
      {"Citado", "\"http://citado/\"", "Citado", "\"http://citado/\"", "quotes kept"},
      {"Simple", "'http://simple/'", "Simple", "'http://simple/'", ""},
      {"Largo", longest, "Largo", longest, "the longest a shortcut holds"},
      {"Largo", longest + "b", "", "", "one character more: refused, not cut"},
      {"Largo", longest.substr(0, 2046) + "\xc3\xa9", "Largo", longest.substr(0, 2046) + "\xc3\xa9",
       "characters, not bytes"},
      {"a\x1d"
       "b\xc2\x85",
       "http://x/\xc2\x9d\ry\x1d", "ab", "http://x/y", "control characters dropped"},
      {"a.urlb", "http://a/", "a.URLb", "http://a/", "the name shows whole"},
      {"caf\xe9", "http://caf\xe9/", "caf\xc3\xa9", "http://caf\xc3\xa9/", "Windows-1252 bytes written as UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir dir;
    // An empty folder argument writes into the favorites folder itself.
    const Status s = FavoritesOrganizer(dir.path()).AddShortcut("", c.name, c.address);
    if (c.shownAddress.empty()) {
      ASSERT_FALSE(s.ok());
      EXPECT_EQ(s.failure().description, kAddressTooLongText);
      // A refused address leaves the folder with no entries at all.
      EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 0);
      continue;
    }
    ASSERT_TRUE(s.ok()) << s.failure().description;
    const FavoritesTree tree = BuildFavoritesTree(dir.path());
    ASSERT_EQ(tree.nodes.size(), 2u);
    EXPECT_EQ(tree.nodes[1].text, c.shownName);
    EXPECT_EQ(tree.nodes[1].tag, c.shownAddress);
  }
}

TEST(FavoritesOrganizer, ImportSkipsAnAddressTooLongAndShowsNamesWhole) {
  TempDir dir;
  const fs::path root = dir / "Favorites";
  fs::create_directories(root);
  // The first address is trimmed of spaces and its carriage return. The 2100-character address
  // exceeds the limit, so it is counted as skipped rather than failing the import.
  WriteAll(dir / "b.html",
           "<DL><DT><H3>Docs.urlviejo</H3><DL><DT><A HREF=\" http://a/\x0d \">a.urlb</A></DL>"
           "<DT><A HREF=\"http://largo/" +
               std::string(2100, 'a') + "\">Largo</A></DL>");
  auto report = FavoritesOrganizer(root).Import(dir / "b.html", "");
  ASSERT_TRUE(report.ok());
  EXPECT_EQ(report->imported, 1);
  EXPECT_EQ(report->skipped, 1);
  // ".url" inside both names is upper-cased, so the tree shows each name whole instead of cutting
  // it at ".url".
  EXPECT_EQ(Lines(BuildFavoritesTree(root)), (Lines_t{"Internet Favorites", "Internet Favorites > Docs.URLviejo/",
                                                      "Docs.URLviejo > a.URLb [http://a/]"}));
}

// Member order matters: journal is declared before views, which takes its address, and favorites
// comes last, after everything it refers to. Its lambdas read folder at each call, so a test can
// clear folder after construction. They also count each request to end the program in ended.
struct FavoritesFixture {
  TempDir dir;
  Journal journal;
  FakeViewSet views{&journal};
  BrowserState state;
  FakeMessageBox messages;
  FakeTreeView tree;
  FakeFavoritesDialogs dialogs;
  fs::path folder = dir.path();
  int ended = 0;
  Favorites favorites{tree, dialogs, views, state, messages, [this] { return folder; }, [this] { ++ended; }};
};

TEST(Favorites, AClickOnALeafOpensItsAddressInTheActiveTabAndNothingElseNavigates) {
  FavoritesFixture f;
  Shortcut(f.dir / "Diario.url", "http://diario/");
  Shortcut(f.dir / "Script.url", "javascript:alert(1)");
  Shortcut(f.dir / "Trabajo/Correo.url", "http://correo/");
  ASSERT_TRUE(f.state.tabs.Append().ok());
  ASSERT_TRUE(f.state.tabs.Append().ok());
  // With two tabs appended and index 2 active, a navigation should go to view2.
  ASSERT_TRUE(f.state.tabs.SetActive(2).ok());
  f.favorites.Fill();
  EXPECT_EQ(f.tree.fills, 1);
  EXPECT_TRUE(f.journal.lines.empty()) << "nothing opens while the tree fills";
  const auto& nodes = f.tree.tree.nodes;
  // Returns -1 when no node has that text.
  auto index = [&](const std::string& text) {
    for (std::size_t i = 0; i < nodes.size(); ++i)
      if (nodes[i].text == text) return static_cast<int>(i);
    return -1;
  };
  f.favorites.OnNodeClick(index("Trabajo"));
  f.favorites.OnNodeClick(0);
  EXPECT_TRUE(f.journal.lines.empty()) << "the root and folders navigate nowhere";
  f.favorites.OnNodeClick(index("Diario"));
  EXPECT_EQ(f.journal.lines, Lines_t{"view2 navigate http://diario/"});
  f.favorites.OnNodeClick(index("Script"));
  // A script address is handed to the view exactly as stored.
  EXPECT_EQ(f.views[2].url, "javascript:alert(1)");
  // An index past the last node must simply return. Only the navigation from leaf clicks above is
  // expected.
  f.favorites.OnNodeClick(99);  // no such node
}

TEST(Favorites, NoFolderShowsTheFatalMessageAndEndsTheProgram) {
  FavoritesFixture f;
  // An empty path stands for a favorites folder that could not be located.
  f.folder.clear();
  f.favorites.Fill();
  ASSERT_EQ(f.messages.shown.size(), 1u);
  EXPECT_EQ(f.messages.shown[0].text,
            " Could not locate favorites folder! This program requires a favorites folder it can create in your "
            "home folder. Program will shutdown now!");
  EXPECT_EQ(f.messages.shown[0].icon, MessageBox::Icon::Critical);
  EXPECT_EQ(f.messages.shown[0].title, "ZidAdur Error");
  EXPECT_EQ(f.ended, 1);
}

TEST(Favorites, TheFolderIsCreatedWhenMissingAndNotWhenItCannotBe) {
  TempDir dir;
  // A missing kestrun/Favorites folder under the given home is created and returned.
  EXPECT_EQ(LocateFavoritesFolder(dir.path()), dir / "kestrun/Favorites");
  EXPECT_TRUE(fs::is_directory(dir / "kestrun/Favorites"));
  WriteAll(dir / "archivo", "x");
  // When a file blocks the path, creation fails and the empty path signals it.
  EXPECT_EQ(LocateFavoritesFolder(dir / "archivo"), fs::path()) << "a file where the folder should go";
  EXPECT_EQ(LocateFavoritesFolder(fs::path()), fs::path());
}

TEST(Favorites, AddingWritesOneShortcutInTheChosenFolderAndShowsItInTheTree) {
  FavoritesFixture f;
  fs::create_directories(f.dir / "Trabajo");
  f.views[0].url = "http://pagina/";
  // The slash and "../" in the title must not reach the file system as path parts.
  f.views[0].title = "Página/de ../prueba";
  f.favorites.Fill();
  f.dialogs.answer = NewFavorite{.name = "Página/de ../prueba", .folder = "Trabajo", .address = "http://pagina/"};
  f.favorites.AddFavorite();
  EXPECT_EQ(f.dialogs.asked, (std::pair<std::string, std::string>{"Página/de ../prueba", "http://pagina/"}));
  // The dialog is offered the favorites folder itself as "" and then its subfolder.
  EXPECT_EQ(f.dialogs.offered, (Lines_t{"", "Trabajo"}));
  // "/" becomes "-" and the dots stay, so "Página/de ../prueba" becomes "Página-de ..-prueba".
  EXPECT_EQ(ReadAll(f.dir / "Trabajo/Página-de ..-prueba.url"), "[InternetShortcut]\r\nURL=http://pagina/\r\n");
  EXPECT_EQ(f.tree.fills, 2) << "the tree is filled again";
  EXPECT_EQ(Lines(f.tree.tree), (Lines_t{"Internet Favorites", "Internet Favorites > Trabajo/",
                                         "Trabajo > Página-de ..-prueba [http://pagina/]"}));
  EXPECT_TRUE(f.messages.shown.empty());

  // The same name again: the file stays as it was and the person is told.
  f.dialogs.answer->address = "http://otra/";
  f.favorites.AddFavorite();
  EXPECT_EQ(ReadAll(f.dir / "Trabajo/Página-de ..-prueba.url"), "[InternetShortcut]\r\nURL=http://pagina/\r\n");
  ASSERT_EQ(f.messages.shown.size(), 1u);
  // A folder that is not one of the favorites folder's.
  f.dialogs.answer = NewFavorite{.name = "x", .folder = "../fuera", .address = "http://x/"};
  f.favorites.AddFavorite();
  EXPECT_FALSE(fs::exists(f.dir.path().parent_path() / "fuera/x.url"));
  EXPECT_EQ(f.messages.shown.size(), 2u);
  // Cancelled: nothing written.
  f.dialogs.answer.reset();
  f.favorites.AddFavorite();
  // Two entries remain in the whole tree: Trabajo and its one shortcut.
  EXPECT_EQ(std::distance(fs::recursive_directory_iterator(f.dir.path()), {}), 2);
}

TEST(Favorites, OrganizingChangesTheFolderThenFillsTheTreeAgain) {
  FavoritesFixture f;
  Shortcut(f.dir / "Diario.url", "http://diario/");
  Shortcut(f.dir / "Viejo.url", "http://viejo/");
  Shortcut(f.dir / "Borrar/x.url", "http://x/");
  f.favorites.Fill();
  // Runs while the organize dialog is open. Rename takes a bare name and the result keeps ".url",
  // which is why "Nuevo.url" is moved next.
  f.dialogs.whileOrganizing = [](FavoritesOrganizing& o) {
    EXPECT_TRUE(o.NewFolder("", "Trabajo").ok());
    EXPECT_TRUE(o.Rename("Viejo.url", "Nuevo").ok());
    EXPECT_TRUE(o.MoveTo("Nuevo.url", "Trabajo").ok());
    EXPECT_TRUE(o.Remove("Borrar").ok());
  };
  f.favorites.OrganizeFavorites();
  EXPECT_EQ(f.dialogs.organized, 1);
  // The tree is filled once more after the dialog closes, and the moved shortcut keeps its
  // address.
  EXPECT_EQ(f.tree.fills, 2);
  EXPECT_EQ(Lines(f.tree.tree), (Lines_t{"Internet Favorites", "Internet Favorites > Diario [http://diario/]",
                                         "Internet Favorites > Trabajo/", "Trabajo > Nuevo [http://viejo/]"}));
}

TEST(FavoritesOrganizer, NothingLeavesTheFavoritesFolderOrOverwritesAnEntry) {
  TempDir outer;
  const fs::path root = outer / "Favorites";
  Shortcut(root / "A/a.url", "http://a/");
  Shortcut(root / "b.url", "http://b/");
  Shortcut(outer / "fuera.url", "http://fuera/");
  // Enlace links to the folder above Favorites, the only way a path could reach outside it.
  fs::create_directory_symlink(outer.path(), root / "Enlace");
  FavoritesOrganizer o(root);
  struct Case {
    const char* what;
    std::function<Status()> op;
  };
  const Case refused[] = {
      {"a folder above", [&] { return o.NewFolder("..", "x"); }},
      {"a path through ..", [&] { return o.AddShortcut("A/..", "x", "http://x/"); }},
      {"an absolute path", [&] { return o.MoveTo("b.url", "/tmp"); }},
      {"through a link out of the folder", [&] { return o.AddShortcut("Enlace", "x", "http://x/"); }},
      {"removing what a link shows", [&] { return o.Remove("Enlace/fuera.url"); }},
      {"renaming onto an existing entry",
       [&] {
         // Made inside the lambda, c.url exists only when this case runs. The cases run in array
         // order.
         Shortcut(root / "c.url", "http://c/");
         return o.Rename("b.url", "c");
       }},
      {"moving onto an existing entry",
       [&] {
         Shortcut(root / "A/b.url", "http://otra/");
         return o.MoveTo("b.url", "A");
       }},
      {"a folder into itself", [&] { return o.MoveTo("A", "A"); }},
      {"the favorites folder itself", [&] { return o.Remove(""); }},
      {"a name of dots", [&] { return o.NewFolder("", ".."); }},
  };
  // Every case must fail and leave the files as they were.
  for (const Case& c : refused) EXPECT_FALSE(c.op().ok()) << c.what;
  EXPECT_EQ(ReadAll(root / "b.url"), "[InternetShortcut]\r\nURL=http://b/\r\n");
  EXPECT_TRUE(fs::exists(outer / "fuera.url"));
  EXPECT_FALSE(fs::exists(outer / "x.url"));
  EXPECT_FALSE(fs::exists(outer / "x"));
  // Removing the link removes the link alone.
  EXPECT_TRUE(o.Remove("Enlace").ok());
  EXPECT_TRUE(fs::exists(outer / "fuera.url"));
}

TEST(FavoritesOrganizer, ImportsAnExportedBookmarksFileWithItsFolders) {
  TempDir dir;
  const fs::path root = dir / "Favorites";
  Shortcut(root / "Noticias.url", "http://ya-estaba/");
  WriteAll(dir / "bookmarks.html", R"html(<!DOCTYPE NETSCAPE-Bookmark-file-1>
<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=UTF-8">
<TITLE>Bookmarks</TITLE>
<H1>Bookmarks</H1>
<DL><p>
    <DT><H3 ADD_DATE="1">Barra</H3>
    <DL><p>
        <DT><A HREF="http://noticias/" ADD_DATE="1">Noticias</A>
        <DT><A HREF="http://noticias2/">Noticias</A>
        <DT><H3>Sub &amp; m&#225;s</H3>
        <DL><p>
            <DT><A HREF="http://profundo/?a=1&amp;b=2">../../fuera</A>
        </DL><p>
    </DL><p>
    <DT><A HREF="http://raiz/">Noticias</A>
    <DT><A HREF="">vacío</A>
    <DT><A HREF="http://sin-nombre/"></A>
    <DT><A HREF="javascript:void(0)">.oculto</A>
</DL><p>
)html");
  FavoritesOrganizer o(root);
  auto report = o.Import(dir / "bookmarks.html", "");
  ASSERT_TRUE(report.ok());
  // Six links have a usable address. The one with an empty HREF is skipped, and the two H3
  // headings count as the folders.
  EXPECT_EQ(report->imported, 6);
  EXPECT_EQ(report->folders, 2);
  EXPECT_EQ(report->skipped, 1);
  EXPECT_EQ(ReadShortcutAddress(root / "Barra/Noticias.url"), "http://noticias/");
  EXPECT_EQ(ReadShortcutAddress(root / "Barra/Noticias (2).url"), "http://noticias2/");
  // Entities are decoded in names and addresses. "../../fuera" becomes "-..-fuera", as
  // SafeEntryName does.
  EXPECT_EQ(ReadShortcutAddress(root / "Barra/Sub & más/-..-fuera.url"), "http://profundo/?a=1&b=2");
  EXPECT_EQ(ReadShortcutAddress(root / "Noticias.url"), "http://ya-estaba/") << "nothing overwritten";
  EXPECT_EQ(ReadShortcutAddress(root / "Noticias (2).url"), "http://raiz/");
  EXPECT_EQ(ReadShortcutAddress(root / "http:--sin-nombre-.url"), "http://sin-nombre/");
  EXPECT_EQ(ReadShortcutAddress(root / "oculto.url"), "javascript:void(0)");
  EXPECT_FALSE(fs::exists(dir / "fuera.url"));
  // Importing again numbers the folder instead of mixing into it.
  ASSERT_TRUE(o.Import(dir / "bookmarks.html", "").ok());
  // The existing Barra makes the second import create "Barra (2)".
  EXPECT_TRUE(fs::is_directory(root / "Barra (2)"));
  EXPECT_FALSE(o.Import(dir / "no-existe.html", "").ok());
}

}  // namespace
}  // namespace kst
