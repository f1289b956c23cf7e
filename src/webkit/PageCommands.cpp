/*
 * Carries out numbered page commands for a view and reports whether each is supported and enabled.
 * The commands are the editing commands, page setup, save as, print and print preview. Engine
 * calls that answer asynchronously are waited on through EngineCall, which runs a nested main loop
 * with a timeout. Page setup and print settings live in EngineShared, so each print starts from
 * the last accepted choices. Preview PDFs are recorded in EngineShared, and its destructor removes
 * them.
 */
#include "webkit/PageCommands.h"

#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "contracts/WebView.h"
#include "core/LowerCase.h"
#include "webkit/EngineCall.h"
#include "webkit/EngineShared.h"
#include "glib/GlibPtr.h"

namespace kst {

namespace {

constexpr const char* kSource = "WebView";
// Saving, in either format, waits at most one minute.
constexpr int kSaveTimeoutMs = 60000;

Failure NoDocument() {
  return MakeFailure(err::kAutomation, "La vista no contiene ningún documento para esta orden", kSource);
}

// Returns the lowercased suffix from the last dot, but only when that dot comes after the last
// slash. "/tmp/Page.HTML" gives ".html". "/tmp/a.b/page" gives "", because the dot belongs to a
// folder.
std::string Extension(const std::string& path) {
  auto slash = path.find_last_of('/');
  auto dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return LowerAscii(path.substr(dot));
}

// Slashes, backslashes and line or tab characters in the title become spaces, so "a/b" becomes "a
// b". A title that is empty or made only of spaces and dots becomes "pagina".
std::string SuggestedName(WebKitWebView* view) {
  std::string name = gl::Str(webkit_web_view_get_title(view));
  for (char& c : name)
    if (c == '/' || c == '\\' || c == '\n' || c == '\r' || c == '\t') c = ' ';
  if (name.find_first_not_of(" .") == std::string::npos) name = "pagina";
  return name;
}

Status SaveMhtml(WebKitWebView* view, const std::string& path) {
  gl::Object<GFile> file(g_file_new_for_path(path.c_str()));
  gl::EngineCall call;
  call.Begin([&](GCancellable* cancellable, GAsyncReadyCallback done, gpointer data) {
    webkit_web_view_save_to_file(view, file.get(), WEBKIT_SAVE_MODE_MHTML, cancellable, done, data);
  });
  // On timeout, Wait has already cancelled the save, and a late answer is dropped by EngineCall.
  if (!call.Wait(kSaveTimeoutMs)) return MakeFailure(err::kTimeout, "La página no se ha guardado a tiempo", kSource);
  GError* raw = nullptr;
  // The finish function is given the view that EngineCall took from the result, together with the
  // stored result.
  const bool saved = webkit_web_view_save_to_file_finish(call.Source<WebKitWebView>().get(), call.Result(), &raw);
  gl::Error error(raw);
  if (!saved || error)
    return MakeFailure(err::kPathAccess,
                       "No se ha podido guardar la página: " + gl::Str(error ? error->message : nullptr), kSource);
  return {};
}

// The page as the server sent it, the way "HTML only" always saved it.
Status SaveHtml(WebKitWebView* view, const std::string& path) {
  // A view with no main resource has no document to save.
  WebKitWebResource* resource = webkit_web_view_get_main_resource(view);
  if (!resource) return NoDocument();
  gl::EngineCall call;
  call.Begin([&](GCancellable* cancellable, GAsyncReadyCallback done, gpointer data) {
    webkit_web_resource_get_data(resource, cancellable, done, data);
  });
  if (!call.Wait(kSaveTimeoutMs)) return MakeFailure(err::kTimeout, "La página no se ha guardado a tiempo", kSource);
  GError* raw = nullptr;
  gsize length = 0;
  // The data comes with a separate length and is written with that length, so it need not end in a
  // NUL.
  gl::Chars bytes(reinterpret_cast<char*>(
      webkit_web_resource_get_data_finish(call.Source<WebKitWebResource>().get(), call.Result(), &length, &raw)));
  gl::Error error(raw);
  if (!bytes)
    return MakeFailure(err::kPathAccess, "No se ha podido leer la página: " + gl::Str(error ? error->message : nullptr),
                       kSource);
  if (!g_file_set_contents(path.c_str(), bytes.get(), static_cast<gssize>(length), &raw)) {
    gl::Error failed(raw);
    return MakeFailure(err::kPathAccess, std::string("No se ha podido guardar la página: ") + failed->message, kSource);
  }
  return {};
}

Status SaveAs(const PageCommandTarget& t) {
  GtkWidget* dialog = gtk_file_chooser_dialog_new("Guardar como", t.parent, GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancelar",
                                                  GTK_RESPONSE_CANCEL, "_Guardar", GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  // The dialog asks before overwriting an existing file.
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  GtkFileFilter* archive = gtk_file_filter_new();
  gtk_file_filter_set_name(archive, "Archivo web, un solo archivo (*.mht)");
  gtk_file_filter_add_pattern(archive, "*.mht");
  gtk_file_filter_add_pattern(archive, "*.mhtml");
  gtk_file_chooser_add_filter(chooser, archive);
  GtkFileFilter* html = gtk_file_filter_new();
  gtk_file_filter_set_name(html, "Página web, sólo HTML (*.htm;*.html)");
  gtk_file_filter_add_pattern(html, "*.htm");
  gtk_file_filter_add_pattern(html, "*.html");
  gtk_file_chooser_add_filter(chooser, html);
  gtk_file_chooser_set_current_name(chooser, (SuggestedName(t.view) + ".mht").c_str());

  int response = gtk_dialog_run(GTK_DIALOG(dialog));
  // The filter is read before the dialog is destroyed, because it decides the format when the name
  // has no extension.
  gl::Chars chosen(response == GTK_RESPONSE_ACCEPT ? gtk_file_chooser_get_filename(chooser) : nullptr);
  bool htmlFilter = gtk_file_chooser_get_filter(chooser) == html;
  gtk_widget_destroy(dialog);
  if (!chosen) return {};  // the person changed their mind

  std::string path = chosen.get();
  std::string ext = Extension(path);
  // With no extension, the chosen filter picks one: "informe" under the HTML filter becomes
  // "informe.html". With an extension, the extension alone decides. ".htm" and ".html" save HTML,
  // and anything else, ".txt" included, saves MHTML.
  if (ext.empty()) {
    ext = htmlFilter ? ".html" : ".mht";
    path += ext;
  }
  return ext == ".html" || ext == ".htm" ? SaveHtml(t.view, path) : SaveMhtml(t.view, path);
}

// Created on first use and kept in EngineShared for later prints.
GtkPrintSettings* KeptPrintSettings(EngineShared& shared) {
  if (!shared.printSettings) shared.printSettings.reset(gtk_print_settings_new());
  return shared.printSettings.get();
}

// Keeps the operation alive until the engine has finished with it.
void HoldUntilFinished(WebKitPrintOperation* op) {
  // The extra reference outlives the local `op` in Print and is released by the "finished"
  // handler.
  g_object_ref(op);
  g_signal_connect(op, "finished", G_CALLBACK(+[](WebKitPrintOperation* o, gpointer) { g_object_unref(o); }), nullptr);
}

Status Print(const PageCommandTarget& t) {
  gl::Object<WebKitPrintOperation> op(webkit_print_operation_new(t.view));
  if (t.shared->pageSetup) webkit_print_operation_set_page_setup(op.get(), t.shared->pageSetup.get());
  webkit_print_operation_set_print_settings(op.get(), KeptPrintSettings(*t.shared));
  // Cancelling the dialog leaves the kept settings and page setup unchanged.
  if (webkit_print_operation_run_dialog(op.get(), t.parent) == WEBKIT_PRINT_OPERATION_RESPONSE_PRINT) {
    // The printer and options chosen are the starting point of the next print.
    t.shared->printSettings.reset(
        GTK_PRINT_SETTINGS(g_object_ref(webkit_print_operation_get_print_settings(op.get()))));
    t.shared->pageSetup.reset(GTK_PAGE_SETUP(g_object_ref(webkit_print_operation_get_page_setup(op.get()))));
    HoldUntilFinished(op.get());
  }
  return {};
}

// One preview's data for the print signals. It is deleted by the destroy notify of the "finished"
// connection.
struct PreviewJob {
  std::string uri;
  std::function<void(const std::string&)> open;
  std::function<void(const std::string&)> log;
  bool failed = false;
};

constexpr const char* kOriginPreview = " Origen (Mnupreliminar_Click): ";

void OpenWithDesktop(const std::string& uri, const std::function<void(const std::string&)>& log) {
  GError* raw = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &raw)) {
    gl::Error error(raw);
    log(ErrorLine(
        MakeFailure(err::kFileNotFound,
                    "No se puede abrir la vista previa " + uri + ": " + gl::Str(error ? error->message : nullptr),
                    kSource),
        kOriginPreview));
  }
}

// The page printed to a PDF file, then shown by the desktop's viewer.
Status PrintPreview(const PageCommandTarget& t) {
  char* rawPath = nullptr;
  GError* raw = nullptr;
  // A new file in the temporary folder, named from the template. Only its path is used, so the
  // descriptor is closed right away.
  int fd = g_file_open_tmp("kestrun-vista-previa-XXXXXX.pdf", &rawPath, &raw);
  gl::Error error(raw);
  gl::Chars path(rawPath);
  if (fd < 0)
    return MakeFailure(err::kPathAccess,
                       std::string("No se puede crear el archivo de la vista previa: ") + (error ? error->message : ""),
                       kSource);
  close(fd);
  // The file is recorded before printing, so it is removed when EngineShared goes even if the
  // print fails.
  t.shared->previewFiles.emplace_back(path.get());
  gl::Chars uri(g_filename_to_uri(path.get(), nullptr, nullptr));

  // The print works on a copy, so the file printer and output file never become the kept settings
  // for the next Print.
  gl::Object<GtkPrintSettings> settings(gtk_print_settings_copy(KeptPrintSettings(*t.shared)));
  // The file printer is named in the toolkit's own language.
  gtk_print_settings_set_printer(settings.get(), g_dgettext("gtk30", "Print to File"));
  gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI, uri.get());

