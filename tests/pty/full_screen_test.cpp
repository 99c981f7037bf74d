// The real bexprog in full screen on a pseudo-terminal (80 x 25): every byte it writes for the
// DEC terminal types, whose descriptions carry padding, and the terminal settings after Ctrl+\.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <regex>
#include <string>

#include "support/test_files.h"

namespace {

// bexprog --simulate on a fresh pseudo-terminal, its output collected as it comes.
class FullScreenRun {
 public:
  termios Before{};  // the terminal's settings before the program started
  std::string Out;
  int Status = -1;  // exit status; 128 + the signal when a signal ended it

  bool Start(const std::string& dir, const std::string& term, const std::string& locale,
             bool bell = false) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int slave = -1;
    if (openpty(&Master, &slave, nullptr, nullptr, &size) != 0) return false;
    tcgetattr(slave, &Before);
    const std::string program = std::string(BEX_BINARY_DIR) + "/bexprog";
    Pid = fork();
    if (Pid == 0) {
      close(Master);
      if (login_tty(slave) != 0) _exit(126);
      if (chdir(dir.c_str()) != 0) _exit(126);
      setenv("TERM", term.c_str(), 1);
      setenv("LC_ALL", locale.c_str(), 1);
      for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE}) signal(sig, SIG_DFL);
      if (bell)
        execl(program.c_str(), program.c_str(), "--simulate", static_cast<char*>(nullptr));
      else
        execl(program.c_str(), program.c_str(), "--simulate", "--no-bell",
              static_cast<char*>(nullptr));
      _exit(127);
    }
    close(slave);
    return Pid > 0;
  }

  // Reads until `text` has come after `from` in the output, at most `seconds`.
  bool WaitFor(const std::string& text, size_t from = 0, int seconds = 15) {
    const time_t giveUp = time(nullptr) + seconds;
    while (Out.find(text, from) == std::string::npos) {
      if (time(nullptr) > giveUp || !ReadSome(500))
        return Out.find(text, from) != std::string::npos;
    }
    return true;
  }

  void Signal(int sig) const { ASSERT_EQ(kill(Pid, sig), 0); }

  // The terminal goes away (its window closed): the master side is closed.
  void Hangup() {
    close(Master);
    Master = -1;
  }

  void Send(const std::string& bytes) {
    ASSERT_EQ(write(Master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // Reads to the end of the output and waits for the program; false when it did not end.
  bool Finish(int seconds = 15) {
    const time_t giveUp = time(nullptr) + seconds;
    while (time(nullptr) <= giveUp) {
      if (!ReadSome(500)) break;
    }
    int status = 0;
    for (int i = 0; i < 50; ++i) {
      if (waitpid(Pid, &status, WNOHANG) == Pid) {
        Pid = -1;
        Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
      }
      usleep(100000);
    }
    return false;
  }

  // The settings the program left on the terminal (the master reports the slave's).
  termios After() const {
    termios now{};
    tcgetattr(Master, &now);
    return now;
  }

  ~FullScreenRun() {
    if (Pid > 0) {
      kill(Pid, SIGKILL);
      waitpid(Pid, nullptr, 0);
    }
    if (Master >= 0) close(Master);
  }

 private:
  int Master = -1;
  pid_t Pid = -1;

  // False at the output's end (the program closed the terminal) or after a wait with nothing.
  bool ReadSome(int waitMs) {
    pollfd fd{Master, POLLIN, 0};
    if (poll(&fd, 1, waitMs) <= 0) return false;
    char buffer[4096];
    const ssize_t n = read(Master, buffer, sizeof buffer);
    if (n <= 0) return false;
    Out.append(buffer, static_cast<size_t>(n));
    return true;
  }
};

class FullScreen : public ::testing::Test {
 protected:
  ScratchDirectory Scratch{"bexfull", false};
  const std::filesystem::path& Dir = Scratch.Path;

  // A working folder of its own for each run: the first run in a folder starts with the help.
  std::string FreshFolder(const std::string& name) {
    const std::filesystem::path folder = Dir / name;
    std::filesystem::create_directory(folder);
    return folder.string();
  }

  // From the opening help to the main menu.
  static void ToMainMenu(FullScreenRun& run) {
    ASSERT_TRUE(run.WaitFor("spacebar")) << run.Out;
    run.Send("q");
    usleep(500000);
    run.Send("Y");
    ASSERT_TRUE(run.WaitFor("Model:")) << run.Out;
  }
};

TEST_F(FullScreen, DecTerminalsGetNoPaddingMarkersAsText) {
  // With and without UTF-8 (the line-drawing set and its switches on the C locale).
  const std::pair<const char*, const char*> cases[] = {
      {"vt100", "C"}, {"vt102", "C.UTF-8"}, {"vt220", "C"}};
  for (const auto& [term, locale] : cases) {
    SCOPED_TRACE(std::string(term) + " " + locale);
    FullScreenRun run;
    ASSERT_TRUE(run.Start(FreshFolder(std::string(term) + locale), term, locale));
    ToMainMenu(run);
    run.Send("*");
    ASSERT_TRUE(run.Finish());
    EXPECT_EQ(run.Status, 0) << run.Out;
    EXPECT_NE(run.Out.find("Program ended by user request."), std::string::npos);
    EXPECT_EQ(run.Out.find("$<"), std::string::npos)
        << run.Out.substr(run.Out.find("$<") > 40 ? run.Out.find("$<") - 40 : 0, 80);
  }
}

TEST_F(FullScreen, CtrlBackslashEndsWithTheTerminalAsItWas) {
  for (const char* term : {"xterm-256color", "vt100"}) {
    SCOPED_TRACE(term);
    FullScreenRun run;
    ASSERT_TRUE(run.Start(FreshFolder(term), term, "C.UTF-8"));
    ToMainMenu(run);
    const size_t mark = run.Out.size();
    run.Send("\x1c");  // Ctrl+\: SIGQUIT through the terminal
    ASSERT_TRUE(run.Finish());
    EXPECT_EQ(run.Status, 128 + SIGQUIT);
    const termios after = run.After();
    EXPECT_EQ(after.c_lflag, run.Before.c_lflag);
    EXPECT_EQ(after.c_iflag, run.Before.c_iflag);
    EXPECT_EQ(after.c_oflag, run.Before.c_oflag);
    if (std::string(term) == "xterm-256color") {
      // The main screen is back.
      EXPECT_NE(run.Out.find("\033[?1049l", mark), std::string::npos);
    }
  }
}

// Every end by a signal leaves the terminal as before the program, as a quit does: the main
// screen back (or, without an alternate screen, the program's screen cleared) and the menu it
// interrupted not copied there.
TEST_F(FullScreen, EveryEndingSignalLeavesTheTerminalClean) {
  for (const char* term : {"xterm-256color", "vt100"}) {
    for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) {
      SCOPED_TRACE(std::string(term) + " signal " + std::to_string(sig));
      FullScreenRun run;
      ASSERT_TRUE(run.Start(FreshFolder(term + std::to_string(sig)), term, "C.UTF-8"));
      ToMainMenu(run);
      const size_t mark = run.Out.size();
      run.Signal(sig);
      ASSERT_TRUE(run.Finish());
      EXPECT_EQ(run.Status, 128 + sig);
      EXPECT_EQ(run.After().c_lflag, run.Before.c_lflag);
      const std::string end = run.Out.substr(mark);
      const size_t back =
          std::string(term) == "vt100" ? end.rfind("\033[J") : end.rfind("\033[?1049l");
      ASSERT_NE(back, std::string::npos) << end;
      EXPECT_EQ(end.find("Model:", back), std::string::npos) << end.substr(back);
    }
  }
}

// A quit on a terminal without an alternate screen clears the program's screen before the
// closing lines: nothing of the main menu is left above them.
TEST_F(FullScreen, QuitWithoutAnAlternateScreenLeavesOnlyTheClosingLines) {
  for (const char* term : {"linux", "vt100", "vt220"}) {
    SCOPED_TRACE(term);
    FullScreenRun run;
    ASSERT_TRUE(run.Start(FreshFolder(std::string("quit-") + term), term, "C"));
    ToMainMenu(run);
    run.Send("*");
    ASSERT_TRUE(run.Finish());
    EXPECT_EQ(run.Status, 0);
    const size_t closing = run.Out.rfind("Program ended by user request.");
    ASSERT_NE(closing, std::string::npos) << run.Out;
    const size_t clear = run.Out.rfind("\033[H\033[J", closing);
    ASSERT_NE(clear, std::string::npos);
    EXPECT_GT(clear, run.Out.rfind("Model:", closing));
  }
}

// The terminal library may send a terminal's set-up sequences with the bell, and on the Linux
// console they home the cursor: what is drawn after a bell is placed by an absolute move, never
// by a column alone on the row the program last wrote.
TEST_F(FullScreen, WhatFollowsABellIsPlacedAbsolutely) {
  FullScreenRun run;
  ASSERT_TRUE(run.Start(FreshFolder("bell"), "linux", "C", true));
  ToMainMenu(run);
  run.Send("6");
  ASSERT_TRUE(run.WaitFor("File name to save as")) << run.Out;
  const size_t from = run.Out.size();
  run.Send("AB\r");
  ASSERT_TRUE(run.WaitFor("saved", from)) << run.Out.substr(from);
  const size_t saved = run.Out.find("saved", from);
  const size_t bell = run.Out.rfind('\a', saved);
  ASSERT_NE(bell, std::string::npos);
  ASSERT_GE(bell, from);
  const std::string between = run.Out.substr(bell + 1, saved - bell - 1);
  static const std::regex absolute("\x1b\\[[0-9]+;[0-9]+H");
  EXPECT_TRUE(std::regex_search(between, absolute)) << between;
  run.Send("*");
  EXPECT_TRUE(run.Finish());
}

// Under a Latin-1 locale the screen speaks Latin-1: a typed accented letter is drawn as its own
// byte, not as a stand-in, and the currency sign (which the PC's set lacks) is refused alone.
TEST_F(FullScreen, ALatin1LocaleDrawsItsOwnLetters) {
  const std::string locales = (Dir / "locales").string();
  const std::string make =
      "localedef -i en_US -f ISO-8859-1 '" + locales + "/en_US.ISO-8859-1' >/dev/null 2>&1";
  std::filesystem::create_directory(locales);
  if (std::system(make.c_str()) != 0) GTEST_SKIP() << "localedef cannot make a Latin-1 locale";
  setenv("LOCPATH", locales.c_str(), 1);
  FullScreenRun run;
  const bool started = run.Start(FreshFolder("latin1"), "xterm", "en_US.ISO-8859-1");
  unsetenv("LOCPATH");
  ASSERT_TRUE(started);
  ToMainMenu(run);
  run.Send("6");
  ASSERT_TRUE(run.WaitFor("File name to save as")) << run.Out;
  const size_t from = run.Out.size();
  for (const char* key : {"X", "\xE9", "AB", "\xA4", "C"}) {
    run.Send(key);
    usleep(200000);
  }
  ASSERT_TRUE(run.WaitFor("C", from));
  const std::string typed = run.Out.substr(from);
  EXPECT_NE(typed.find('\xE9'), std::string::npos) << typed;
  EXPECT_EQ(typed.find('\xA4'), std::string::npos) << typed;
  EXPECT_EQ(typed.find('?'), std::string::npos) << typed;
}

// The Linux console shows insert mode with its very visible cursor (ESC [ ? 8 c); however the
// program ends from insert mode, the normal cursor (ESC [ ? 0 c) is sent after it.
TEST_F(FullScreen, TheLinuxConsolesCursorIsNormalAgainOnEveryEnd) {
  struct Case {
    const char* Name;
    int Signal;  // 0: "N" typed on the opening form
    int Status;
  };
  const Case cases[] = {{"N", 0, 0},
                        {"SIGTERM", SIGTERM, 128 + SIGTERM},
                        {"SIGHUP", SIGHUP, 128 + SIGHUP},
                        {"SIGINT", SIGINT, 128 + SIGINT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    FullScreenRun run;
    ASSERT_TRUE(run.Start(FreshFolder(std::string("linux-") + c.Name), "linux", "C.UTF-8"));
    ASSERT_TRUE(run.WaitFor("spacebar")) << run.Out;
    run.Send("q");
    ASSERT_TRUE(run.WaitFor("Radio model")) << run.Out;
    const size_t mark = run.Out.size();
    run.Send("\033[2~");  // Ins
    ASSERT_TRUE(run.WaitFor("\033[?8c", mark)) << run.Out.substr(mark);
    if (c.Signal != 0)
      run.Signal(c.Signal);
    else
      run.Send("N");
    ASSERT_TRUE(run.Finish());
    EXPECT_EQ(run.Status, c.Status);
    const size_t tall = run.Out.rfind("\033[?8c");
    EXPECT_NE(run.Out.find("\033[?0c", tall), std::string::npos) << run.Out.substr(tall);
  }
}

// At the end the cursor gets back the shape the terminal reported at start; a terminal that
// reports none gets its default (style 0), not a shape of the program's.
TEST_F(FullScreen, TheCursorShapeTheTerminalReportsIsGivenBack) {
  const std::string query = "\033P$q q\033\\";
  struct Case {
    const char* Name;
    std::string Answer;  // to the status request and the device attributes
    std::string Last;    // the cursor style sent last
  };
  const Case cases[] = {
      {"SteadyUnderline", "\033P1$r4 q\033\\\033[?62;22c", "\033[4 q"},
      {"BlinkingBlock", "\033P1$r1 q\033\\\033[?62;22c", "\033[1 q"},
      {"RequestRefused", "\033P0$r\033\\\033[?62;22c", "\033[0 q"},
      {"OnlyDeviceAttributes", "\033[?1;2c", "\033[0 q"},
      {"NoAnswer", "", "\033[0 q"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    FullScreenRun run;
    ASSERT_TRUE(
        run.Start(FreshFolder(std::string("shape-") + c.Name), "xterm-256color", "C.UTF-8"));
    ASSERT_TRUE(run.WaitFor(query)) << run.Out;
    if (!c.Answer.empty()) run.Send(c.Answer);
    ASSERT_TRUE(run.WaitFor("spacebar")) << run.Out;
    run.Send("q");
    ASSERT_TRUE(run.WaitFor("Radio model")) << run.Out;
    const size_t mark = run.Out.size();
    run.Send("\033[2~");  // Ins: the bar of insert mode
    ASSERT_TRUE(run.WaitFor("\033[6 q", mark)) << run.Out.substr(mark);
    run.Send("N");
    ASSERT_TRUE(run.Finish());
    EXPECT_EQ(run.Status, 0);
    const size_t last = run.Out.rfind(" q");
    ASSERT_NE(last, std::string::npos);
    const size_t start = run.Out.rfind("\033[", last);
    EXPECT_EQ(run.Out.substr(start, last + 2 - start), c.Last);
  }
}

// A form file that is one long line of text (found in the working folder before the supplied
// one) ends the program with a message naming it, instead of a main menu that never waits.
TEST_F(FullScreen, AFormThatIsOneLongLineEndsTheProgramNamingIt) {
  const std::string folder = FreshFolder("longline");
  {
    std::FILE* form = std::fopen((folder + "/MENU.Frm").c_str(), "wb");
    ASSERT_NE(form, nullptr);
    const std::string line(1100000, 'A');
    std::fwrite(line.data(), 1, line.size(), form);
    std::fputs("\r\n", form);
    std::fclose(form);
  }
  FullScreenRun run;
  ASSERT_TRUE(run.Start(folder, "xterm-256color", "C.UTF-8"));
  ASSERT_TRUE(run.WaitFor("spacebar")) << run.Out;
  run.Send("q");
  usleep(500000);
  run.Send("Y");
  ASSERT_TRUE(run.Finish());
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Out.rfind("MENU.Frm is damaged"), std::string::npos) << run.Out;
}

// A program whose terminal has gone away ends, from the screens that wait for a key.
TEST_F(FullScreen, TheProgramEndsWhenItsTerminalIsGone) {
  for (const bool onMenu : {false, true}) {
    SCOPED_TRACE(onMenu ? "main menu" : "opening form");
    FullScreenRun run;
    ASSERT_TRUE(
        run.Start(FreshFolder(onMenu ? "gone-menu" : "gone-form"), "xterm-256color", "C.UTF-8"));
    if (onMenu) {
      ToMainMenu(run);
    } else {
      ASSERT_TRUE(run.WaitFor("spacebar")) << run.Out;
      run.Send("q");
      ASSERT_TRUE(run.WaitFor("Radio model")) << run.Out;
    }
    run.Hangup();
    EXPECT_TRUE(run.Finish(5)) << "still running without its terminal";
  }
}

// An unknown terminal type is named in the message, its control characters made harmless.
TEST_F(FullScreen, AnUnknownTerminalTypeIsNamedSafely) {
  const std::pair<const char*, const char*> cases[] = {
      {"nosuchterm", "the terminal type 'nosuchterm' is not known (TERM)"},
      {"bad\033[2Jterm", "the terminal type 'bad?[2Jterm' is not known (TERM)"}};
  for (const auto& [term, message] : cases) {
    SCOPED_TRACE(term);
    FullScreenRun run;
    ASSERT_TRUE(run.Start(FreshFolder("unknown"), term, "C.UTF-8"));
    ASSERT_TRUE(run.Finish());
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Out.find(message), std::string::npos) << run.Out;
    EXPECT_EQ(run.Out.find('\033'), std::string::npos) << run.Out;
  }
}

}  // namespace
