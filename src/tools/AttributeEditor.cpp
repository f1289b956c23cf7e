#include "tools/AttributeEditor.h"

#include "core/Text.h"
#include "tools/FrameChoice.h"

namespace kst {

const char* const kAttributeEditorHelp =
    "Debe indicar siempre un Nombre y una Propiedad del objeto (no se puede hacer ningún cambio a un Objeto "
    "que no esté identificado mediante un Id en la página), entonces puede buscar (para ver su valor actual en "
    "Web) o 'Aplicar' el 'Nuevo Valor'.\r"
    "Tambien tiene la posibilidad de ver algunos de sus atributos en el frame inferior introduciendo su Nombre "
    "y pulsando 'Buscar Objeto'.\r"
    "Y no olvide refrescar cuando cargue una nueva página Web si no, no encontrará el objeto.";

namespace {

bool IsBlank(const std::string& s) { return text::Trim(s).empty(); }

bool TimedOut(const Failure& f) { return f.number == err::kTimeout; }

Result<HtmlDocument> DocumentOf(WebView& view, int frame) {
  return frame < 0 ? PageDocument(view) : FrameDocument(view, frame);
}

}  // namespace

WebView& AttributeEditor::ActiveView() { return views_[state_.tabs.ActiveIndex()]; }

void AttributeEditor::LoadFrameList() {
  WebView& web = ActiveView();
  const bool hasFrames = PageHasFrames(web);
  if (hasFrames) {
    const auto names = FrameNames(web);
    // A frame whose name cannot be read ends the list: item k always stands for frame k.
    for (std::size_t n = 0; n < names.size() && names[n]; ++n) {
      const int position = static_cast<int>(n);
      if (position > view_.FrameCount()) break;
      view_.InsertFrame(position, kFrameItemPrefix + *names[n]);
    }
  }
  view_.ShowFrameBox(hasFrames);
}

void AttributeEditor::OnLoad() {
  view_.HideWorking();
  LoadFrameList();
  if (PageHasFrames(ActiveView()) && view_.FrameCount() > 0) view_.SelectFrame(0);
}

void AttributeEditor::OnRefresh() {
  view_.ClearFrames();
  OnLoad();
}

AttributeEditor::Target AttributeEditor::ChosenTarget(WebView& web, bool hasFrames) {
  if (!hasFrames) return {};
  // The count is read now: the list is not compared with the page, item n is frame n of the
  // page as it is.
  int count = -1;
  if (auto doc = PageDocument(web)) {
    if (auto own = doc->frames())
      if (auto length = own->length()) count = *length;
  }
  const int n = view_.SelectedFrame();
  if (n >= 0 && n <= count - 1) return {Choice::Frame, n};
  return {Choice::NotValid, -1};
}

void AttributeEditor::ReadOrWrite(bool write) {
  ClearOutline();  // whatever this command finds, the last one's element is no longer the one
  loop_.RunPending();
  view_.ShowWorking(write ? kWritingText : kReadingText);
  loop_.RunPending();

  // Read after the passes: the person may have switched tabs meanwhile.
  WebView& web = ActiveView();
  const bool hasFrames = PageHasFrames(web);
  const std::string id = view_.IdBox().Text();
  const std::string attribute = view_.AttributeBox().Text();
  if (IsBlank(id) || IsBlank(attribute)) {
    view_.HideWorking();
    messages_.Show(kMissingIdOrAttributeMessage, MessageBox::Icon::Exclamation);
    return;
  }
  const Target target = ChosenTarget(web, hasFrames);
  if (target.choice == Choice::NotValid) {
    ShowInvalidFrame(messages_);
    return;
  }
  const std::string newValue = write ? view_.NewValueBox().Text() : std::string();

  // The action is tried on each element with the id in turn; the first that succeeds ends it.
  // A reading that answers null (no such attribute) counts as failing.
  auto doc = DocumentOf(web, target.frame);
  auto result = doc ? (write ? doc->CallFirstById(id, "setattribute",
                                                  {DomValue(attribute), DomValue(newValue), DomValue(0.0)}, false)
                             : doc->CallFirstById(id, "getattribute", {DomValue(attribute)}, true))
                    : Result<std::optional<std::pair<HtmlElement, DomValue>>>(doc.failure());
  bool done = false;
  const bool timedOut = !result && TimedOut(result.failure());
  if (result && *result) {
    Outline((*result)->first);
    const DomValue& answer = (*result)->second;
    if (write) {
      view_.CurrentValueBox().SetText(newValue);
      done = true;
    } else if (auto* text = std::get_if<std::string>(&answer)) {
      view_.CurrentValueBox().SetText(*text);
      done = true;
    }
  }
  if (done)
    view_.HideWorking();
  else
    view_.ShowWorking(timedOut ? kPageNotAnsweringText : kValueNotFoundText);
}

void AttributeEditor::OnRead() { ReadOrWrite(false); }
void AttributeEditor::OnWrite() { ReadOrWrite(true); }

void AttributeEditor::OnListAttributes() {
  ClearOutline();
  WebView& web = ActiveView();
  const bool hasFrames = PageHasFrames(web);
  Target target;
  if (hasFrames) {
    if (IsBlank(view_.ListIdBox().Text())) {
      if (IsBlank(view_.IdBox().Text())) {
        messages_.Show(kMissingListIdMessage, MessageBox::Icon::Exclamation);
        return;
      }
      view_.ListIdBox().SetText(view_.IdBox().Text());
    }
    target = ChosenTarget(web, hasFrames);
    if (target.choice == Choice::NotValid) {
      ShowInvalidFrame(messages_);
      return;
    }
    view_.ClearAttributes();
  } else if (IsBlank(view_.ListIdBox().Text())) {
    // Without frames the list's id is not copied from above.
    messages_.Show(kMissingListIdMessage, MessageBox::Icon::Exclamation);
    return;
  }

  auto doc = DocumentOf(web, target.frame);
  auto result = doc ? doc->FirstAttributesById(view_.ListIdBox().Text())
                    : Result<std::optional<std::pair<HtmlElement, AttributeList>>>(doc.failure());
  const bool timedOut = !result && TimedOut(result.failure());
  bool listed = false;
  if (result && *result) {
    Outline((*result)->first);
    const AttributeList& attributes = (*result)->second;
    std::vector<std::string> labels;
    labels.reserve(attributes.entries.size());
    // An attribute written without a value (<input disabled>) reads back empty: its name alone.
    for (const AttributeEntry& a : attributes.entries)
      labels.push_back(a.value && !a.value->empty() ? a.name + " = " + *a.value : a.name);
    view_.AddAttributes(labels);
    listed = true;
  }
  if (!listed)
    messages_.Show(timedOut ? kPageNotAnsweringMessage : kObjectNotFoundMessage, MessageBox::Icon::Exclamation);
}

void AttributeEditor::OnHelp() { messages_.Show(kAttributeEditorHelp, MessageBox::Icon::Information); }

void AttributeEditor::OnKeyDown(Field field, int keyCode) {
  if (keyCode != 13) return;
  if (field == Field::Id || field == Field::Attribute)
    OnRead();
  else if (field == Field::ListId)
    OnListAttributes();
}

}  // namespace kst