  // This is a plain reference, not an Object. The "finished" handler releases it.
  WebKitPrintOperation* op = webkit_print_operation_new(t.view);
  webkit_print_operation_set_print_settings(op, settings.get());
  if (t.shared->pageSetup) webkit_print_operation_set_page_setup(op, t.shared->pageSetup.get());
  // A copy: the job may finish after the views are gone.
  auto log = [logError = t.shared->options.logError](const std::string& line) {
    if (logError)
      logError(line);
    else
      std::fprintf(stderr, "kestrun: %s\n", line.c_str());
  };
  auto* job = new PreviewJob{uri.get(), t.shared->options.openPreview, log, false};
  // When the program gave no opener, the desktop's default viewer opens the preview.
  if (!job->open) job->open = [log](const std::string& u) { OpenWithDesktop(u, log); };
  g_signal_connect(
      op, "failed", G_CALLBACK(+[](WebKitPrintOperation*, GError* e, gpointer data) {
        auto* j = static_cast<PreviewJob*>(data);
        j->failed = true;
        j->log(ErrorLine(
            MakeFailure(err::kAutomation, "La vista previa ha fallado: " + gl::Str(e ? e->message : nullptr), kSource),
            kOriginPreview));
      }),
      job);
  g_signal_connect_data(
      op, "finished", G_CALLBACK(+[](WebKitPrintOperation* o, gpointer data) {
        auto* j = static_cast<PreviewJob*>(data);
        if (!j->failed) j->open(j->uri);
        g_object_unref(o);
      }),
      job, [](gpointer data, GClosure*) { delete static_cast<PreviewJob*>(data); }, GConnectFlags(0));
  webkit_print_operation_print(op);
  return {};
}

