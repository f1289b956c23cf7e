// The attribute editor's and design mode's work on real pages: the editor's own window over the
// engine's document model, elements found by id in one read, frames chosen by number.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include "shell/BrowserState.h"
#include "core/Clock.h"
#include "files/ErrorLog.h"
#include "doubles/FrameChoiceDoubles.h"
#include "app/ToolAssembly.h"
#include "gtk/GtkWidgets.h"
#include "support/PageHost.h"
#include "tools/DesignMode.h"
#include "tools/FrameChoice.h"
#include "unit/TempDir.h"

namespace kst::test {
namespace {

struct EditorHost {
  EditorHost() { Gtk::Main::init_gtkmm_internals(); }
  PageHost host;
  BrowserState state;
  GtkEventLoop loop;
  Gtk::Window owner;
  std::unique_ptr<AttributeEditorWindow> window;

  AttributeEditor& Open() {
    auto made = MakeAttributeEditor(owner, *host.views, state, loop);
    window = std::move(made.window);
    window->show();
    return made.logic();
  }
  AttributeEditorView& view() { return *window; }
  void Fill(const std::string& id, const std::string& attribute, const std::string& value = "") {
    view().IdBox().SetText(id);
    view().AttributeBox().SetText(attribute);
    view().NewValueBox().SetText(value);
  }
};

TEST(DevTools, AttributeEditorReadsAndWritesInThePageAndInAFrame) {
  EditorHost e;
  ASSERT_TRUE(e.host.Load(0, e.host.site.Url("ids40.html")));
  AttributeEditor& editor = e.Open();

  // The id used 40 times: only the last one has the attribute.
  e.Fill("FILA", "title");
  editor.OnRead();
  EXPECT_EQ(e.view().CurrentValueBox().Text(), "última");
  e.Fill("árbol", "title");  // lower case beyond ASCII
  editor.OnRead();
  EXPECT_EQ(e.view().CurrentValueBox().Text(), "acentos");
  e.Fill("caja", "color");
  editor.OnRead();
  EXPECT_EQ(e.view().CurrentValueBox().Text(), "azul");
  e.Fill("caja", "color", "rojo");
  editor.OnWrite();
  EXPECT_EQ(e.view().CurrentValueBox().Text(), "rojo");
  EXPECT_EQ(e.host.Js(0, "document.getElementById('CAJA').getAttribute('color')"), "rojo");
  e.Fill(" caja", "color");
  e.view().CurrentValueBox().SetText("antes");
  editor.OnRead();
  EXPECT_EQ(e.view().CurrentValueBox().Text(), "antes");

  // A value of a megabyte is read whole, and written back whole.
  e.host.Js(0, "document.getElementById('CAJA').setAttribute('data-grande', 'x'.repeat(1 << 20)); 'ok'");
  e.Fill("caja", "data-grande");
  editor.OnRead();
  EXPECT_EQ(e.view().CurrentValueBox().Text().size(), std::size_t{1} << 20);

  // A page that removes the element between the read and the write: nothing is written.
  e.Fill("caja", "title", "x");
  editor.OnRead();
  e.host.Js(0, "document.getElementById('CAJA').remove(); 'ok'");
  e.view().CurrentValueBox().SetText("antes");
  editor.OnWrite();
  EXPECT_EQ(e.view().CurrentValueBox().Text(), "antes");

  // A framed page: refresh lists the frames; the second one is read and written alone.
  ASSERT_TRUE(e.host.Load(0, e.host.site.Url("editframes.html")));
  ASSERT_TRUE(PageHost::WaitFor([&] {
    return e.host.Js(0,
                     "frames.length == 2 && frames[1].document.readyState == 'complete' && "
                     "frames[0].document.readyState == 'complete'") == "true";
  }));
  editor.OnRefresh();
  EXPECT_EQ(e.window->SelectedFrame(), 0);
  ASSERT_EQ(e.window->FrameCount(), 2);
  e.window->SelectFrame(1);
  e.Fill("caja", "title", "cambiado");
  editor.OnWrite();
  EXPECT_EQ(e.view().CurrentValueBox().Text(), "cambiado");
  EXPECT_EQ(e.host.Js(0,
                      "frames[1].document.getElementById('caja').title + '|' + "
                      "frames[0].document.getElementById('caja').title"),
            "cambiado|Título");
  e.view().ListIdBox().SetText("");
  editor.OnListAttributes();  // copies the id down and lists the chosen frame's element
  EXPECT_EQ(e.view().ListIdBox().Text(), "caja");
}

TEST(DevTools, DesignModeOnOneOfTwoFramesThenTypingChangesOnlyThatFrame) {
  PageHost host;
  TempDir dir;
  SystemClock clock;
  ErrorLog log(dir / "Errores.Log", clock, [] { return PageInfo{}; });
  BrowserState state;
  FakeInputBox input;
  DesignMode design(*host.views, state, input, log);
  ASSERT_TRUE(host.Load(0, host.site.Url("editframes.html")));
  ASSERT_TRUE(PageHost::WaitFor([&] {
    return host.Js(0,
                   "frames.length == 2 && frames[1].document.readyState == 'complete' && "
                   "frames[0].document.readyState == 'complete'") == "true";
  }));
  input.answer = "1";
  design.Run();
  ASSERT_EQ(input.asked.size(), 1u);
  EXPECT_EQ(input.asked[0].title, "MODO DISEÑO");
  EXPECT_EQ(input.asked[0].prompt, "0-Frame menu\r1-Frame main\r\r" + std::string(kDesignModeQuestion));
  EXPECT_EQ(host.Js(0, "frames[0].document.designMode + ',' + frames[1].document.designMode"), "off,on");

  // Typing into each frame: only the one in design mode takes the text.
  for (int frame : {0, 1}) {
    const std::string f = "frames[" + std::to_string(frame) + "]";
    host.Js(0, f + ".focus(); var r = " + f + ".document.createRange(); r.selectNodeContents(" + f +
                   ".document.getElementById('vacio')); " + f + ".getSelection().removeAllRanges(); " + f +
                   ".getSelection().addRange(r); 'ok'");
    webkit_web_view_execute_editing_command_with_argument(host.Engine(0), "InsertText", "hola");
    PageHost::Pump(200);
  }
  EXPECT_EQ(host.Js(0,
                    "frames[0].document.body.textContent.includes('hola') + ',' + "
                    "frames[1].document.body.textContent.includes('hola')"),
            "false,true");
  EXPECT_EQ(ReadAll(dir / "Errores.Log"), "");
}

TEST(DevTools, DesignModeOnACrossOriginFrameWritesOneLogLine) {
  PageHost host;
  TempDir dir;
  SystemClock clock;
  ErrorLog log(dir / "Errores.Log", clock, [] { return PageInfo{}; });
  BrowserState state;
  FakeInputBox input;
  DesignMode design(*host.views, state, input, log);
  ASSERT_TRUE(host.Load(0, host.site.Url("crossorigin.html")));
  input.answer = "1";
  design.Run();
  const std::string text = ReadAll(dir / "Errores.Log");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  EXPECT_NE(text.find(" Origen (Menu Diseño - Modo Diseño): "), std::string::npos) << text;
  EXPECT_EQ(host.Js(0, "frames[0].document.designMode"), "off");
}

}  // namespace
}  // namespace kst::test
