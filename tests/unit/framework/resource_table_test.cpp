/*
 * Checks the resource table. It hands out rising numeric ids for shared resources, returns them
 * typed through get, and on close forgets the id and calls the object's close. Each resource class
 * names itself in kWhat, which get uses in its wrong-kind error.
 */
#include "framework/resource_table.hpp"

#include <gtest/gtest.h>

namespace zolva::framework {
namespace {

// Counts close calls through an optional counter, so a test can see how often the table closed the
// picture.
class Picture final : public Resource {
 public:
  static constexpr const char* kWhat = "a picture";
  explicit Picture(int* closed = nullptr) : closed_(closed) {}
  void close() override {
    if (closed_) ++*closed_;
  }

 private:
  int* closed_;
};

class Sound final : public Resource {
 public:
  static constexpr const char* kWhat = "a sound";
};

TEST(ResourceTable, NumbersRiseFromOneAndAreNeverGivenTwice) {
  ResourceTable table;
  const auto first = table.add(std::make_shared<Picture>()).value();
  const auto second = table.add(std::make_shared<Picture>()).value();
  EXPECT_EQ(first, 1u);
  EXPECT_EQ(second, 2u);
  ASSERT_TRUE(table.close(second).has_value());
  // Closing id 2 does not free it for reuse, so the next id is 3.
  EXPECT_EQ(table.add(std::make_shared<Picture>()).value(), 3u);
}

TEST(ResourceTable, GetAnswersTheObjectOfTheAskedKindOnly) {
  ResourceTable table;
  auto picture = std::make_shared<Picture>();
  const auto rid = table.add(picture).value();
  EXPECT_EQ(table.get<Picture>(rid).value(), picture);
  EXPECT_EQ(table.get<Sound>(rid).error().text, "resource id 1 is not a sound");
  EXPECT_EQ(table.get<Picture>(9).error().text, "resource id 9 is invalid");
}

TEST(ResourceTable, ClosingDropsTheNumberAndTellsTheObjectOnce) {
  ResourceTable table;
  int closed = 0;
  const auto rid = table.add(std::make_shared<Picture>(&closed)).value();
  ASSERT_TRUE(table.close(rid).has_value());
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(table.contains(rid));
  // A second close finds no such id and must not call close again, so the count stays at 1.
  EXPECT_EQ(table.close(rid).error().text, "resource id 1 is invalid");
  EXPECT_EQ(table.get<Picture>(rid).error().text, "resource id 1 is invalid");
  EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace zolva::framework
