// Fleet programming: the same image written (and read back) into one radio alone with a
// single-port `bexprog program`, then into 8 and into 32 radios at once with a `--port` for each,
// all against paced bexsim radios in one run. Prints each run's time, its ratio to the single
// radio's time and the processor time bexprog used (the parent and every per-port child, from
// getrusage of the waited-for children) as a share of one core per radio.
//
//   bench_fleet [--what LETTER] [COUNT]...     (default --what B, counts 8 32; bexprog, bexsim
//                                               and share/ are taken from beside this program)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/bexsim_launcher.h"

namespace {

std::string ExeDirectory() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

// Processor time of every waited-for child of this program (and their own waited-for
// children), in seconds.
double ChildrenCpuSeconds() {
  rusage use{};
  getrusage(RUSAGE_CHILDREN, &use);
  return use.ru_utime.tv_sec + use.ru_utime.tv_usec / 1e6 + use.ru_stime.tv_sec +
         use.ru_stime.tv_usec / 1e6;
}

// utime + stime of a running process, in seconds, from /proc/<pid>/stat.
double ProcessCpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(text.substr(close + 2));
  std::string field;
  long ticks = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i)
    if (i == 14 || i == 15) ticks += std::atol(field.c_str());
  return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct RunFigures {
  bool Ok = false;
  double Seconds = 0;
  double Cpu = 0;     // bexprog: the parent and its children
  double SimCpu = 0;  // bexsim, for comparison
  std::string Output;
};

// Runs bexprog with the arguments in `dir`, standard output and error into files there; the
// wall time and the processor time it and its children used.
bool RunBexprog(const std::string& program, const std::vector<std::string>& args,
                const std::string& dir, RunFigures& figures) {
  const double cpuBefore = ChildrenCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    const int out = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int null = open("/dev/null", O_RDONLY);
    if (out < 0 || err < 0 || null < 0) _exit(127);
    dup2(null, 0);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  if (pid < 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  figures.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  figures.Cpu = ChildrenCpuSeconds() - cpuBefore;
  std::ifstream out(dir + "/out.txt");
  figures.Output.assign(std::istreambuf_iterator<char>(out), std::istreambuf_iterator<char>());
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Programs `count` radios (one alone with the single-port command when count is 0).
RunFigures Measure(const std::string& bin, const std::string& image, const std::string& what,
                   int count, const std::string& dir) {
  RunFigures figures;
  const int radios = count == 0 ? 1 : count;
  BexsimProcess sim;
  if (!sim.Start(bin + "/bexsim",
                 {"--model", "3", "--file", image, "--pace", "--count", std::to_string(radios)},
                 radios)) {
    std::fprintf(stderr, "bench_fleet: cannot start %s/bexsim with %d radios\n", bin.c_str(),
                 radios);
    return figures;
  }
  std::vector<std::string> args{"program", image, "--what", what};
  for (const std::string& p : sim.Paths) args.insert(args.end(), {"--port", p});
  figures.Ok = RunBexprog(bin + "/bexprog", args, dir, figures);
  figures.SimCpu = ProcessCpuSeconds(sim.Pid);
  sim.Stop();
  if (!figures.Ok) {
    std::ifstream err(dir + "/err.txt");
    const std::string text((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    std::fprintf(stderr, "bench_fleet: %d radio(s) did not all pass:\n%s%s", radios,
                 figures.Output.c_str(), text.c_str());
  }
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  std::string what = "B";
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--what" && i + 1 < argc) {
      what = argv[++i];
    } else if (std::atoi(arg.c_str()) >= 2 && std::atoi(arg.c_str()) <= 256) {
      counts.push_back(std::atoi(arg.c_str()));
    } else {
      std::fprintf(stderr, "usage: bench_fleet [--what LETTER] [COUNT]...  (COUNT 2 to 256)\n");
      return 2;
    }
  }
  if (counts.empty()) counts = {8, 32};

  const std::string bin = ExeDirectory();
  const std::string image = bin + "/share/DEFLT03.EEP";
  char pattern[] = "/tmp/bench-fleet.XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    std::perror("bench_fleet: mkdtemp");
    return 1;
  }
  const std::string dir = pattern;

  const RunFigures alone = Measure(bin, image, what, 0, dir);
  std::printf("1 radio alone (--what %s): %.2f s, bexprog CPU %.2f%% of one core, bexsim %.2f%%\n",
              what.c_str(), alone.Seconds, 100.0 * alone.Cpu / alone.Seconds,
              100.0 * alone.SimCpu / alone.Seconds);
  bool ok = alone.Ok;
  for (int count : counts) {
    const RunFigures fleet = Measure(bin, image, what, count, dir);
    ok = ok && fleet.Ok;
    const double goal = count <= 8 ? 1.05 : 1.10;
    std::printf(
        "%d radios: %.2f s, ratio to one alone %.3f (goal <= %.2f); bexprog CPU %.2f%% of one "
        "core per radio (goal < 2%%), %.2f%% in all; bexsim %.2f%%%s\n",
        count, fleet.Seconds, fleet.Seconds / alone.Seconds, goal,
        100.0 * fleet.Cpu / fleet.Seconds / count, 100.0 * fleet.Cpu / fleet.Seconds,
        100.0 * fleet.SimCpu / fleet.Seconds, fleet.Ok ? "" : " [not every radio passed]");
  }
  std::filesystem::remove_all(dir);
  return ok ? 0 : 1;
}
