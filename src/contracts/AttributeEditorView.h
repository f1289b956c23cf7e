// What the attribute editor's logic drives in its window ("CambioValor"): the text boxes, the
// working label, the frame list in its box and the attribute list.
#pragma once

#include <string>
#include <vector>

#include "contracts/Widgets.h"

namespace kst {

inline constexpr const char* kAttributeEditorCaption = "Cambio de valor de una propiedad de un objeto";
inline constexpr const char* kReadingText = "Buscando.....";

// The entries in which Enter runs a command.
enum class AttributeField { Id, Attribute, NewValue, ListId };

class AttributeEditorView {
 public:
  virtual ~AttributeEditorView() = default;

  virtual TextBox& IdBox() = 0;            // the element's id ("Nombre")
  virtual TextBox& AttributeBox() = 0;     // the attribute's name ("Atributo")
  virtual TextBox& CurrentValueBox() = 0;  // the value read or written ("ValorAnterior")
  virtual TextBox& NewValueBox() = 0;      // the value to write ("Valor")
  virtual TextBox& ListIdBox() = 0;        // the id whose attributes are listed ("TextNomObjeto")

  // The working label ("LabelBuscar").
  virtual void ShowWorking(const std::string& text) = 0;
  virtual void HideWorking() = 0;

  // The frame list ("Combo1", a list the person cannot type into) and its box ("Frame1").
  virtual void ClearFrames() = 0;
  virtual int FrameCount() const = 0;
  virtual void InsertFrame(int position, const std::string& text) = 0;
  virtual int SelectedFrame() const = 0;  // -1 when none
  virtual void SelectFrame(int position) = 0;
  virtual void ShowFrameBox(bool visible) = 0;

  // The attribute list ("TreeView1"): top-level items appended in order.
  virtual void ClearAttributes() = 0;
  virtual void AddAttributes(const std::vector<std::string>& labels) = 0;

  // The window goes away ("&Salir").
  virtual void Close() = 0;
};

// What the attribute editor's window reports.
class AttributeEditorEvents {
 public:
  virtual ~AttributeEditorEvents() = default;
  virtual void OnRead() = 0;            // "&Buscar"
  virtual void OnWrite() = 0;           // "&Aplicar"
  virtual void OnListAttributes() = 0;  // "Buscar &Objeto"
  virtual void OnRefresh() = 0;
  virtual void OnHelp() = 0;
  virtual void OnClose() = 0;  // "&Salir"
  virtual void OnKeyDown(AttributeField field, int keyCode) = 0;
  // The window was hidden, or is going.
  virtual void OnClosed() = 0;
};

}  // namespace kst
