// The real printer: device files take the job appended, a device that stops taking bytes fails
// the job instead of holding the program, and queue names that are not plain names are refused
// before any print program runs.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/real_platform.h"

namespace {

namespace fs = std::filesystem;

class RealPrinter : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("bex_printer_" + std::to_string(::getpid()));
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }

  std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path Dir;
  LpPrinter Printer;
};

TEST_F(RealPrinter, ADeviceFileTakesEachJobAppended) {
  const fs::path device = Dir / "lpt1.out";
  Printer.Destination[1] = device.string();
  EXPECT_TRUE(Printer.Ready(1));
  std::string error;
  ASSERT_TRUE(Printer.Print(1, "first\r\n", error)) << error;
  ASSERT_TRUE(Printer.Print(1, "second\r\n", error)) << error;
  EXPECT_EQ(Slurp(device), "first\r\nsecond\r\n");
}

TEST_F(RealPrinter, ADeviceThatStopsTakingBytesFailsTheJob) {
  // A pipe whose reader never reads fills up like a printer that is switched off.
  const fs::path fifo = Dir / "stalled";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  Printer.Destination[2] = fifo.string();
  Printer.StallTimeoutMs = 50;
  std::string error;
  EXPECT_FALSE(Printer.Print(2, std::string(1 << 20, 'x'), error));
  EXPECT_EQ(error, "the printer takes no more data");
  ::close(reader);
}

TEST_F(RealPrinter, WithoutLpAndLpstatThePrinterNamesTheCupsClient) {
  Printer.LpProgram = (Dir / "no-lp").string();
  Printer.LpstatProgram = (Dir / "no-lpstat").string();
  for (const std::string destination : {"", "queue:office"}) {
    Printer.Destination[1] = destination;
    EXPECT_FALSE(Printer.Ready(1)) << destination;
    EXPECT_EQ(Printer.MissingSoftware(), "the CUPS client (cups-client)") << destination;
    std::string error;
    EXPECT_FALSE(Printer.Print(1, "job\r\n", error)) << destination;
    EXPECT_EQ(error, "printing needs the CUPS client (cups-client)") << destination;
    EXPECT_EQ(Printer.MissingSoftware(), "the CUPS client (cups-client)") << destination;
  }
  // A device that cannot be opened is the printer's trouble, not missing software.
  Printer.Destination[1] = (Dir / "no-such-folder" / "lpt1").string();
  EXPECT_FALSE(Printer.Ready(1));
  EXPECT_EQ(Printer.MissingSoftware(), "");
}

TEST_F(RealPrinter, QueueNamesThatAreNotPlainNamesAreRefused) {
  const struct {
    const char* Name;
    std::string Destination;
  } cases[] = {
      {"a leading dash would be an option", "queue:-hprint.example"},
      {"a blank splits the name", "queue:office laser"},
      {"a slash is no queue name", "queue:../x"},
      {"a hash is no queue name", "queue:lab#2"},
      {"control characters", "queue:\x1b[2Jq"},
  };
  for (const auto& c : cases) {
    Printer.Destination[1] = c.Destination;
    EXPECT_FALSE(Printer.Ready(1)) << c.Name;
    std::string error;
    EXPECT_FALSE(Printer.Print(1, "job\r\n", error)) << c.Name;
    EXPECT_EQ(error, "the print queue name is not valid") << c.Name;
  }
}

}  // namespace
