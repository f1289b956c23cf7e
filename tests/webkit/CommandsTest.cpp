// ExecWB and QueryStatusWB: editing commands, saving, printing, preview and page setup.
#include <gtest/gtest.h>
#include <gtk/gtkunixprint.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "support/PageHost.h"

namespace kst::test {
namespace {

using namespace olecmd;

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// g_dir_make_tmp creates a new folder under the system temporary folder from the template and
// returns an allocated name, which is copied before being freed.
std::string TempDir() {
  char* dir = g_dir_make_tmp("kestrun-pruebas-XXXXXX", nullptr);
  std::string out = dir;
  g_free(dir);
  return out;
}

// Answers the first dialog of the given type that opens, as a person would, from the main loop.
struct DialogAnswer {
  // GType of the dialog to wait for, checked with G_TYPE_CHECK_INSTANCE_TYPE, so subclasses match
  // too.
  GType type;
  std::function<void(GtkDialog*)> act;
  // Set just before act runs, so a test can tell that the dialog really appeared.
  bool answered = false;
};

// Polls every 50 ms from the main loop, so the dialog is found while the command that opened it is
// still running. The answer object must outlive the poll, which holds its address until a visible
// toplevel of the type shows up.
void AnswerDialog(DialogAnswer& answer) {
  g_timeout_add(
      50,
      [](gpointer data) -> gboolean {
        auto* a = static_cast<DialogAnswer*>(data);
        GList* all = gtk_window_list_toplevels();
        GtkDialog* found = nullptr;
        // When several windows match, the last visible one in the list is taken.
        for (GList* l = all; l; l = l->next)
          if (G_TYPE_CHECK_INSTANCE_TYPE(l->data, a->type) && gtk_widget_get_visible(GTK_WIDGET(l->data)))
            found = GTK_DIALOG(l->data);
        g_list_free(all);
        // There is no limit: the poll keeps running until such a dialog is shown.
        if (!found) return G_SOURCE_CONTINUE;
        a->answered = true;
        a->act(found);
        // Removing the source makes each answer act once.
        return G_SOURCE_REMOVE;
      },
      &answer);
}

TEST(Commands, EditingCommandsWorkOnTheFocusedField) {
  PageHost host(2);
  ASSERT_TRUE(host.Load(0, host.site.Url("editing.html")));
  // View 1 has loaded nothing, so copy is reported as supported but not enabled, and running it
  // fails.
  EXPECT_EQ(host[1].QueryStatusWB(kCopy).value(), kSupported);  // no page: nothing to copy
  EXPECT_FALSE(host[1].ExecWB(kCopy, kDoDefault).ok());

  host.Js(0, "document.getElementById('origen').focus(); 1");
  // Select all acts on the focused input, which is what enables copy.
  ASSERT_TRUE(host[0].ExecWB(kSelectAll, kDoDefault).ok());
  EXPECT_EQ(host[0].QueryStatusWB(kCopy).value(), kSupported | kEnabled);
  ASSERT_TRUE(host[0].ExecWB(kCut, kDoDefault).ok());
  // Cut empties the field only after a round trip to the page, hence the wait.
  ASSERT_TRUE(PageHost::WaitFor([&] { return host.Js(0, "document.getElementById('origen').value") == ""; }));

  host.Js(0, "document.getElementById('destino').focus(); 1");
  // Paste is enabled only once focus has moved and the clipboard holds the cut text, so its status
  // is polled.
  ASSERT_TRUE(PageHost::WaitFor([&] { return host[0].QueryStatusWB(kPaste).value() == (kSupported | kEnabled); }));
  ASSERT_TRUE(host[0].ExecWB(kPaste, kDoDefault).ok());
  ASSERT_TRUE(
      PageHost::WaitFor([&] { return host.Js(0, "document.getElementById('destino').value") == "hola mundo"; }, 5000));
}

TEST(Commands, PrintingIsAvailableWhenTheViewHoldsAPage) {
  PageHost host(2);
  ASSERT_TRUE(host.Load(0, host.site.Url("plain.html")));
  for (int command : {kPrint, kPrintPreview, kSaveAs}) {
    EXPECT_EQ(host[0].QueryStatusWB(command).value(), kSupported | kEnabled) << command;
    EXPECT_EQ(host[1].QueryStatusWB(command).value(), kSupported) << command;
    EXPECT_FALSE(host[1].ExecWB(command, kDoDefault).ok()) << command;
  }
  // Page setup needs no page and is enabled even on the empty view. An unknown command number such
  // as 999 reports no flags and fails.
  EXPECT_EQ(host[1].QueryStatusWB(kPageSetup).value(), kSupported | kEnabled);
  EXPECT_EQ(host[0].QueryStatusWB(999).value(), 0);
  EXPECT_FALSE(host[0].ExecWB(999, kDoDefault).ok());
}

TEST(Commands, SaveAsWritesAWebArchiveOrTheHtmlByTheChosenName) {
  const std::pair<const char*, const char*> cases[] = {{"pagina.mht", "Content-Type: multipart/related"},
                                                       {"pagina.html", "<title>Página simple</title>"}};
  for (const auto& c : cases) {
    // Plain names, not a structured binding: clang 14 cannot capture one in the lambda below.
    const char* name = c.first;
    const char* marker = c.second;
    SCOPED_TRACE(name);
    PageHost host(1);
    ASSERT_TRUE(host.Load(0, host.site.Url("plain.html")));
    std::string dir = TempDir();
    std::string title;
    DialogAnswer answer{GTK_TYPE_FILE_CHOOSER_DIALOG, [&](GtkDialog* d) {
                          title = gtk_window_get_title(GTK_WINDOW(d));
                          // Folder and name are set from the poll callback, while the dialog is
                          // already running inside ExecWB.
                          gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(d), dir.c_str());
                          gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(d), name);
                          // The chooser reads the folder before it accepts a name in it.
                          g_timeout_add(
                              300,
                              [](gpointer dialog) -> gboolean {
                                gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
                                return G_SOURCE_REMOVE;
                              },
                              d);
                        }};
    AnswerDialog(answer);
    // The file is read straight afterwards, so this relies on ExecWB returning only once the save
    // is written.
    ASSERT_TRUE(host[0].ExecWB(kSaveAs, kPromptUser).ok());
    EXPECT_TRUE(answer.answered);
    EXPECT_EQ(title, "Guardar como");
    // Only the chosen extension differs: .mht must give a multipart MIME archive, and .html the
    // page's own markup.
    std::string saved = ReadFile(dir + "/" + name);
    EXPECT_NE(saved.find(marker), std::string::npos) << saved.substr(0, 300);
  }
}

