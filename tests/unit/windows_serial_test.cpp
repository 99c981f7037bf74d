// The Windows serial port's names and messages: what a port name opens, what an open that
// failed says, and what the fleet names a port's file.
#ifdef _WIN32
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/serial_port.h"

TEST(WindowsSerial, NamesThatAreNoComPortAreRefusedBeforeAnyOpen) {
  for (const char* name : {"/dev/ttyS0", "COM0", "COM257", "LPT1", "C:\\radio.EEP", ""}) {
    ComSerial port;
    std::string error;
    EXPECT_FALSE(port.Open(name, error)) << name;
    EXPECT_EQ(error, std::string("No such serial port: ") + name +
                         ". Give COM1 to COM256; bexprog --list-ports shows the ports there are.");
    EXPECT_EQ(port.LastError(), error);
    EXPECT_FALSE(port.IsOpen());
  }
}

TEST(WindowsSerial, APortThatIsNotThereSaysSoByItsShortName) {
  ComSerial port;
  std::string error;
  EXPECT_FALSE(port.Open("\\\\.\\com249", error));
  EXPECT_EQ(error, "No such serial device: COM249. Check the cable, or see bexprog --list-ports.");
  // A port that is not open offers nothing and takes nothing, and no wait on it waits.
  EXPECT_EQ(port.Available(), 0);
  EXPECT_EQ(port.Read(10), "");
  EXPECT_FALSE(port.Write("V"));
  EXPECT_FALSE(port.WaitReadable(0));
  EXPECT_EQ(port.ArrivalEvent(), nullptr);
}

TEST(WindowsSerial, OpenErrors) {
  const struct {
    DWORD Error;
    const char* Text;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND,
       "No such serial device: COM7. Check the cable, or see bexprog --list-ports."},
      {ERROR_ACCESS_DENIED, "The serial port COM7 is in use by another program."},
      {ERROR_SHARING_VIOLATION, "The serial port COM7 is in use by another program."},
      {ERROR_GEN_FAILURE, "The serial port COM7 does not answer (unplugged?)."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SerialOpenError("\\\\.\\COM7", static_cast<int>(c.Error)), c.Text) << c.Error;
  EXPECT_EQ(SerialOpenError("com7", ERROR_NOT_ENOUGH_MEMORY).rfind("Cannot open COM7: ", 0), 0u);
}

// Every spelling of a port is one device with one name for its files.
TEST(WindowsSerial, SpellingsOfOnePort) {
  for (const char* name : {"COM7", "com7", "COM7:", "\\\\.\\COM7", "\\\\.\\cOm7"}) {
    EXPECT_EQ(SerialDeviceIdentity(name), "\\\\.\\COM7") << name;
    EXPECT_EQ(SerialPortFileStem(name), "COM7") << name;
  }
  EXPECT_NE(SerialDeviceIdentity("COM7"), SerialDeviceIdentity("COM17"));
}

TEST(WindowsSerial, TheListSaysSomethingEvenWithoutPorts) {
  const std::vector<std::string> lines = ListSerialPorts();
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines)
    EXPECT_TRUE(line.rfind("COM", 0) == 0 || line == "No serial ports were found.") << line;
}
#endif
