/*
 * Turns a key press into a command id and builds the Spanish key help from the same data.
 * CommandForKey builds a chord string with ChordOf and scans BrowserKeyTable in order, so the
 * table's spellings must match exactly what ChordOf produces. KeyHelp walks kHelpOrder. For each
 * command it takes the menu shortcut from MainMenuTable, then every chord from the key table, and
 * renders them through ShownChord.
 */
#include "shell/BrowserKeys.h"

#include <map>

namespace kst {

namespace {

// A help line's text. When keys is set, the line uses it as is and no chords are gathered, so one
// line can stand for a whole run of ids.
struct KeyText {
  CommandId id;
  const char* what;
  const char* keys = nullptr;  // told in place of the table's keys of the id
};

// The help's order and wording; the mouse's ways to the same commands are told in the README.
const KeyText kHelpOrder[] = {
    {CommandId::FocusAddress, "Ir a la barra de direcciones"},
    {CommandId::NewBlankPage, "Nueva pestaña en blanco"},
    {CommandId::CloseTab, "Cerrar la pestaña"},
    {CommandId::NextTab, "Pestaña siguiente"},
    {CommandId::PreviousTab, "Pestaña anterior"},
    {CommandId::SelectTab1, "Esa pestaña", "Alt+1 ... Alt+8"},
    {CommandId::SelectLastTab, "Última pestaña"},
    {CommandId::Refresh, "Actualizar"},
    {CommandId::RefreshBypassingCache, "Actualizar sin usar la caché"},
    {CommandId::Back, "Atrás"},
    {CommandId::Forward, "Adelante"},
    {CommandId::Stop, "Detener (con el foco en la página)"},
    {CommandId::FindText, "Buscar texto en la página"},
    {CommandId::ToggleFullScreen, "Pantalla completa"},
    {CommandId::ZoomIn, "Ampliar"},
    {CommandId::ZoomOut, "Reducir"},
    {CommandId::ZoomReset, "Tamaño normal"},
    {CommandId::WebInspector, "Inspector web"},
    {CommandId::OriginalSource, "Código fuente original"},
};

}  // namespace

const std::vector<BrowserKey>& BrowserKeyTable() {
  using C = CommandId;
  // A command may have several chords; the lookup stops at the first entry whose chord matches.
  // The third field sets pageOnly, so Escape maps to Stop only while the page has the focus.
  // Letters are lowercase, as the toolkit names them, and modifiers are in ChordOf's order.
  static const std::vector<BrowserKey> kTable = {
      {"Ctrl+l", C::FocusAddress},
      {"F6", C::FocusAddress},
      {"Ctrl+t", C::NewBlankPage},
      {"Ctrl+w", C::CloseTab},
      {"Ctrl+Tab", C::NextTab},
      {"Ctrl+Page_Down", C::NextTab},
      {"Ctrl+Shift+Tab", C::PreviousTab},
      {"Ctrl+Page_Up", C::PreviousTab},
      {"Alt+1", C::SelectTab1},
      {"Alt+2", C::SelectTab2},
      {"Alt+3", C::SelectTab3},
      {"Alt+4", C::SelectTab4},
      {"Alt+5", C::SelectTab5},
      {"Alt+6", C::SelectTab6},
      {"Alt+7", C::SelectTab7},
      {"Alt+8", C::SelectTab8},
      {"Alt+9", C::SelectLastTab},
      {"F5", C::Refresh},
      {"Ctrl+r", C::Refresh},
      {"Ctrl+F5", C::RefreshBypassingCache},
      {"Ctrl+Shift+r", C::RefreshBypassingCache},
      {"Alt+Left", C::Back},
      {"Alt+Right", C::Forward},
      {"Escape", C::Stop, true},
      {"Ctrl+f", C::FindText},
      {"F11", C::ToggleFullScreen},
      {"Ctrl+plus", C::ZoomIn},
      {"Ctrl+equal", C::ZoomIn},
      {"Ctrl+KP_Add", C::ZoomIn},
      {"Ctrl+minus", C::ZoomOut},
      {"Ctrl+KP_Subtract", C::ZoomOut},
      {"Ctrl+0", C::ZoomReset},
      {"Ctrl+KP_0", C::ZoomReset},
      {"F12", C::WebInspector},
  };
  return kTable;
}

// The key name is not normalised, so "L" and "l" give different chords. Example: ctrl and shift
// with key "Tab" gives "Ctrl+Shift+Tab".
std::string ChordOf(bool ctrl, bool shift, bool alt, std::string_view key) {
  std::string chord;
  if (ctrl) chord += "Ctrl+";
  if (shift) chord += "Shift+";
  if (alt) chord += "Alt+";
  chord += key;
  return chord;
}

// A pageOnly entry is skipped when focusInPage is false, so Escape outside the page gives no
// command. The first try uses Shift as held.
std::optional<CommandId> CommandForKey(bool ctrl, bool shift, bool alt, std::string_view key, bool focusInPage) {
  auto find = [&](bool withShift) -> std::optional<CommandId> {
    const std::string chord = ChordOf(ctrl, withShift, alt, key);
    for (const BrowserKey& k : BrowserKeyTable())
      if (k.chord == chord && (!k.pageOnly || focusInPage)) return k.id;
    return std::nullopt;
  };
  if (auto id = find(shift)) return id;
  // These symbols need Shift on some layouts and not on others: the key counts either way.
  static const std::string_view kEitherShift[] = {"plus", "minus", "equal", "0", "KP_Add", "KP_Subtract", "KP_0"};
  // The retry happens only when Shift is held and the key is one of these symbols; it drops Shift
  // but keeps Ctrl and Alt. Example: Ctrl+Shift+plus finds nothing, then "Ctrl+plus" gives ZoomIn.
  if (shift)
    for (std::string_view k : kEitherShift)
      if (k == key) return find(false);
  return std::nullopt;
}

// Splits the chord on '+' and renders each part. Example: "Ctrl+Shift+Page_Down" becomes
// "Ctrl+Mayús+AvPág".
std::string ShownChord(std::string_view chord) {
  // std::less<> lets find take the string_view part without building a std::string.
  static const std::map<std::string, std::string, std::less<>> kNames = {
      {"Shift", "Mayús"},
      {"Page_Down", "AvPág"},
      {"Page_Up", "RePág"},
      {"Left", "Izquierda"},
      {"Right", "Derecha"},
      {"Escape", "Esc"},
      {"plus", "+"},
      {"minus", "-"},
      {"equal", "="},
      {"KP_Add", "+ (teclado numérico)"},
      {"KP_Subtract", "- (teclado numérico)"},
      {"KP_0", "0 (teclado numérico)"},
  };
  std::string out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t plus = chord.find('+', start);
    // For the last part plus is npos, and substr with an npos count takes the rest of the chord.
    // An empty chord gives one empty part and returns "".
    const std::string_view part = chord.substr(start, plus == std::string_view::npos ? plus : plus - start);
    if (!out.empty()) out += '+';
    if (auto it = kNames.find(part); it != kNames.end()) {
      out += it->second;
    } else if (part.size() == 1 && part[0] >= 'a' && part[0] <= 'z') {
      // A single lowercase letter is upper-cased ("l" gives "L"). Digits, function keys and names
      // without an entry in kNames pass through unchanged.
      out += static_cast<char>(part[0] - 'a' + 'A');
    } else {
      out += part;
    }
    if (plus == std::string_view::npos) return out;
    start = plus + 1;
  }
}

std::vector<KeyHelpLine> KeyHelp() {
  std::vector<KeyHelpLine> lines;
  for (const KeyText& t : kHelpOrder) {
    // An explicit keys text is used alone; otherwise keys starts empty and is filled below.
    KeyHelpLine line{t.keys ? t.keys : "", t.what};
    if (t.keys) {
      lines.push_back(std::move(line));
      continue;
    }
    // The menu's own shortcut first, where the command has one.
    for (const MenuEntry& e : MainMenuTable())
      if (e.id == t.id && !e.shortcut.empty() && e.kind == MenuEntry::Kind::Item) line.keys = ShownChord(e.shortcut);
    // Table chords follow the menu shortcut in table order, separated by ", ". Examples:
    // NewBlankPage gives "Ctrl+N, Ctrl+T", FocusAddress gives "Ctrl+L, F6", WebInspector gives
    // "Ctrl+Mayús+I, F12". A command with neither source keeps an empty keys text.
    for (const BrowserKey& k : BrowserKeyTable()) {
      if (k.id != t.id) continue;
      if (!line.keys.empty()) line.keys += ", ";
      line.keys += ShownChord(k.chord);
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace kst
