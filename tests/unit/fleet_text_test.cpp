// The fleet's summary table and CSV log as golden text, the file names of a fleet read and the
// ports --ports-from-list takes.
#include <gtest/gtest.h>

#include "core/command_line.h"
#include "core/fleet.h"

namespace {

// GCC 12 at -O3 takes the copy of a short text into a string that has just been made for a
// read of the string before it was set (-Wmaybe-uninitialized within <bits/char_traits.h>, GCC
// bug 105562); nothing here is read before it is written.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
std::vector<FleetRow> SampleRows() {
  FleetRow passed;
  passed.Port = "/dev/ttyUSB0";
  passed.Model = 3;
  passed.Firmware = "CB";
  passed.Result = "passed";
  passed.Seconds = 21.04;
  passed.ProgrammerId = "0012";
  passed.BytesStored = 13;
  passed.BytesCovered = 229;
  FleetRow wrong = passed;
  wrong.Port = "/dev/ttyUSB1";
  wrong.Result = "failed";
  wrong.Seconds = 21.35;
  wrong.FirstDifference = "50 written 31 read 30";
  wrong.Reason = "verify failed: 1 of 180 addresses differ, the radio \"holds\" 30";
  wrong.ProgrammerId = "0013";
  wrong.BytesStored = 229;
  wrong.BytesCovered = 229;
  FleetRow gone;
  gone.Port = "/dev/ttyUSB2";
  gone.Result = "interrupted: partly written";
  gone.Reason = "interrupted after 2 of 5 stores: the radio is partly written";
  gone.Seconds = 9.96;
  gone.ProgrammerId = "0014";
  return {passed, wrong, gone};
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

TEST(FleetText, SummaryTable) {
  // A column is as wide as its longest cell plus two blanks, and the last one is not padded. The
  // reasons follow the count of passes, with no line for the row that has none.
  EXPECT_EQ(
      FleetSummaryText(SampleRows()),
      "PORT          MODEL  FIRMWARE  RESULT                       SECONDS  FIRST DIFFERENCE\n"
      "/dev/ttyUSB0  3      CB        passed                       21.0     -\n"
      "/dev/ttyUSB1  3      CB        failed                       21.4     50 written 31 read 30\n"
      "/dev/ttyUSB2  -      -         interrupted: partly written  10.0     -\n"
      "1 of 3 radios passed\n"
      "/dev/ttyUSB1: verify failed: 1 of 180 addresses differ, the radio \"holds\" 30\n"
      "/dev/ttyUSB2: interrupted after 2 of 5 stores: the radio is partly written\n");
}

TEST(FleetText, LogRowsWithAndWithoutHeader) {
  const std::string rows =
      "/dev/ttyUSB0,3,CB,passed,21.0,,,0012,2026-12-24 16:20:00,13 of 229\r\n"
      "/dev/ttyUSB1,3,CB,failed,21.4,50 written 31 read 30,\"verify failed: 1 of 180 addresses "
      "differ, the radio \"\"holds\"\" 30\",0013,2026-12-24 16:20:00,229 of 229\r\n"
      "/dev/ttyUSB2,,,interrupted: partly written,10.0,,interrupted after 2 of 5 stores: the "
      "radio is partly written,0014,2026-12-24 16:20:00,\r\n";
  EXPECT_EQ(FleetLogText(SampleRows(), "2026-12-24 16:20:00", true),
            "port,model,firmware,result,seconds,first difference,reason,programmer id,date,bytes "
            "stored\r\n" +
                rows);
  EXPECT_EQ(FleetLogText(SampleRows(), "2026-12-24 16:20:00", false), rows);
}

TEST(FleetText, PortFileNames) {
  const struct {
    const char* Port;
    const char* Name;
  } cases[] = {{"/dev/ttyUSB0", "ttyUSB0"},
               {"/dev/pts/3", "pts-3"},
               {"/dev/serial/by-id/usb-FTDI_A1", "serial-by-id-usb-FTDI_A1"},
               {"/tmp/port", "tmp-port"},
               {"/dev/", "port"}};
  for (const auto& c : cases) EXPECT_EQ(PortFileName(c.Port), c.Name) << c.Port;
}

#ifdef _WIN32
// COM7.EEP would be the port itself on Windows: a port's file carries a mark after its name.
TEST(FleetText, WindowsPortFileNamesAreNoDevices) {
  for (const char* port : {"COM7", "com7", "\\\\.\\COM7"})
    EXPECT_EQ(PortFileName(port), "COM7_") << port;
  EXPECT_EQ(PortFileName("COM12"), "COM12");
}
#endif

TEST(FleetText, PortsFromTheList) {
  // The by-id lines are links to ports listed above them and must not yield a port twice; the
  // closing line is no port at all.
  const std::vector<std::string> lines{
      "/dev/ttyS0  driver serial8250",
      "/dev/ttyUSB0  driver ftdi_sio  FTDI FT232R USB UART",
      "/dev/ttyUSB1  driver ftdi_sio  FTDI FT232R USB UART",
      "/dev/ttyACM0  driver cdc_acm",
      "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1-if00-port0  -> /dev/ttyUSB0",
      "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_B2-if00-port0  -> /dev/ttyUSB1",
      "no other serial ports"};
  // An exception counts as a full path or as the name without "/dev/". It must match whole:
  // "/dev/ttyUSB", "USB0" and "/dev/ttyUSB1x" take nothing out.
  const struct {
    std::vector<std::string> Except;
    std::vector<std::string> Ports;
  } cases[] = {
      {{}, {"/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyACM0"}},
      {{"/dev/ttyS0", "ttyACM0"}, {"/dev/ttyUSB0", "/dev/ttyUSB1"}},
      {{"/dev/ttyUSB", "USB0", "/dev/ttyUSB1x"},
       {"/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyACM0"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FleetListedPorts(lines, c.Except), c.Ports) << testing::PrintToString(c.Except);
}

// A Windows list: its COM ports, each left out by any spelling of its name.
TEST(FleetText, PortsFromAWindowsList) {
  const std::vector<std::string> lines{"COM1  \\Device\\Serial0", "COM3  \\Device\\VCP0",
                                       "COM12  \\Device\\USBSER000", "No serial ports were found."};
  const struct {
    std::vector<std::string> Except;
    std::vector<std::string> Ports;
  } cases[] = {
      {{}, {"COM1", "COM3", "COM12"}},
      {{"com1", "\\\\.\\COM12"}, {"COM3"}},
      {{"COM", "COM123", "COM1x"}, {"COM1", "COM3", "COM12"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FleetListedPorts(lines, c.Except), c.Ports) << testing::PrintToString(c.Except);
}

// A child's progress lines as the parent takes them: split anywhere between reads, with values
// out of range held to what the progress line can draw.
TEST(FleetText, ProgressLinesMakeTheRowAndTheProgressLine) {
  const std::string bar100 = "[" + std::string(20, '#') + "]";
  const std::string bar0 = "[" + std::string(20, '.') + "]";
  const struct {
    const char* Name;
    std::vector<std::string> Pieces;
    int Status;
    std::string Line;  // the end of the progress line while the child runs
    std::string Result, Reason, Firmware;
  } cases[] = {
      {"lines split between reads",
       {"phase rea", "ding\nradio 3 C", "B\nperc", "ent 50\n", "result passed done\n"},
       0,
       "reading          [##########..........]  50%",
       "passed",
       "",
       "CB"},
      {"a percent past 100 is a full bar",
       {"phase writing\npercent 250\n"},
       1,
       "writing          " + bar100 + " 100%",
       "failed",
       "the command ended with status 1",
       ""},
      {"a negative percent is an empty bar",
       {"phase writing\npercent -7\n"},
       1,
       "writing          " + bar0 + "   0%",
       "failed",
       "the command ended with status 1",
       ""},
      {"a percent past any number",
       {"percent 99999999999999999999\n"},
       1,
       "starting         " + bar100 + " 100%",
       "failed",
       "the command ended with status 1",
       ""},
      {"a line without its end is not taken",
       {"phase reading\npercent 40"},
       1,
       "reading          " + bar0 + "   0%",
       "failed",
       "the command ended with status 1",
       ""},
      {"the stores of a write",
       {"phase writing\nstores 2 5\npercent 40\nreason write refused\nresult failed partly\n"},
       1,
       "writing 2/5      [########............]  40%",
       "failed",
       "write refused",
       ""},
      // A child ended by a signal before its result line: its progress says what the radio
      // may hold.
      {"killed while writing",
       {"phase checking\nstores 0 5\nphase writing\nstores 2 5\n"},
       137,
       "writing 2/5      " + bar0 + "   0%",
       "interrupted: partly written",
       "",
       ""},
      {"killed in the read-back after every store",
       {"stores 0 5\nphase writing\nstores 5 5\nphase reading back\n"},
       130,
       "reading back     " + bar0 + "   0%",
       "interrupted: written, not checked",
       "",
       ""},
      {"killed in the check read before any store",
       {"phase checking\nstores 0 5\n"},
       130,
       "checking         " + bar0 + "   0%",
       "interrupted: untouched",
       "",
       ""},
      {"a verify killed while comparing",
       {"phase checking\nphase reading back\nphase comparing\n"},
       130,
       "comparing        " + bar0 + "   0%",
       "interrupted: untouched",
       "",
       ""},
  };
  for (const auto& c : cases) {
    std::string line;
    const FleetRow row = FleetRowFromProgress("/dev/ttyUSB0", c.Pieces, c.Status, line);
    EXPECT_EQ(line.substr(line.size() - std::min(line.size(), c.Line.size())), c.Line) << c.Name;
    EXPECT_EQ(row.Result, c.Result) << c.Name;
    EXPECT_EQ(row.Reason, c.Reason) << c.Name;
    EXPECT_EQ(row.Firmware, c.Firmware) << c.Name;
  }
}

// The bytes a write stored reach the log's last column; a radio that stored none says nothing.
TEST(FleetText, BytesStoredFromProgressToLog) {
  std::string line;
  FleetRow row = FleetRowFromProgress(
      "/dev/ttyUSB0", {"phase writing\nstored 1", "3 229\nresult passed done\n"}, 0, line);
  EXPECT_EQ(row.BytesStored, 13);
  EXPECT_EQ(row.BytesCovered, 229);
  const std::string log = FleetLogText({row}, "2026-12-24 16:20:00", false);
  EXPECT_EQ(log.substr(log.size() - 12), ",13 of 229\r\n") << log;
  row = FleetRowFromProgress("/dev/ttyUSB0", {"phase reading\nresult failed untouched\n"}, 1, line);
  EXPECT_EQ(row.BytesStored, -1);
  const std::string none = FleetLogText({row}, "2026-12-24 16:20:00", false);
  EXPECT_EQ(none.substr(none.size() - 11), "16:20:00,\r\n") << none;
  // A write that did not pass tells the plan's count only when every store was confirmed.
  row = FleetRowFromProgress(
      "/dev/ttyUSB0",
      {"stores 0 5\nstored 229 229\nphase writing\nstores 1 5\nresult interrupted partly\n"}, 130,
      line);
  EXPECT_EQ(row.BytesStored, -1);
  row = FleetRowFromProgress("/dev/ttyUSB0",
                             {"stores 0 5\nstored 229 229\nphase writing\nstores 5 5\n"
                              "phase comparing\nresult failed done\n"},
                             1, line);
  EXPECT_EQ(row.BytesStored, 229);
}

}  // namespace

namespace {

// Names on standard output keep what a terminal shows as text and escape the rest, so no name
// can send an escape sequence or break a line.
TEST(FleetText, NamesAreShownWithTheirControlCharactersEscaped) {
  const struct {
    const char* Name;
    const char* Shown;
  } cases[] = {
      {"RADIO1.EEP", "RADIO1.EEP"},
      {"r\xc3\xa4"
       "dio \xe2\x82\xac.EEP",
       "r\xc3\xa4"
       "dio \xe2\x82\xac.EEP"},  // UTF-8 stays
      {"\x1b]0;owned\x07.EEP", "\\x1B]0;owned\\x07.EEP"},
      {"two\nlines\t.EEP", "two\\x0Alines\\x09.EEP"},
      {"del\x7f", "del\\x7F"},
      {"c1 \xc2\x9b"
       "1m",
       "c1 \\xC2\\x9B1m"},                           // a C1 control in UTF-8
      {"cut \xe2\x82", "cut \\xE2\\x82"},            // a sequence cut short
      {"overlong \xc0\xaf", "overlong \\xC0\\xAF"},  // no shortest form
      {"surrogate \xed\xa0\x80", "surrogate \\xED\\xA0\\x80"},
      {"past \xf5\x80\x80\x80", "past \\xF5\\x80\\x80\\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapedName(c.Name), c.Shown) << c.Name;

  std::vector<FleetRow> rows = SampleRows();
  rows[1].Port = "/dev/\x1b[2Jx";
  rows[1].Reason = "bad\x1b[31m";
  const std::string text = FleetSummaryText(rows);
  EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
  EXPECT_NE(text.find("/dev/\\x1B[2Jx  3"), std::string::npos) << text;
  EXPECT_NE(text.find("/dev/\\x1B[2Jx: bad\\x1B[31m\n"), std::string::npos) << text;
}

}  // namespace