Status PageSetup(const PageCommandTarget& t) {
  // The dialog starts from the kept page setup and settings. A setup it returns replaces the kept
  // one.
  GtkPageSetup* chosen =
      gtk_print_run_page_setup_dialog(t.parent, t.shared->pageSetup.get(), KeptPrintSettings(*t.shared));
  if (chosen) t.shared->pageSetup.reset(chosen);
  return {};
}

// Maps the editing command numbers to engine commands. Any other number gives nullptr.
const char* EditingCommand(std::int32_t command) {
  switch (command) {
    case olecmd::kCut:
      return WEBKIT_EDITING_COMMAND_CUT;
    case olecmd::kCopy:
      return WEBKIT_EDITING_COMMAND_COPY;
    case olecmd::kPaste:
      return WEBKIT_EDITING_COMMAND_PASTE;
    case olecmd::kSelectAll:
      return WEBKIT_EDITING_COMMAND_SELECT_ALL;
    default:
      return nullptr;
  }
}

}  // namespace

Status RunPageCommand(const PageCommandTarget& t, std::int32_t command, std::int32_t /*option*/) {
  // Editing commands only need a view. They do not look at holdsDocument.
  if (const char* editing = EditingCommand(command)) {
    if (!t.view) return NoDocument();
    webkit_web_view_execute_editing_command(t.view, editing);
    return {};
  }
  switch (command) {
    case olecmd::kPageSetup:
      return PageSetup(t);
    case olecmd::kSaveAs:
    case olecmd::kPrint:
    case olecmd::kPrintPreview:
      // Save as, print and preview need a view that holds a document.
      if (!t.view || !t.holdsDocument) return NoDocument();
      if (command == olecmd::kSaveAs) return SaveAs(t);
      return command == olecmd::kPrint ? Print(t) : PrintPreview(t);
    default:
      // Any other command number is an invalid call. The option argument is never read.
      return MakeFailure(err::kInvalidCall, "La vista no admite la orden " + std::to_string(command), kSource);
  }
}

