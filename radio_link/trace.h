// The protocol trace (--trace FILE): every byte sent to and received from the radio, with the
// milliseconds since the trace began and its direction, one exchange a line, in hex and as
// printable text. An exchange is what the program sends and what comes back before it sends
// again; a byte sent after a pause (nothing sent or received for PauseMicros) starts an
// exchange of its own, with its own time, so paced sends show their pauses. A change of the
// line speed is a line of its own.
//
//   000123 ms  > 53 32 32                   S22
//              < 53 32 32                   S22
//   000200 ms  = line speed 600 baud
#pragma once

#include <cstdint>
#include <string>

struct LinkTraceState {
  bool On = false;
  std::string Path;
  int64_t StartMicros = 0;
  // The exchange being collected: its start time, the bytes sent and those received.
  bool Open = false;
  int64_t ExchangeMicros = 0;
  int64_t LastTrafficMicros = 0;  // the last byte sent or received
  std::string Sent;
  std::string Received;
  // What of the exchange is in the file already: each full line goes out as soon as its bytes
  // are there, so a trace of a program that hangs shows everything up to the last few bytes.
  size_t SentWritten = 0;
  size_t ReceivedWritten = 0;
  bool StampWritten = false;  // the exchange's first line, with its time, is out
  bool Failed = false;        // the file could not be written; the trace stops
  std::string Error;
};
extern LinkTraceState LinkTrace;

// Every byte sent while On, for callers that check afterwards what a write stored; Traffic is
// told after each send and receive (progress displays).
struct SentBytesState {
  bool On = false;
  std::string Bytes;
  size_t ReceivedCount = 0;
  void (*Traffic)() = nullptr;
};
extern SentBytesState SentBytes;

// Who is told, once, that the trace file could not be written (a full disk, a file-size limit):
// the batch commands say it on standard error; nullptr shows it on message row 22. The trace
// stops there and the work goes on.
extern void (*TellTraceFailure)(const std::string& text);

// Starts a trace into the file (replacing it); false with the reason when it cannot be written.
bool StartLinkTrace(const std::string& path, std::string& error);
// Called by the serial line for every byte written to and read from the device.
void TraceSent(const std::string& bytes);
void TraceReceived(const std::string& bytes);
// Called by the serial line when it switches the line to another speed.
void TraceLineSpeed(int baud);
// Silence after which a byte sent starts an exchange of its own.
constexpr int64_t TracePauseMicros = 20000;
// Writes the exchange being collected (before the program ends, or at a pause).
void FlushLinkTrace();
// Ends the trace: the last exchange is written and tracing stops.
void StopLinkTrace();
// The lines of one exchange: timestamp, "> " + sent bytes, then "< " + received bytes, each in
// hex with the printable text beside it (CR shown as "\r", other unprintable bytes as ".").
std::string TraceExchangeText(int64_t milliseconds, const std::string& sent,
                              const std::string& received);
