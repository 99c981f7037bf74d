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

TEST(MemoryDisplay, LinesShowEachKindOfFreeMemoryInNumberStyle) {
  MemoryFigures figures;
  figures.HeapFree = 4096;
  figures.DataUnlimited = true;
  figures.SystemAvailable = 2000000000;
  figures.StackLeft = -1;
  const std::vector<std::string> lines = MemoryUseLines(figures);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].substr(44), " 4096 bytes");
  EXPECT_EQ(lines[1].substr(44), " unlimited");
  EXPECT_EQ(lines[2].substr(44), " 2000000000 bytes");
  EXPECT_EQ(lines[3].substr(44), " not known");
  // Every figure is memory still to be had, and its label says so.
  for (const std::string& line : lines) {
    EXPECT_NE(line[0], ' ') << line;
    EXPECT_EQ(line.substr(0, 4), "Free") << line;
  }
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

TEST(MemoryDisplay, FreeFiguresOfThisProcessFollowWhatItTakesAndGivesBack) {
  MemoryFigures before;
  ASSERT_TRUE(ReadMemoryFigures(before));
  EXPECT_GT(before.SystemAvailable, 0);

  // Small blocks freed while a later one is held stay with the heap as free blocks. Under a
  // memory checker the heap is its own and the figure is not known (-1).
  if (before.HeapFree != -1) {
    std::vector<char*> blocks;
    for (int k = 0; k < 2000; ++k) blocks.push_back(new char[100]);
    MemoryFigures held;
    ASSERT_TRUE(ReadMemoryFigures(held));
    for (int k = 0; k < 1999; ++k) delete[] blocks[k];
    MemoryFigures freed;
    ASSERT_TRUE(ReadMemoryFigures(freed));
    EXPECT_GE(freed.HeapFree - held.HeapFree, 1900 * 100);
    delete[] blocks[1999];
  }

  // Under a data limit of its own the figure is what is left of it, and memory taken and
  // touched comes off it.
  struct rlimit data {};
  ASSERT_EQ(getrlimit(RLIMIT_DATA, &data), 0);
  const struct rlimit saved = data;
  std::ifstream status("/proc/self/status");
  long long kilobytes = -1;
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmData:", 0) == 0) kilobytes = std::stoll(line.substr(7));
  ASSERT_GT(kilobytes, 0);
  constexpr rlim_t Room = 256u << 20;
  data.rlim_cur = static_cast<rlim_t>(kilobytes) * 1024 + Room;
  if (data.rlim_max == RLIM_INFINITY || data.rlim_cur <= data.rlim_max) {
    ASSERT_EQ(setrlimit(RLIMIT_DATA, &data), 0);
    MemoryFigures limited;
    ReadMemoryFigures(limited);
    EXPECT_FALSE(limited.DataUnlimited);
    EXPECT_GT(limited.DataLeft, static_cast<int64_t>(Room) - (16 << 20));
    EXPECT_LE(limited.DataLeft, static_cast<int64_t>(Room));
    constexpr size_t Block = 8u << 20;
    std::vector<char> block(Block, 1);
    MemoryFigures after;
    ReadMemoryFigures(after);
    EXPECT_LE(after.DataLeft, limited.DataLeft - static_cast<int64_t>(Block));
    EXPECT_EQ(block[Block - 1], 1);
    ASSERT_EQ(setrlimit(RLIMIT_DATA, &saved), 0);
  }
  if (saved.rlim_cur == RLIM_INFINITY) {
    EXPECT_TRUE(before.DataUnlimited);
  }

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
