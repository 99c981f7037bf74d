// bexgrammar: prints bexprog's command-line grammar, the table its parser and --help are made
// from, as plain lines for the shell tests of the completion and the manual page:
//   command WORD            one per command ("-" is the full-screen program)
//   option WORD NAME KIND   one per name of each option offered for the command
//   values NAME V1 V2 ...   the values offered for an option, where it has its own
#include <cstdio>

#include "core/command_table.h"

int main() {
  std::fputs(CommandTableText().c_str(), stdout);
  return 0;
}
