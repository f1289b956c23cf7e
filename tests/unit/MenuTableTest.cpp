/*
 * Checks the main menu table against the design row by row, and checks the image list that menu
 * items point into. MainMenuTable lists entries depth first, each with a name, caption, shortcut,
 * image number and depth. Entries with an empty name are separators. MenuImageIcons holds icon
 * names for image numbers 1 to 22, where number n is icon n-1 and 0 means no image.
 */
#include "shell/MenuTable.h"

#include <gtest/gtest.h>

namespace kst {
namespace {

// The menu bar as designed: depth first, every item with its caption, shortcut and image number.
TEST(MenuTable, EveryItemWithItsImageShortcutAndPlace) {
  struct Row {
    std::string name, caption, shortcut;
    int image, depth;
  };
  // Depth 0 rows are menu-bar entries and depth 1 their items. The four depth 2 rows are the
  // submenu under "&Nueva...". An "&" in a caption marks the access key.
  const std::vector<Row> designed = {
      {"MnuArchivo", "&Archivo", "", 0, 0},
      {"MnuNuevaVentana", "&Nueva...", "", 0, 1},
      {"MnuBlanco", "&Página en blanco", "Ctrl+N", 3, 2},
      {"MnuActualNew", "Página &Actual", "", 7, 2},
      {"mnupegarpp", "Página desde portapapeles", "", 4, 2},
      {"MnuInicial", "Página &Inicio", "", 2, 2},
      {"MnuAbrir", "&Abrir...", "Ctrl+A", 6, 1},
      {"MnuGuardar", "&Guardar como...", "Ctrl+G", 8, 1},
      {"MnuCerrarActual", "&Cerrar", "Ctrl+F1", 10, 1},
      {"", "", "", 0, 1},
      {"MnuConfpagimprimir", "&Configurar página...", "", 0, 1},
      {"Mnupreliminar", "&Vista preliminar...", "", 16, 1},
      {"MnuImprimir", "&Imprimir", "Ctrl+P", 1, 1},
      {"", "", "", 0, 1},
      {"MNUOVB", "&Opciones Kestrun Browser", "", 0, 1},
      {"MnuOpIE", "Opciones de &Internet", "", 0, 1},
      {"", "", "", 0, 1},
      {"MnuSalir", "&Salir", "Ctrl+S", 9, 1},
      {"MnuEditar", "&Editar", "", 0, 0},
      {"MnuCortar", "C&ortar", "Ctrl+X", 12, 1},
      {"MnuCopiar", "&Copiar", "Ctrl+C", 11, 1},
      {"mnupegar", "&Pegar", "Ctrl+V", 5, 1},
      {"", "", "", 0, 1},
      {"MnuSelTodo", "&Seleccionar todo", "", 0, 1},
      {"MNUBuscarTxt", "&Buscar Texto", "", 13, 1},
      {"MnuFavoritos", "&Favoritos", "", 0, 0},
      {"MnuAnnadir", "&Agregar a Favoritos...", "", 18, 1},
      {"MnuEliminar", "&Organizar Favoritos...", "", 17, 1},
      {"", "", "", 0, 1},
      {"MnuPagInicio", "&Ver Favoritos", "", 14, 1},
      {"MnuHistorial", "Ver &Historial", "", 15, 1},
      {"MnuHerramientas", "&Herramientas Avanzadas", "", 0, 0},
      {"MnuCodigo", "&Código Fuente", "", 21, 1},
      {"MnuEventos", "&Eventos", "", 0, 1},
      {"MnuObjetos", "&Objetos", "", 22, 1},
      {"MnuValores", "&Modificar Valores objetos", "", 0, 1},
      {"MnuDisenno", "&Modo Diseño", "", 0, 1},
      {"", "", "", 0, 1},
      {"MnuInspector", "&Inspector web", "Ctrl+Shift+I", 0, 1},
      {"MnuCodigoOriginal", "Código fuente o&riginal", "Ctrl+U", 0, 1},
      {"Menupopup", "&Ventana", "", 0, 0},
      {"Mnuduplicar", "&Duplicar", "", 20, 1},
      {"MnuActualizar2", "&Actualizar", "", 19, 1},
      {"", "", "", 0, 1},
      {"MnuCerrar1", "&Cerrar", "", 10, 1},
      {"", "", "", 0, 1},
      {"MnuDescargas", "D&escargas", "", 0, 1},
      {"MnuRestaurarSesion", "&Restaurar sesión anterior", "", 0, 1},
      {"MnuVentanasBloqueadas", "Ventanas &bloqueadas", "", 0, 1},
      {"MnuAyuda", "&?", "", 0, 0},
  };
  const auto& table = MainMenuTable();
  // Checking sizes first keeps the loop from reading past the end of designed.
  ASSERT_EQ(table.size(), designed.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    const MenuEntry& e = table[i];
    const Row& d = designed[i];
    SCOPED_TRACE(std::to_string(i) + " " + d.name);
    EXPECT_EQ(e.name, d.name);
    EXPECT_EQ(e.caption, d.caption);
    EXPECT_EQ(e.shortcut, d.shortcut);
    EXPECT_EQ(e.image, d.image);
    EXPECT_EQ(e.depth, d.depth);
    // An entry is a separator exactly when its designed name is empty.
    EXPECT_EQ(e.kind == MenuEntry::Kind::Separator, d.name.empty());
    // Menu-bar entries and separators keep the platform's look: no image.
    if (e.depth == 0 || e.kind == MenuEntry::Kind::Separator) {
      EXPECT_EQ(e.image, 0);
    }
  }
}

TEST(MenuTable, ImageListHoldsTwentyTwoImagesInTheDesignedOrder) {
  const auto& icons = MenuImageIcons();
  // The highest image number used in the table is 22, so every number has an icon.
  ASSERT_EQ(icons.size(), 22u);
  for (const auto& icon : icons) EXPECT_FALSE(icon.empty());
  // Each image number names the item the list was drawn for.
  EXPECT_EQ(icons[0], "document-print");           // 1 "&Imprimir"
  EXPECT_EQ(icons[12], "edit-find");               // 13 "&Buscar Texto"
  EXPECT_EQ(icons[15], "document-print-preview");  // 16 "&Vista preliminar..."
}

}  // namespace
}  // namespace kst
