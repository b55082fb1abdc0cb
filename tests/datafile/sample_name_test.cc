#include "datafile/sample_name.h"

#include <gtest/gtest.h>

#include <string>

namespace pelotran {
namespace {

struct NameCase {
  std::string name;
  std::string collection;
  std::optional<std::int32_t> block;
  std::string sample;
};

TEST(DecodeSampleNameTest, Table) {
  const NameCase cases[] = {
      {"AB12-3A", "AB", 12, "3A"},
      {"AB-12-3", "AB", 12, "3"},  // -12 is made positive
      {"XY7-10", "XY", 7, "10"},
      {"AB12_1", "AB", 12, "1"},
      {"AB12-345", "AB", 12, "34"},
      {"AB1-2-3", "AB", 0, "3"},  // 1-2 is not a number
      {"AB12A", "AB", 0, "12"},   // no separator
      {"AB12-", "AB", 12, ""},
      {"AB", "AB", 0, ""},
      {"A", "A", 0, ""},
      {"", "", 0, ""},
      {"PA012_1", "PA", 12, "1"},
      {"PA12-3B4", "PA", 12, "3B"},
      {"PA12 3B", "PA", 12, "3B"},  // a blank separates like any non-alphanumeric
      {"PA12\xE7"
       "3B",
       "PA", 12, "3B"},              // so does a character above 127
      {"AB12-3A-XYZ", "AB", 0, ""},  // only the first 8 count: AB12-3A- ends in its separator
      {"AB9e99-1", "AB", std::nullopt, "1"},  // a block beyond 32 bits matches nothing
      {"AB7.9-1", "AB", 7, "1"},              // truncated toward zero
  };
  for (const NameCase& c : cases) {
    SampleKey key = DecodeSampleName(c.name);
    EXPECT_EQ(key.collection, c.collection) << c.name;
    EXPECT_EQ(key.block, c.block) << c.name;
    EXPECT_EQ(key.sample, c.sample) << c.name;
  }
}

TEST(BlockNumberTest, WholeThirtyTwoBitValuesOnly) {
  EXPECT_EQ(BlockNumber(65548.0), 65548);  // no 16-bit wrap-around to 12
  EXPECT_EQ(BlockNumber(-3.9), -3);
  EXPECT_EQ(BlockNumber(2147483647.5), 2147483647);
  EXPECT_EQ(BlockNumber(2147483648.0), std::nullopt);
  EXPECT_EQ(BlockNumber(-2147483649.0), std::nullopt);
  EXPECT_EQ(BlockNumber(std::numeric_limits<double>::infinity()), std::nullopt);
  EXPECT_EQ(BlockNumber(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
}

}  // namespace
}  // namespace pelotran
