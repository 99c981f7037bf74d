// The protocol trace: exchanges collected from the serial line and appended to the trace file
// as each one ends, so a trace of a program that stopped still holds all but the last exchange.
#include "radio_link/trace.h"

#include <cstdio>

#include "platform/clock.h"
#include "platform/files.h"

LinkTraceState LinkTrace;
SentBytesState SentBytes;

namespace {

// Bytes a line shows in hex before it goes on in the next line.
constexpr size_t BytesPerLine = 16;

std::string PrintableText(const std::string& bytes) {
  std::string text;
  for (const char ch : bytes) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == '\r') {
      text += "\\r";
    } else if (c >= 0x20 && c < 0x7F) {
      text += static_cast<char>(c);
    } else {
      text += '.';
    }
  }
  return text;
}

// "> 53 32 32 ...    S22" lines of one direction, BytesPerLine bytes each.
std::string DirectionLines(const std::string& lead, char arrow, const std::string& bytes) {
  std::string text;
  for (size_t at = 0; at < bytes.size(); at += BytesPerLine) {
    const std::string part = bytes.substr(at, BytesPerLine);
    std::string hex;
    for (const char ch : part) {
      char cell[4];
      std::snprintf(cell, sizeof cell, "%02X ", static_cast<unsigned char>(ch));
      hex += cell;
    }
    hex.resize(BytesPerLine * 3, ' ');
    text += (at == 0 ? lead : std::string(lead.size(), ' ')) + arrow + ' ' + hex + ' ' +
            PrintableText(part) + '\n';
  }
  return text;
}

void WriteExchange() {
  if (!LinkTrace.Open) return;
  LinkTrace.Open = false;
  const int64_t ms = (LinkTrace.ExchangeMicros - LinkTrace.StartMicros) / 1000;
  const std::string text = TraceExchangeText(ms, LinkTrace.Sent, LinkTrace.Received);
  LinkTrace.Sent.clear();
  LinkTrace.Received.clear();
  if (LinkTrace.Failed) return;
  if (!AppendToFile(LinkTrace.Path, text, LinkTrace.Error)) LinkTrace.Failed = true;
}

}  // namespace

std::string TraceExchangeText(int64_t milliseconds, const std::string& sent,
                              const std::string& received) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%06lld ms  ", static_cast<long long>(milliseconds));
  const std::string lead = stamp;
  const std::string blank(lead.size(), ' ');
  std::string text;
  if (!sent.empty()) text += DirectionLines(lead, '>', sent);
  if (!received.empty()) text += DirectionLines(text.empty() ? lead : blank, '<', received);
  return text;
}

bool StartLinkTrace(const std::string& path, std::string& error) {
  LinkTrace = LinkTraceState{};
  if (!WriteFileAtomically(path, "", error)) return false;
  LinkTrace.On = true;
  LinkTrace.Path = path;
  LinkTrace.StartMicros = NowMicros();
  return true;
}

void TraceSent(const std::string& bytes) {
  if (SentBytes.On) {
    SentBytes.Bytes += bytes;
    if (SentBytes.Traffic != nullptr) SentBytes.Traffic();
  }
  if (!LinkTrace.On || bytes.empty()) return;
  const int64_t now = NowMicros();
  // A send after something came back, or after a pause, starts the next exchange.
  if (LinkTrace.Open &&
      (!LinkTrace.Received.empty() || now - LinkTrace.LastTrafficMicros >= TracePauseMicros))
    WriteExchange();
  if (!LinkTrace.Open) {
    LinkTrace.Open = true;
    LinkTrace.ExchangeMicros = now;
  }
  LinkTrace.LastTrafficMicros = now;
  LinkTrace.Sent += bytes;
}

void TraceReceived(const std::string& bytes) {
  if (SentBytes.On) {
    SentBytes.ReceivedCount += bytes.size();
    if (SentBytes.Traffic != nullptr) SentBytes.Traffic();
  }
  if (!LinkTrace.On || bytes.empty()) return;
  if (!LinkTrace.Open) {
    LinkTrace.Open = true;
    LinkTrace.ExchangeMicros = NowMicros();
  }
  LinkTrace.LastTrafficMicros = NowMicros();
  LinkTrace.Received += bytes;
}

void TraceLineSpeed(int baud) {
  if (!LinkTrace.On) return;
  WriteExchange();
  if (LinkTrace.Failed) return;
  char line[64];
  std::snprintf(line, sizeof line, "%06lld ms  = line speed %d baud\n",
                static_cast<long long>((NowMicros() - LinkTrace.StartMicros) / 1000), baud);
  if (!AppendToFile(LinkTrace.Path, line, LinkTrace.Error)) LinkTrace.Failed = true;
}

void FlushLinkTrace() {
  WriteExchange();
}

void StopLinkTrace() {
  WriteExchange();
  LinkTrace.On = false;
}
