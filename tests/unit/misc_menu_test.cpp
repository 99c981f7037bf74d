// The data folder rules of the miscellaneous menu and the memory figures of this platform.
#include "files_reports/misc_menu.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/memory_use.h"
#include "support/headless.h"

namespace {

TEST(DataDirectoryText, BackslashesBecomeSlashesAndTheFolderEndsInASlash) {
  struct Case {
    const char* Typed;
    const char* Directory;
  };
  const Case cases[] = {
      {"c:\\radio", "c:/radio/"}, {"radio", "radio/"}, {"/srv/Radio/", "/srv/Radio/"},
      {"a\\b\\", "a/b/"},         {"../up", "../up/"}, {"Mixed Case", "Mixed Case/"},
  };
  for (const Case& c : cases) EXPECT_EQ(DirectoryFromAnswer(c.Typed), c.Directory) << c.Typed;
}

class DataDirectoryCheck : public HeadlessSession {};

TEST_F(DataDirectoryCheck, MissingAndUnwritableFoldersAreToldApart) {
  ASSERT_EQ(mkdir("good", 0755), 0);
  ASSERT_EQ(mkdir("locked", 0555), 0);
  std::ofstream("plain.txt") << "x";
  const bool root = geteuid() == 0;  // root writes into any folder
  struct Case {
    const char* Directory;
    const char* Refusal;  // "" accepted
  };
  const std::vector<Case> cases = {
      {"good/", ""},
      {"./", ""},
      {"nowhere/", "The folder nowhere/ does not exist."},
      {"good/deeper/", "The folder good/deeper/ does not exist."},
      {"plain.txt/", "The folder plain.txt/ does not exist."},
      {"locked/", root ? "" : "The folder locked/ cannot be written to."},
  };
  for (const Case& c : cases) EXPECT_EQ(DirectoryRefusal(c.Directory), c.Refusal) << c.Directory;
  chmod("locked", 0755);
}

TEST(MemoryDisplay, LinesShowEachFigureInNumberStyle) {
  MemoryFigures figures;
  figures.SystemAvailable = 2000000000;
  figures.ResidentBytes = 4096;
  figures.HeapInUse = -1;
  figures.StackUnlimited = true;
  const std::vector<std::string> lines = MemoryUseLines(figures);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].substr(44), " 2000000000 bytes");
  EXPECT_EQ(lines[1].substr(44), " 4096 bytes");
  EXPECT_EQ(lines[2].substr(44), " not known");
  EXPECT_EQ(lines[3].substr(44), " unlimited");
  for (const std::string& line : lines) EXPECT_NE(line[0], ' ') << line;
}

// A call that goes deeper into the stack before it reads the figures.
__attribute__((noinline)) int64_t StackLeftDeeper(int depth) {
  volatile char pad[16384];
  std::memset(const_cast<char*>(pad), depth, sizeof(pad));
  if (depth > 0) return StackLeftDeeper(depth - 1) + pad[0] - depth;
  MemoryFigures figures;
  ReadMemoryFigures(figures);
  return figures.StackLeft;
}

TEST(MemoryDisplay, FiguresOfThisProcessAreSane) {
  MemoryFigures before;
  ASSERT_TRUE(ReadMemoryFigures(before));
  EXPECT_GT(before.SystemAvailable, 0);
  EXPECT_GT(before.ResidentBytes, 0);
  // Under a memory checker the heap is its own and the figure is not known (-1).
  const bool heapKnown = before.HeapInUse != -1;
  if (heapKnown) {
    EXPECT_GT(before.HeapInUse, 0);
  }

  // Eight megabytes taken and touched show in the heap and the resident size.
  constexpr size_t Block = 8u << 20;
  std::vector<char> block(Block, 1);
  MemoryFigures after;
  ASSERT_TRUE(ReadMemoryFigures(after));
  if (heapKnown) {
    EXPECT_GE(after.HeapInUse - before.HeapInUse, static_cast<int64_t>(Block));
  }
  EXPECT_GE(after.ResidentBytes - before.ResidentBytes, static_cast<int64_t>(Block / 2));
  EXPECT_EQ(block[Block - 1], 1);

  struct rlimit limit {};
  ASSERT_EQ(getrlimit(RLIMIT_STACK, &limit), 0);
  if (limit.rlim_cur == RLIM_INFINITY) {
    EXPECT_TRUE(before.StackUnlimited);
    return;
  }
  ASSERT_GT(before.StackLeft, 0);
  EXPECT_LT(before.StackLeft, static_cast<int64_t>(limit.rlim_cur));
  // Going about 128 KB deeper leaves at least that much less.
  const int64_t deeper = StackLeftDeeper(8);
  EXPECT_LE(deeper, before.StackLeft - 8 * 16384);
  EXPECT_GT(deeper, 0);
}

}  // namespace