Result<std::int32_t> QueryPageCommand(const PageCommandTarget& t, std::int32_t command) {
  using namespace olecmd;
  if (const char* editing = EditingCommand(command)) {
    // With no view, an editing command is reported as supported but not enabled.
    if (!t.view) return kSupported;
    gl::EngineCall call;
    call.Begin([&](GCancellable* cancellable, GAsyncReadyCallback done, gpointer data) {
      webkit_web_view_can_execute_editing_command(t.view, editing, cancellable, done, data);
    });
    // This waits as long as a script call would. On timeout it reports a failure, not "disabled".
    if (!call.Wait(t.shared->options.scriptTimeoutMs))
      return MakeFailure(err::kTimeout, "La página no ha respondido a tiempo", kSource);
    GError* raw = nullptr;
    const bool can =
        webkit_web_view_can_execute_editing_command_finish(call.Source<WebKitWebView>().get(), call.Result(), &raw);
    gl::Error error(raw);
    // An error from the engine counts as not enabled.
    return kSupported | (can && !error ? kEnabled : 0);
  }
  switch (command) {
    case kPageSetup:
      return kSupported | kEnabled;
    case kSaveAs:
    case kPrint:
    case kPrintPreview:
      return kSupported | (t.view && t.holdsDocument ? kEnabled : 0);
    default:
      // Unknown commands report 0: neither supported nor enabled.
      return 0;
  }
}

}  // namespace kst
