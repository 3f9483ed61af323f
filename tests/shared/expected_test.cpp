// Expected: a value or why not, including the cases where the two have the same type and where
// the value can only be moved.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pocket/expected.h"

namespace {

using pocket::Expected;
using pocket::unexpected;

Expected<int> half(int n) {
    if (n % 2 != 0) {
        return unexpected(std::to_string(n) + " is odd");
    }
    return n / 2;
}

TEST(Expected, HoldsTheValueOrWhyNot) {
    Expected<int> four = half(8);
    ASSERT_TRUE(four);
    EXPECT_EQ(*four, 4);
    Expected<int> none = half(7);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error(), "7 is odd");
}

TEST(Expected, AValueOfTheErrorsTypeIsStillAValue) {
    Expected<std::string> text = std::string("contents");
    Expected<std::string> failed = unexpected(std::string("cannot read"));
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "contents");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), "cannot read");
}

TEST(Expected, MovesAValueThatCannotBeCopied) {
    Expected<std::unique_ptr<int>> made = std::make_unique<int>(5);
    ASSERT_TRUE(made);
    EXPECT_EQ(**made, 5);
    std::unique_ptr<int> taken = std::move(made).value();
    EXPECT_EQ(*taken, 5);
}

struct Where {
    int line = 0;
    std::string what;
};

TEST(Expected, CarriesAnErrorOfItsOwnType) {
    Expected<int, Where> bad = unexpected(Where{12, "no closing quote"});
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().line, 12);
    EXPECT_EQ(bad.error().what, "no closing quote");
}

TEST(Expected, VoidIsSuccessOrWhyNot) {
    Expected<void> done;
    EXPECT_TRUE(done);
    Expected<void> refused = unexpected(std::string("the disk is full"));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "the disk is full");
}

} // namespace
