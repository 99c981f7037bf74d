// The printer on Windows: jobs to a printer through the print spooler, as they are (the RAW data
// type: the report's own bytes, with its form feeds), or appended to a device or file.
// Destinations: "" the default printer, "queue:NAME" the printer of that name, anything else a
// path ("LPT1", "\\server\share", "C:/reports/print.txt") that jobs are appended to.
#include <windows.h>
#include <winspool.h>

#include <string>
#include <vector>

#include "platform/real_platform.h"
#include "platform/windows/wide.h"

LpPrinter TheLpPrinter;

namespace {

// The printer a queue destination names: the default printer for "", else the name itself;
// empty when there is no default printer.
std::wstring PrinterName(const std::string& queue) {
  if (!queue.empty()) return Windows::Wide(queue);
  DWORD size = 0;
  GetDefaultPrinterW(nullptr, &size);
  if (size == 0) return L"";
  std::wstring name(size, L'\0');
  if (!GetDefaultPrinterW(name.data(), &size)) return L"";
  name.resize(wcslen(name.c_str()));
  return name;
}

// A printer that can take a job: it is known to the spooler and not paused or in error.
bool PrinterReady(const std::wstring& name) {
  if (name.empty()) return false;
  HANDLE printer = nullptr;
  if (!OpenPrinterW(const_cast<wchar_t*>(name.c_str()), &printer, nullptr)) return false;
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  bool ready = true;
  if (needed > 0) {
    std::vector<unsigned char> buffer(needed);
    if (GetPrinterW(printer, 2, buffer.data(), needed, &needed)) {
      const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
      ready = (info->Status & (PRINTER_STATUS_PAUSED | PRINTER_STATUS_ERROR |
                               PRINTER_STATUS_PENDING_DELETION | PRINTER_STATUS_OFFLINE)) == 0;
    }
  }
  ClosePrinter(printer);
  return ready;
}

bool SpoolJob(const std::wstring& name, const std::string& job, std::string& error) {
  HANDLE printer = nullptr;
  if (name.empty() || !OpenPrinterW(const_cast<wchar_t*>(name.c_str()), &printer, nullptr)) {
    error = name.empty() ? "there is no default printer" : "no such printer";
    return false;
  }
  wchar_t document[] = L"bexprog report";
  wchar_t raw[] = L"RAW";
  DOC_INFO_1W doc{document, nullptr, raw};
  bool ok = StartDocPrinterW(printer, 1, reinterpret_cast<BYTE*>(&doc)) != 0;
  if (!ok) {
    error = "the printer refused the job: " + Windows::ErrorMessage(GetLastError());
    ClosePrinter(printer);
    return false;
  }
  ok = StartPagePrinter(printer) != 0;
  size_t done = 0;
  while (ok && done < job.size()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(job.size() - done, 1u << 20));
    ok = WritePrinter(printer, const_cast<char*>(job.data() + done), chunk, &written) != 0 &&
         written > 0;
    done += written;
  }
  if (!ok) error = "the printer refused the job: " + Windows::ErrorMessage(GetLastError());
  EndPagePrinter(printer);
  if (ok) {
    ok = EndDocPrinter(printer) != 0;
    if (!ok) error = "the printer refused the job: " + Windows::ErrorMessage(GetLastError());
  } else {
    // The job so far is taken back out of the queue rather than printed half.
    AbortPrinter(printer);
  }
  ClosePrinter(printer);
  return ok;
}

HANDLE OpenDevice(const std::string& path) {
  return CreateFileW(Windows::Wide(path).c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr);
}

// Appends the job with overlapped writes, so that a device that takes nothing (a printer that is
// off or out of paper) fails the job once no byte has gone for stallMs.
bool AppendJob(HANDLE device, const std::string& job, int stallMs, std::string& error) {
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (event == nullptr) {
    error = Windows::ErrorMessage(GetLastError());
    return false;
  }
  size_t done = 0;
  bool ok = true;
  while (ok && done < job.size()) {
    OVERLAPPED o{};
    o.Offset = 0xFFFFFFFF;  // at the end of the file
    o.OffsetHigh = 0xFFFFFFFF;
    o.hEvent = event;
    ResetEvent(event);
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(job.size() - done, 1u << 20));
    DWORD written = 0;
    if (!WriteFile(device, job.data() + done, chunk, nullptr, &o) &&
        GetLastError() != ERROR_IO_PENDING) {
      error = Windows::ErrorMessage(GetLastError());
      ok = false;
      break;
    }
    if (WaitForSingleObject(event, static_cast<DWORD>(stallMs)) != WAIT_OBJECT_0) {
      CancelIo(device);
      GetOverlappedResult(device, &o, &written, TRUE);
      error = "the printer takes no more data";
      ok = false;
      break;
    }
    if (!GetOverlappedResult(device, &o, &written, FALSE)) {
      error = Windows::ErrorMessage(GetLastError());
      ok = false;
    } else if (written == 0) {
      error = "the printer takes no data";
      ok = false;
    }
    done += written;
  }
  CloseHandle(event);
  return ok;
}

}  // namespace

bool LpPrinter::Ready(int port) {
  Missing.clear();
  if (port < 1 || port > 2) return false;
  std::string queue;
  if (IsPrintQueue(Destination[port], queue)) return PrinterReady(PrinterName(queue));
  HANDLE device = OpenDevice(Destination[port]);
  if (device == INVALID_HANDLE_VALUE) return false;
  CloseHandle(device);
  return true;
}

bool LpPrinter::Print(int port, const std::string& job, std::string& error) {
  Missing.clear();
  if (port < 1 || port > 2) {
    error = "no such printer port";
    return false;
  }
  std::string queue;
  if (IsPrintQueue(Destination[port], queue)) return SpoolJob(PrinterName(queue), job, error);
  HANDLE device = OpenDevice(Destination[port]);
  if (device == INVALID_HANDLE_VALUE) {
    error = Windows::ErrorMessage(GetLastError());
    return false;
  }
  const bool ok = AppendJob(device, job, StallTimeoutMs, error);
  CloseHandle(device);
  return ok;
}
