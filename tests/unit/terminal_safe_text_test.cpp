// Text from outside (file cells, device names, radio replies) on its way to a terminal: control
// characters and malformed bytes become '?', everything printable stays as it was.
#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"

namespace {

TEST(TerminalSafeText, ControlCharactersBecomeQuestionMarks) {
  const struct {
    const char* Name;
    std::string In;
    std::string Out;
  } cases[] = {
      {"plain text stays", "line 3: mode 'AM'", "line 3: mode 'AM'"},
      {"tabs and line feeds stay", "a\tb\nc", "a\tb\nc"},
      {"an escape sequence loses its escape", "\x1b[2J", "?[2J"},
      {"a title change loses escape and bell", "\x1b]0;x\x07", "?]0;x?"},
      {"carriage return and backspace", "ok\rno\b", "ok?no?"},
      {"delete", "a\x7f", "a?"},
      {"a C1 control in UTF-8",
       "\xc2\x9b"
       "1m",
       "?1m"},
      {"a raw C1 byte is malformed UTF-8",
       "\x9b"
       "1m",
       "?1m"},
      {"a cut-short sequence", "ab\xe2\x95", "ab??"},
      {"accents and box drawing stay", "caf\xc3\xa9 \xe2\x95\x94", "caf\xc3\xa9 \xe2\x95\x94"},
      {"a no-break space stays", "\xc2\xa0", "\xc2\xa0"},
  };
  for (const auto& c : cases) EXPECT_EQ(TerminalSafeText(c.In), c.Out) << c.Name;
}

}  // namespace
