// The protocol trace (--trace FILE): every byte sent to and received from the radio, with the
// milliseconds since the trace began and its direction, one exchange a line, in hex and as
// printable text. An exchange is what the program sends and what comes back before it sends
// again.
//
//   000123 ms  > 53 32 32                   S22
//              < 53 32 32                   S22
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
  std::string Sent;
  std::string Received;
  bool Failed = false;  // the file could not be written; the trace stops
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

// Starts a trace into the file (replacing it); false with the reason when it cannot be written.
bool StartLinkTrace(const std::string& path, std::string& error);
// Called by the serial line for every byte written to and read from the device.
void TraceSent(const std::string& bytes);
void TraceReceived(const std::string& bytes);
// Writes the exchange being collected (before the program ends, or at a pause).
void FlushLinkTrace();
// Ends the trace: the last exchange is written and tracing stops.
void StopLinkTrace();
// The lines of one exchange: timestamp, "> " + sent bytes, then "< " + received bytes, each in
// hex with the printable text beside it (CR shown as "\r", other unprintable bytes as ".").
std::string TraceExchangeText(int64_t milliseconds, const std::string& sent,
                              const std::string& received);
