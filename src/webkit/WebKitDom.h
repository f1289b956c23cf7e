// The document model of one web view, read and written through the program's isolated world.
#pragma once

#include <simdjson.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "contracts/Dom.h"
#include "core/JsonWriter.h"
#include "webkit/ScriptChannel.h"

namespace kst {

class WebKitDom final : public DomBackend {
 public:
  // `hasDocument` says whether the view holds a page the model may be read from.
  WebKitDom(ScriptChannel& channel, std::function<bool()> hasDocument)
      : channel_(&channel), hasDocument_(std::move(hasDocument)) {}

  // The view is going away: every later call fails.
  void Detach() noexcept { channel_ = nullptr; }

  Result<DomValue> RootDocument() override;
  Result<DomValue> Get(const DomObjectId& obj, std::string_view member) override;
  Result<DomValue> Item(const DomObjectId& obj, std::int32_t index) override;
  Result<DomValue> Call(const DomObjectId& obj, std::string_view method, const std::vector<DomValue>& args) override;
  Status Put(const DomObjectId& obj, std::string_view member, const DomValue& value) override;
  Result<ElementTree> ReadTree(const DomObjectId& element) override;
  Result<ElementTree> ReadTreeKeepingElements(const DomObjectId& element, std::optional<DomObjectId>& kept) override;
  void Release(const DomObjectId& obj) noexcept override;
  Result<std::vector<DomObjectId>> ElementsById(const DomObjectId& document, std::string_view id) override;
  Result<AttributeList> ReadAttributes(const DomObjectId& element) override;
  Result<std::optional<CallAnswer>> CallFirstById(const DomObjectId& document, std::string_view id,
                                                  std::string_view method, const std::vector<DomValue>& args,
                                                  bool nullFails) override;
  Result<std::optional<ElementAttributes>> FirstAttributesById(const DomObjectId& document,
                                                               std::string_view id) override;

  // The script that draws the program's outline around an element of the view's page, `target`
  // itself or, with an index, item `index` of that collection (nothing: takes the outline away).
  // Sent in the program's world without waiting: nothing depends on it.
  std::string OutlineScript(const DomObjectId* target, std::int32_t index = -1) const;
  // The engine view the model reads, nullptr once it is gone.
  WebKitWebView* view() const { return channel_ ? channel_->view() : nullptr; }

  // Number of released objects waiting to be sent along with the next call.
  std::size_t PendingReleases() const { return released_.size() / 2; }

 private:
  JsonWriter Request(std::string_view op, const DomObjectId* obj) const;  // an open object
  Result<std::string> Send(JsonWriter request);
  Result<DomValue> ParseValue(const std::string& answer, std::string_view member);
  Result<DomValue> Exchange(JsonWriter request, std::string_view member);
  class AnswerFields;
  // For the reads with an answer of their own, an array tagged `tag`: `read` takes its fields after
  // the tag (false: not understood). Any other answer is the page's failure, or a plain value, of
  // which only null is understood, and only with `nullIsNone`. Answers whether the tagged array came.
  Result<bool> ExchangeTagged(JsonWriter request, std::string_view tag, std::string_view member, bool nullIsNone,
                              const std::function<bool(AnswerFields&)>& read);
  Result<ElementTree> ReadWholeTree(const DomObjectId& element, std::optional<DomObjectId>* kept);

  ScriptChannel* channel_;
  std::function<bool()> hasDocument_;
  std::vector<std::uint64_t> released_;  // pairs of world token and id
  std::uint64_t world_ = 0;              // token of the registry that answered last
  simdjson::ondemand::parser parser_;
};

}  // namespace kst
