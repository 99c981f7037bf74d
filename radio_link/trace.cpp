// The protocol trace: exchanges collected from the serial line and appended to the trace file a
// line at a time as the bytes come, so a trace of a program that stopped holds all but the last
// line's few bytes.
#include "radio_link/trace.h"

#include <cstdio>
#include <cstring>

#include "platform/clock.h"
#include "platform/files.h"
#include "ui/console.h"

LinkTraceState LinkTrace;
SentBytesState SentBytes;
void (*TellTraceFailure)(const std::string& text) = nullptr;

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

void AppendTrace(const std::string& text) {
  if (LinkTrace.Failed || text.empty()) return;
  if (AppendToFile(LinkTrace.Path, text, LinkTrace.Error)) return;
  LinkTrace.Failed = true;
  const std::string told = "The trace " + LinkTrace.Path + " cannot be written (" +
                           LinkTrace.Error + "): it stops here; the work goes on.";
  if (TellTraceFailure != nullptr) {
    TellTraceFailure(told);
  } else {
    ShowMessage(22, told.substr(0, 78));
  }
}

// The lines of `bytes` from `written` on that are full (all of them when `finish`), with the
// exchange's time on its first line.
std::string NewLines(char arrow, const std::string& bytes, size_t& written, bool finish) {
  const size_t end = finish ? bytes.size() : bytes.size() - bytes.size() % BytesPerLine;
  if (end <= written) return {};
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%06lld ms  ",
                static_cast<long long>((LinkTrace.ExchangeMicros - LinkTrace.StartMicros) / 1000));
  const std::string lead = LinkTrace.StampWritten ? std::string(std::strlen(stamp), ' ') : stamp;
  LinkTrace.StampWritten = true;
  const std::string text = DirectionLines(lead, arrow, bytes.substr(written, end - written));
  written = end;
  return text;
}

// Writes the full lines collected so far; `sentDone` finishes the sent bytes' last line
// (something came back), `done` the whole exchange.
void WriteNewLines(bool sentDone, bool done) {
  std::string text = NewLines('>', LinkTrace.Sent, LinkTrace.SentWritten, sentDone || done);
  text += NewLines('<', LinkTrace.Received, LinkTrace.ReceivedWritten, done);
  AppendTrace(text);
}

void WriteExchange() {
  if (!LinkTrace.Open) return;
  WriteNewLines(true, true);
  LinkTrace.Open = false;
  LinkTrace.Sent.clear();
  LinkTrace.Received.clear();
  LinkTrace.SentWritten = 0;
  LinkTrace.ReceivedWritten = 0;
  LinkTrace.StampWritten = false;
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
  WriteNewLines(false, false);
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
  WriteNewLines(true, false);
}

void TraceLineSpeed(int baud) {
  if (!LinkTrace.On) return;
  WriteExchange();
  char line[64];
  std::snprintf(line, sizeof line, "%06lld ms  = line speed %d baud\n",
                static_cast<long long>((NowMicros() - LinkTrace.StartMicros) / 1000), baud);
  AppendTrace(line);
}

void FlushLinkTrace() {
  WriteExchange();
}

void StopLinkTrace() {
  WriteExchange();
  LinkTrace.On = false;
}