TEST(Commands, PrintShowsThePrintDialog) {
  PageHost host(1);
  ASSERT_TRUE(host.Load(0, host.site.Url("plain.html")));
  // Cancelling still leaves ExecWB successful; the test asks only that the dialog came up.
  DialogAnswer answer{GTK_TYPE_PRINT_UNIX_DIALOG, [](GtkDialog* d) { gtk_dialog_response(d, GTK_RESPONSE_CANCEL); }};
  AnswerDialog(answer);
  ASSERT_TRUE(host[0].ExecWB(kPrint, kPromptUser).ok());
  EXPECT_TRUE(answer.answered);
}

// Width and height of the first page of a PDF file, from its MediaBox.
std::pair<double, double> PageSize(const std::string& pdf) {
  // Uses the first /MediaBox and reads the four numbers after its bracket; with no MediaBox the
  // size is 0 by 0. For example, [0 0 595 842] gives 595 wide and 842 high.
  auto at = pdf.find("/MediaBox");
  if (at == std::string::npos) return {0, 0};
  std::istringstream in(pdf.substr(pdf.find('[', at) + 1));
  double x0, y0, x1, y1;
  in >> x0 >> y0 >> x1 >> y1;
  return {x1 - x0, y1 - y0};
}

TEST(Commands, PageSetupChosenIsUsedByThePreviewPrintedToPdf) {
  std::vector<std::string> opened;
  WebKitOptions options;
  // The hook receives the preview PDF's URI instead of opening a viewer, so the test can read the
  // file.
  options.openPreview = [&](const std::string& uri) { opened.push_back(uri); };
  PageHost host(1, options);
  ASSERT_TRUE(host.Load(0, host.site.Url("plain.html")));

  auto preview = [&] {
    opened.clear();
    EXPECT_TRUE(host[0].ExecWB(kPrintPreview, kPromptUser).ok());
    EXPECT_TRUE(PageHost::WaitFor([&] { return !opened.empty(); }, 30000));
    // The file URI is turned back into a local file name before reading.
    gchar* path = g_filename_from_uri(opened.at(0).c_str(), nullptr, nullptr);
    std::string pdf = ReadFile(path);
    g_free(path);
    EXPECT_TRUE(pdf.starts_with("%PDF"));
    return PageSize(pdf);
  };
  auto [w, h] = preview();
  EXPECT_LT(w, h);  // portrait by default

  // The dialog is given a landscape setup and confirmed, so the next preview must come out wider
  // than it is high.
  DialogAnswer answer{GTK_TYPE_PAGE_SETUP_UNIX_DIALOG, [](GtkDialog* d) {
                        GtkPageSetup* setup = gtk_page_setup_new();
                        gtk_page_setup_set_orientation(setup, GTK_PAGE_ORIENTATION_LANDSCAPE);
                        gtk_page_setup_unix_dialog_set_page_setup(GTK_PAGE_SETUP_UNIX_DIALOG(d), setup);
                        g_object_unref(setup);
                        gtk_dialog_response(d, GTK_RESPONSE_OK);
                      }};
  AnswerDialog(answer);
  ASSERT_TRUE(host[0].ExecWB(kPageSetup, kPromptUser).ok());
  ASSERT_TRUE(answer.answered);
  auto [lw, lh] = preview();
  EXPECT_GT(lw, lh);
}

TEST(Commands, PreviewFilesLastAsLongAsTheViews) {
  std::vector<std::string> opened;
  WebKitOptions options;
  options.openPreview = [&](const std::string& uri) { opened.push_back(uri); };
  std::string path;
  {
    PageHost host(1, options);
    ASSERT_TRUE(host.Load(0, host.site.Url("plain.html")));
    ASSERT_TRUE(host[0].ExecWB(kPrintPreview, kPromptUser).ok());
    ASSERT_TRUE(PageHost::WaitFor([&] { return !opened.empty(); }, 30000));
    gchar* file = g_filename_from_uri(opened.at(0).c_str(), nullptr, nullptr);
    path = file;
    g_free(file);
    EXPECT_TRUE(g_file_test(path.c_str(), G_FILE_TEST_EXISTS)) << "the viewer reads it while the program runs";
  }
  EXPECT_FALSE(g_file_test(path.c_str(), G_FILE_TEST_EXISTS)) << "removed when the program ends";
}

}  // namespace
}  // namespace kst::test
