#include "app/MainWindow.h"

#include "app/StepRunner.h"
#include "app/Text.h"

namespace kst {

std::string ChooseFirstAddress(const std::string& commandLine, const std::string& urlText) {
  if (!text::Trim(commandLine).empty()) return commandLine;
  if (urlText != kInitialUrlText) return urlText;
  return "about:blank";
}

MainWindow::MainWindow(MainWindowParts parts, BrowserState& state, ErrorLog& log, SettingsFile settings,
                       std::string contactEmail)
    : p_(parts), state_(state), log_(log), settings_(std::move(settings)), contactEmail_(std::move(contactEmail)),
      tabs_(parts.webBrowser, parts.BotonesWeb, parts.Url, state, log,
            [w = &parts.window](const std::string& c) { w->SetCaption(c); }) {}

void MainWindow::Form_Load(const std::string& commandLine) {
  // Each step may end the load; the failure is told to the person, not written to the log.
  auto step = [](auto&& f) -> std::optional<Failure> {
    StepRunner run;
    if (run.Step(f)) return std::nullopt;
    return run.last();
  };
  std::optional<Failure> failure;
  auto run = [&](auto&& f) {
    if (!failure) failure = step(f);
    return !failure;
  };

  // Steps 1 and 2: the menu items carry their image numbers in the menu table; draw them.
  run([&] { p_.menuImages.InstalarMenus(); });
  run([&] {
    tabs_.TabClickEnabled = 0;
    state_.ActiveIndex = 0;
    firstActivation_ = 1;
  });
  run([&] { p_.addresses.CargarDirecciones(p_.Url); });
  run([&] { state_.NumTextosEstado = 0; });
  run([&] { p_.window.SetGoButtonPicture(); });
  run([&] { state_.NewViewIndex = 0; });
  run([&] {
    SettingsFile::Sink sink;
    sink.startPage = [&](const std::string& page) {
      std::string trimmed = text::Trim(page);
      p_.Url.SetText(trimmed);
      state_.SetStartPage(trimmed);
    };
    sink.popupPolicy = [&](std::int16_t policy) { state_.PopupPolicy = policy; };
    return settings_.ReadSettings(1, ScanFailures::Stop, sink);
  });
  run([&] { firstAddress_ = ChooseFirstAddress(commandLine, p_.Url.Text()); });
  run([&] {
    p_.Url.AddItem(text::Trim(firstAddress_));
    Must(p_.webBrowser[0].Navigate(firstAddress_));
    p_.Url.SetText(firstAddress_);
  });

  if (failure) {
    p_.messages.Show("Se ha producido el error :" + failure->description + " al cargar Kestrun Browser.",
                     MessageBox::Icon::Critical);
    p_.messages.Show(
        "Kestrun Browser seguirá funcionado, aunque seguramente lo haga de forma erronea, consulte el error con el "
        "proveedor -> " +
            contactEmail_,
        MessageBox::Icon::Information);
  }
}

void MainWindow::Form_Activate() {
  if (firstActivation_ != 1) return;
  tabs_.TabClickEnabled = 1;
  StepRunner run;
  for (int i = 1; i < p_.webBrowser.Count() && i < MaxWindows; ++i)
    run.Step([&] { return p_.webBrowser[i].Navigate("about:blank"); });
  firstActivation_ = 0;
}

void MainWindow::Form_Resize(int windowWidth, int windowHeight) {
  StepRunner run;
  bool changed = false;
  run.Step([&] {
    int w = Layout::PictureBWidth(windowWidth);
    if (w == p_.window.PictureBWidth()) return Status();
    changed = true;
    return p_.window.SetPictureBWidth(w);
  });
  run.Step([&] {
    int h = Layout::PictureBHeight(windowHeight);
    if (h == p_.window.PictureBHeight()) return Status();
    changed = true;
    return p_.window.SetPictureBHeight(h);
  });
  // The container raises its own resize when its size changed.
  if (changed) PictureB_Resize();
}

void MainWindow::PictureB_Resize() {
  StepRunner run;
  WebView& active = p_.webBrowser[state_.ActiveIndex];
  run.Step([&] { return active.SetWidth(p_.window.PictureBWidth()); });
  run.Step([&] {
    return active.SetHeight(
        Layout::PageHeight(p_.window.PictureBHeight(), p_.BotonesWeb.Height(), kUrlHeight, kToolbarHeight));
  });
  run.Step([&] { return p_.BotonesWeb.SetWidth(p_.window.PictureBWidth()); });
}

void MainWindow::UnloadAllWindows() {
  for (const char* name : {"Objetos", "Codigo_Fuente", "CambioValor", "VEventos"}) {
    StepRunner run;
    run.Step([&] {
      if (p_.tools.IsOpen(name)) p_.tools.Close(name);
    });
  }
  p_.window.Close();
}

}  // namespace kst
