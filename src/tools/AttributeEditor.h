// The attribute editor ("CambioValor"): reads and writes one attribute of an element found by its
// id, in the page of the active tab or in the frame chosen in its list, and lists an element's
// attributes. Every command reads the page afresh; nothing reaches the error log. The element a
// command found is outlined in the page until the next command or the window goes.
#pragma once

#include <optional>
#include <string>

#include "shell/BrowserState.h"
#include "contracts/AttributeEditorView.h"
#include "contracts/Dialogs.h"
#include "contracts/Dom.h"
#include "contracts/ElementOutline.h"
#include "contracts/EventLoop.h"
#include "contracts/WebView.h"

namespace kst {

inline constexpr const char* kWritingText = "Aplicando.....";
inline constexpr const char* kValueNotFoundText = "Dato no encontrado";
// Shown instead when the page did not answer within its time limit.
inline constexpr const char* kPageNotAnsweringText = "La página no responde";
inline constexpr const char* kPageNotAnsweringMessage = "La página no responde: no se ha podido leer el objeto.";
inline constexpr const char* kMissingIdOrAttributeMessage = "Introduzca datos correctos en el Nombre y el Atributo.";
inline constexpr const char* kMissingListIdMessage =
    "Introduzca el nombre correcto del objeto o este está en otro Frame.";
inline constexpr const char* kObjectNotFoundMessage = "Objeto no encontrado.";
inline constexpr const char* kFrameItemPrefix = "Frame ";
extern const char* const kAttributeEditorHelp;

// The window's events come straight here.
class AttributeEditor final : public AttributeEditorEvents {
 public:
  AttributeEditor(AttributeEditorView& view, WebViewSet& views, const BrowserState& state, MessageBox& messages,
                  EventLoop& loop, ElementOutline* outline = nullptr)
      : view_(view), views_(views), state_(state), messages_(messages), loop_(loop), outline_(outline) {}

  using Field = AttributeField;

  void OnLoad();  // also what refresh does after emptying the frame list
  void OnRefresh() override;
  void OnRead() override;            // "&Buscar"
  void OnWrite() override;           // "&Aplicar"
  void OnListAttributes() override;  // "Buscar &Objeto"
  void OnHelp() override;
  void OnClose() override { view_.Close(); }
  // The window has gone, whichever way it was closed.
  void OnClosed() override { ClearOutline(); }
  // Enter (13) in the id or attribute box reads; in the list's id box it lists.
  void OnKeyDown(Field field, int keyCode) override;

  // Fills the frame list from the active page: item k is frame k ("CargaObjetos").
  void LoadFrameList();

 private:
  enum class Choice { PageDocument, Frame, NotValid };
  struct Target {
    Choice choice = Choice::PageDocument;
    int frame = -1;
  };
  WebView& ActiveView();
  // The frame the list chooses, when the page has frames ("FrameSeleccionado").
  Target ChosenTarget(WebView& view, bool hasFrames);
  void ReadOrWrite(bool write);
  void Outline(const HtmlElement& element) {
    if (outline_) outline_->Show(element);
  }
  void ClearOutline() {
    if (outline_) outline_->Clear();
  }

  AttributeEditorView& view_;
  WebViewSet& views_;
  const BrowserState& state_;
  MessageBox& messages_;
  EventLoop& loop_;
  ElementOutline* outline_;
};

}  // namespace kst
