// The trim and case helpers every layer shares: which characters each one drops or changes.
#include <gtest/gtest.h>

#include <string>

#include "model/numbers.h"

namespace {

TEST(TextHelpers, EachTrimDropsOnlyItsOwnCharactersAndOnlyAtTheEnds) {
  struct Case {
    const char* Text;
    std::string Trimmed, Left, Right, Cell;  // Trim, TrimLeft, TrimRight, " \t\r\n" both ends
  };
  const Case cases[] = {
      {"", "", "", "", ""},
      {"   ", "", "", "", ""},
      {"  a b  ", "a b", "a b  ", "  a b", "a b"},
      {"\tx\r\n", "\tx\r\n", "\tx\r\n", "\tx\r\n", "x"},
      {" \t x \t ", "\t x \t", "\t x \t ", " \t x \t", "x"},
      {"a", "a", "a", "a", "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(Trim(c.Text), c.Trimmed);
    EXPECT_EQ(TrimLeft(c.Text), c.Left);
    EXPECT_EQ(TrimRight(c.Text), c.Right);
    EXPECT_EQ(TrimOf(c.Text, " \t\r\n"), c.Cell);
  }
  // A carriage return is dropped where the set names it, at that end only.
  EXPECT_EQ(TrimRightOf(TrimLeftOf("\r\t key \t\r", " \t"), " \t\r"), "\r\t key");
  EXPECT_EQ(TrimLeftOf("\t\t", " \t"), "");
  EXPECT_EQ(TrimRightOf("\t\t", " \t"), "");
}

TEST(TextHelpers, CaseChangesTouchLettersOnly) {
  const std::string mixed = "aZ09 .-_~\xE9";
  EXPECT_EQ(UpperCased(mixed), "AZ09 .-_~\xE9");
  EXPECT_EQ(LowerCased(mixed), "az09 .-_~\xE9");
  // Outside a locale of its own the C library changes a-z and nothing else either.
  EXPECT_EQ(LocaleUpperCased("deflt01.eep"), "DEFLT01.EEP");
}

}  // namespace
