#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "platform/services.h"

FuzzPlatform Fuzz;

namespace {
std::string Scratch;

void RemoveScratch() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing inside an exit handler, which
  // would terminate the process.
  if (!Scratch.empty()) std::filesystem::remove_all(Scratch, ignored);
}
}  // namespace

const std::string& ScratchDirectory() {
  if (Scratch.empty()) {
    // In memory when the machine has a tmpfs at /dev/shm: the program syncs every file it
    // saves, and a sync to a disk would be most of each run's time.
    std::string pattern = "/dev/shm/bex-fuzz-XXXXXX";
    if (::access("/dev/shm", W_OK) != 0 || ::mkdtemp(pattern.data()) == nullptr) {
      pattern = (std::filesystem::temp_directory_path() / "bex-fuzz-XXXXXX").string();
      if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
      }
    }
    Scratch = pattern + "/";
    std::atexit(RemoveScratch);
  }
  return Scratch;
}

void WriteScratchFile(const std::string& name, const std::string& bytes) {
  std::ofstream out(ScratchDirectory() + name, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) {
    std::perror(name.c_str());
    std::abort();
  }
}

void ClearScratch() {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(ScratchDirectory(), ignored))
    std::filesystem::remove_all(entry.path(), ignored);
}

void FuzzPlatform::Begin() {
  ResetProgramState();
  Clock = VirtualClockDevice{};
  Terminal.Script.clear();
  Terminal.LastActivity = Clock.Now;
  // No one answers a prompt here: a wait for a key lasts a virtual second a poll, so a prompt
  // reaches the script's end in a few dozen polls instead of thousands.
  Terminal.IdleWaitMicros = 1000000;
  Speaker.Tones.clear();
  Printer.Jobs.clear();
  Platform = PlatformServices{};
  Platform.Terminal = &Terminal;
  Platform.Clock = &Clock;
  Platform.Speaker = &Speaker;
  Platform.Printer = &Printer;
  Platform.Shell = &Shell;
  if (std::filesystem::current_path().string() + "/" != ScratchDirectory())
    std::filesystem::current_path(ScratchDirectory());
  ClearScratch();
  SetShareDirectory(BEX_SHARE_DIR "/");
}
