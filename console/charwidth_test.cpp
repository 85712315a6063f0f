#include "console/charwidth.h"

#include <gtest/gtest.h>

#include <string>

TEST(CharWidth, ColumnsFromUnicodesTables) {
  const struct {
    char32_t Cp;
    int Columns;
  } cases[] = {
      {U'a', 1},     {0x00E9, 1},  {0x0301, 0},   {0x200B, 0}, {0x200D, 0}, {0xFE0F, 0},  {0x00AD, 1},
      {0x4E2D, 2},   {0xAC00, 2},  {0x1160, 0},   {0xFF21, 2}, {0x1F600, 2}, {0x2705, 2}, {0x263A, 1},
      {0x20000, 2},  {0x3000, 2},  {0x0915, 1},   {0x093F, 1}, {0xE0001, 0}, {0x10FFFF, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(CharColumns(c.Cp), c.Columns) << std::hex << static_cast<unsigned>(c.Cp);
}

TEST(CharWidth, ClustersJoinMarksJoinersAndFlags) {
  // A combining accent, a variation selector, the pictograph after a ZWJ
  // and a flag's second letter join; a pictograph without a ZWJ, a third
  // regional indicator and a plain letter do not.
  EXPECT_TRUE(JoinsCluster(U'e', 0x0301, 0));
  EXPECT_TRUE(JoinsCluster(0x2764, 0xFE0F, 0));
  EXPECT_TRUE(JoinsCluster(0x1F468, 0x200D, 0));
  EXPECT_TRUE(JoinsCluster(0x200D, 0x1F469, 0));
  EXPECT_FALSE(JoinsCluster(0x1F468, 0x1F469, 0));
  EXPECT_TRUE(JoinsCluster(0x1F1ED, 0x1F1FA, 1));
  EXPECT_FALSE(JoinsCluster(0x1F1FA, 0x1F1ED, 2));
  EXPECT_FALSE(JoinsCluster(U'e', U'f', 0));
  EXPECT_TRUE(JoinsCluster(0x0915, 0x093F, 0));  // a spacing mark stays with its letter
}

TEST(CharWidth, ClusterColumns) {
  EXPECT_EQ(ClusterColumns(U"e\u0301"), 1);
  EXPECT_EQ(ClusterColumns(U"\u2764\uFE0F"), 2);
  EXPECT_EQ(ClusterColumns(U"\U0001F1ED\U0001F1FA"), 2);
  EXPECT_EQ(ClusterColumns(U"\u4E2D"), 2);
  EXPECT_EQ(ClusterColumns(U"\u0301"), 1);
  EXPECT_EQ(ClusterColumns(U""), 0);
}
