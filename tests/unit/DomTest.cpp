// The document model's typed reads over whatever a backend hands back.
#include "contracts/Dom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kst {
namespace {

// Answers every read of "length" with one fixed value.
class OneValueBackend final : public DomBackend {
 public:
  explicit OneValueBackend(DomValue v) : value_(std::move(v)) {}
  // Any fixed id works, since every read below ignores the object it is given.
  Result<DomValue> RootDocument() override { return DomValue(DomObjectId{1, 1}); }
  // Get, Item and Call all return the same value, so length() sees value_ whichever way it reads
  // the property.
  Result<DomValue> Get(const DomObjectId&, std::string_view) override { return value_; }
  Result<DomValue> Item(const DomObjectId&, std::int32_t) override { return value_; }
  Result<DomValue> Call(const DomObjectId&, std::string_view, const std::vector<DomValue>&) override { return value_; }
  Status Put(const DomObjectId&, std::string_view, const DomValue&) override { return {}; }
  Result<ElementTree> ReadTree(const DomObjectId&) override { return ElementTree{}; }
  void Release(const DomObjectId&) noexcept override {}

 private:
  DomValue value_;
};

TEST(DocumentModel, CountsOutsideThe32BitRangeOrNotANumberFail) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    DomValue value;
    std::optional<std::int32_t> count;  // nothing: an overflow
    // The failure number expected when count is empty; it defaults to overflow, and only the
    // string row overrides it.
    long number = err::kOverflow;
  };
  // The 32-bit bounds are accepted inclusive: 2147483647 and -2147483648 pass, while one past
  // either end fails as overflow. NaN and both infinities fail the same way, and the string "3"
  // fails as a type mismatch rather than being converted.
  const Case cases[] = {
      {.value = 3.0, .count = 3},
      {.value = 2147483647.0, .count = 2147483647},
      {.value = -2147483648.0, .count = -2147483647 - 1},
      {.value = 2147483648.0, .count = std::nullopt},
      {.value = -2147483649.0, .count = std::nullopt},
      {.value = std::nan(""), .count = std::nullopt},  // once slipped past the range test
      {.value = kInf, .count = std::nullopt},
      {.value = -kInf, .count = std::nullopt},
      {.value = std::string("3"), .count = std::nullopt, .number = err::kTypeMismatch},
  };
  for (const auto& c : cases) {
    // The row index comes from the element's distance from the start of the array.
    SCOPED_TRACE("row " + std::to_string(&c - cases));
    // The collection id {1, 2} only has to differ from nothing in particular; this backend answers
    // every id alike.
    ElementCollection all(std::make_shared<OneValueBackend>(c.value), DomObjectId{1, 2});
    auto n = all.length();
    if (c.count) {
      ASSERT_TRUE(n.ok());
      EXPECT_EQ(*n, *c.count);
    } else {
      ASSERT_FALSE(n.ok()) << *n;
      EXPECT_EQ(n.failure().number, c.number);
    }
  }
}

}  // namespace
}  // namespace kst
