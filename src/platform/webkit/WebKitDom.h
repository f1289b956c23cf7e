// The document model of one web view, read and written through the program's isolated world.
#pragma once

#include <simdjson.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Dom.h"
#include "platform/webkit/ScriptChannel.h"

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
  void Release(const DomObjectId& obj) noexcept override;
  Result<std::vector<DomObjectId>> ElementsById(const DomObjectId& document, std::string_view id) override;
  Result<AttributeList> ReadAttributes(const DomObjectId& element) override;
  Result<std::optional<CallAnswer>> CallFirstById(const DomObjectId& document, std::string_view id,
                                                  std::string_view method, const std::vector<DomValue>& args,
                                                  bool nullFails) override;
  Result<std::optional<ElementAttributes>> FirstAttributesById(const DomObjectId& document,
                                                               std::string_view id) override;

  // Number of released objects waiting to be sent along with the next call.
  std::size_t PendingReleases() const { return released_.size() / 2; }

 private:
  std::string Request(std::string_view op, const DomObjectId* obj);
  Result<std::string> Send(std::string request);
  Result<DomValue> ParseValue(const std::string& answer, std::string_view member);
  Result<DomValue> Exchange(std::string request, std::string_view member);

  ScriptChannel* channel_;
  std::function<bool()> hasDocument_;
  std::vector<std::uint64_t> released_;  // pairs of world token and id
  std::uint64_t world_ = 0;              // token of the registry that answered last
  simdjson::ondemand::parser parser_;
};

}  // namespace kst
