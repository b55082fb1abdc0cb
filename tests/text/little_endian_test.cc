#include "text/little_endian.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "little_endian.h"  // the writing side, as the fixtures use it

namespace pelotran {
namespace {

// What the fixtures write is what the importers read, at any offset and for
// the values whose bytes have the high bit set.
TEST(LittleEndianTest, ReadsWhatTheFixturesWrite) {
  std::string bytes = "x";  // an odd offset for everything after it
  little_endian::PutU8(&bytes, 0xFE);
  little_endian::PutI16(&bytes, -2);
  little_endian::PutI16(&bytes, 0x7F80);
  little_endian::PutI32(&bytes, -123456789);
  little_endian::PutI32(&bytes, 0x01020304);
  little_endian::PutSingle(&bytes, 65535.0f);
  little_endian::PutSingle(&bytes, -0.0123f);
  EXPECT_EQ(little_endian::U8At(bytes, 1), 0xFE);
  EXPECT_EQ(little_endian::I16At(bytes, 2), -2);
  EXPECT_EQ(little_endian::I16At(bytes, 4), 0x7F80);
  EXPECT_EQ(little_endian::I32At(bytes, 6), -123456789);
  EXPECT_EQ(little_endian::I32At(bytes, 10), 0x01020304);
  EXPECT_EQ(little_endian::SingleAt(bytes, 14), 65535.0f);
  EXPECT_EQ(little_endian::SingleAt(bytes, 18), -0.0123f);
}

TEST(LittleEndianTest, ByteReaderTakesOnlyWhatIsThere) {
  little_endian::ByteReader reader("abcde");
  std::string_view piece;
  ASSERT_TRUE(reader.Take(3, &piece));
  EXPECT_EQ(piece, "abc");
  EXPECT_FALSE(reader.Take(3, &piece));  // two left: nothing taken
  EXPECT_EQ(reader.remaining(), 2u);
  ASSERT_TRUE(reader.Take(2, &piece));
  EXPECT_EQ(piece, "de");
  EXPECT_TRUE(reader.AtEnd());
}

}  // namespace
}  // namespace pelotran
