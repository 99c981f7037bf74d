// What the real terminal writes besides the screen's cells: the too-small warning's lines, and
// terminfo strings with their padding acted on.
#include <curses.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "platform/terminal.h"

namespace {

struct TooSmallCase {
  int Columns, Rows, NeedRows;
  std::vector<std::string> Lines;
};

TEST(TooSmallText, EachSentenceOnItsOwnLinesBrokenBetweenWordsAndSizesKeptWhole) {
  const TooSmallCase cases[] = {
      {70,
       20,
       25,
       {"The terminal is 70 x 20; bexprog needs at least 80 x 25.",
        "Please make the window larger."}},
      // Just under the size needed.
      {80,
       24,
       25,
       {"The terminal is 80 x 24; bexprog needs at least 80 x 25.",
        "Please make the window larger."}},
      {79,
       43,
       43,
       {"The terminal is 79 x 43; bexprog needs at least 80 x 43.",
        "Please make the window larger."}},
      // Narrow: broken between words, never inside "80 x 25".
      {30,
       10,
       25,
       {"The terminal is 30 x 10;", "bexprog needs at least", "80 x 25.",
        "Please make the window larger."}},
      {20,
       10,
       25,
       {"The terminal is", "20 x 10; bexprog", "needs at least", "80 x 25.", "Please make the",
        "window larger."}},
      // A word wider than the terminal is cut; lines past the last row are left out.
      {6, 3, 25, {"The", "termin", "al is"}},
      {1, 2, 25, {"T", "h"}},
      {0, 5, 25, {}},
      {40, 0, 25, {}},
  };
  for (const TooSmallCase& c : cases) {
    const std::vector<std::string> lines = TooSmallText(c.Columns, c.Rows, 80, c.NeedRows);
    EXPECT_EQ(lines, c.Lines) << c.Columns << " x " << c.Rows;
    for (const std::string& line : lines) {
      EXPECT_LE(line.size(), static_cast<size_t>(c.Columns)) << line;
      EXPECT_EQ(line.find('\x01'), std::string::npos) << line;
    }
  }
}

// A question the program waits on comes before the warning, so that it is seen first however
// few rows there are.
TEST(TooSmallText, AQuestionComesFirst) {
  const std::string question = "Unsaved changes in the radio data. Discard them (Y/N)?";
  const TooSmallCase cases[] = {
      {70,
       20,
       25,
       {question, "", "The terminal is 70 x 20; bexprog needs at least 80 x 25.",
        "Please make the window larger."}},
      {30,
       10,
       25,
       {"Unsaved changes in the radio", "data. Discard them (Y/N)?", "", "The terminal is 30 x 10;",
        "bexprog needs at least", "80 x 25.", "Please make the window larger."}},
      {40, 2, 25, {"Unsaved changes in the radio data.", "Discard them (Y/N)?"}},
  };
  for (const TooSmallCase& c : cases) {
    EXPECT_EQ(TooSmallText(c.Columns, c.Rows, 80, c.NeedRows, question), c.Lines)
        << c.Columns << " x " << c.Rows;
  }
}

// The DEC terminals' descriptions carry padding ("$<5>" after cup, "$<50>" after clear); they
// have flow control (xon), so tputs sends none of it and the rest stands as it was.
TEST(TerminfoOutput, PaddingNeverGoesOutAsText) {
  FILE* sink = std::fopen("/dev/null", "w+");
  ASSERT_NE(sink, nullptr);
  const std::regex padding(R"(\$<[0-9.]+\*?/?>)");
  for (const char* type : {"vt100", "vt102", "vt220"}) {
    SCREEN* screen = newterm(type, sink, sink);
    ASSERT_NE(screen, nullptr) << type << " is not in the terminfo database";
    set_term(screen);
    int padded = 0;
    for (const char* name : {"cup", "clear", "sgr0", "bold", "rev", "blink", "smacs", "rmacs",
                             "cnorm", "civis", "el", "ed"}) {
      const char* raw = tigetstr(const_cast<char*>(name));
      if (raw == nullptr || raw == reinterpret_cast<char*>(-1)) continue;
      const std::string filled = std::string(name) == "cup" ? tiparm(raw, 4, 9) : raw;
      if (filled.find("$<") != std::string::npos) ++padded;
      std::string out;
      AddTerminfoOutput(out, filled.c_str());
      EXPECT_EQ(out, std::regex_replace(filled, padding, "")) << type << " " << name;
    }
    EXPECT_GT(padded, 0) << type << ": the description has no padding to test with";
    std::string none;
    AddTerminfoOutput(none, nullptr);
    EXPECT_EQ(none, "");
    endwin();
    delscreen(screen);
  }
  std::fclose(sink);
}

}  // namespace
