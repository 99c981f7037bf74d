// The Windows command line of a started program: each argument quoted so that the C runtime
// reads back exactly the argument vector it was given, and lines split as the C runtime does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win_command_line.h"

namespace {

struct QuoteCase {
  const char* Name;
  std::string Argument;
  std::string Quoted;
};

class Quoting : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(Quoting, QuotesOnlyWhatNeedsIt) {
  EXPECT_EQ(QuotedArgument(GetParam().Argument), GetParam().Quoted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Quoting,
    ::testing::Values(
        QuoteCase{"Plain", "report", "report"},
        QuoteCase{"PathWithBackslashes", R"(C:\bexprog\DEFLT03.EEP)", R"(C:\bexprog\DEFLT03.EEP)"},
        QuoteCase{"Empty", "", R"("")"}, QuoteCase{"Blank", "Program Files", R"("Program Files")"},
        QuoteCase{"Tab", "a\tb", "\"a\tb\""}, QuoteCase{"Quote", R"(say "hi")", R"("say \"hi\"")"},
        QuoteCase{"QuoteWithoutBlank", R"(a"b)", R"("a\"b")"},
        QuoteCase{"BackslashBeforeQuote", R"(a\"b)", R"("a\\\"b")"},
        QuoteCase{"TrailingBackslashInQuotes", R"(C:\Program Files\)", R"("C:\Program Files\\")"},
        QuoteCase{"BackslashesInsideStayOne", R"(a\\b c)", R"("a\\b c")"}),
    [](const auto& test) { return std::string(test.param.Name); });

// Every argument vector comes back whole from its command line, whatever it holds.
TEST(CommandLine, EveryVectorReadsBackAsItself) {
  const std::vector<std::vector<std::string>> vectors = {
      {"bexprog.exe", "read", "--port", "COM7", "out.EEP"},
      {R"(C:\Program Files\bexprog\bexprog.exe)", "program", R"(D:\radio data\LOW.EEP)"},
      {"x", "", "", "y"},
      {"x", R"(\)", R"(\\)", R"(\")", R"(a\)", R"(a\\ b\\)"},
      {"x", R"("")", R"(" ")", R"(""")", "\"quoted\" and \\\"escaped\\\""},
      {"x", "a\tb", " lead", "trail ", "\xC3\xA9t\xC3\xA9 \xE2\x94\x80"},
  };
  for (const std::vector<std::string>& argv : vectors) {
    const std::string line = CommandLineOf(argv);
    EXPECT_EQ(SplitCommandLine(line), argv) << line;
  }
}

struct SplitCase {
  const char* Name;
  std::string Line;
  std::vector<std::string> Arguments;
};

class Splitting : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Splitting, ReadsLikeTheRuntime) {
  EXPECT_EQ(SplitCommandLine(GetParam().Line), GetParam().Arguments);
}

// The C runtime's own examples of its rules, and the blanks around arguments.
INSTANTIATE_TEST_SUITE_P(
    Cases, Splitting,
    ::testing::Values(
        SplitCase{"QuotedFirst", R"("abc" d e)", {"abc", "d", "e"}},
        SplitCase{"QuotesInsideAnArgument", R"(a\\b d"e f"g h)", {R"(a\\b)", "de fg", "h"}},
        SplitCase{"OddBackslashesQuote", R"(a\\\"b c d)", {R"(a\"b)", "c", "d"}},
        SplitCase{"EvenBackslashesQuote", R"(a\\\\"b c" d e)", {R"(a\\b c)", "d", "e"}},
        SplitCase{"DoubledQuoteInQuotes", R"("a""b" c)", {R"(a"b)", "c"}},
        SplitCase{"Blanks", "  a \t b  ", {"a", "b"}},
        SplitCase{"EmptyQuoted", R"(a "" b)", {"a", "", "b"}}, SplitCase{"Nothing", "   ", {}}),
    [](const auto& test) { return std::string(test.param.Name); });

}  // namespace
