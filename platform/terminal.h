// The real terminal: the screen buffer drawn through ncursesw, keys and mouse decoded from the
// terminal's bytes, and the terminal restored however the program ends.
//
// main() calls StartTerminal before the program draws anything and StopTerminal on the way
// out (InstallRealPlatform and RemoveRealPlatform in platform/real_platform.h do both).
#pragma once

#include <string>
#include <vector>

#include "platform/input_decoder.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/terminal_device.h"
#include "platform/terminal_text.h"

class CursesTerminal : public TerminalDevice {
 public:
  void Present(const TextScreen& screen) override;
  void Poll(std::deque<InputEvent>& events, int timeoutMs) override;
  int Fd() const override { return 0; }
  int SignalFd() const override;
  void Bell() override;
  void Suspend() override;
  void Resume() override;
  void SetSignalKeysAsBytes(bool on) override;
  // While suspended: clears the terminal for the program that takes it over (a shell).
  void ClearForOtherProgram();
  int64_t InputDeadline() const override { return Decoder.Deadline(); }
  bool HasMouse() const override { return Started; }
  void SetQuestion(const std::string& text) override;

  bool Start(bool monochrome, std::string& error);
  void Stop();
  bool Running() const { return Started; }
  // Makes the next Present draw every cell again (after a resize or a resume).
  void Invalidate();
  // Without UTF-8: fills LocaleGlyphs from the locale's character set.
  void FindLocaleGlyphs();
  // Acts on the signals noted since the last call; an end request throws ProgramEnd.
  void HandleSignals();

 private:
  void SetUpColours();
  // The writing of cells: a cursor move, the attribute changes and the glyph, into Out.
  void Emit(const std::string& capability, int a = 0, int b = 0);
  void MoveTo(int row, int column);  // 0-based
  void SetAttributes(uint8_t attr);
  // Takes the cursor to (row, column) by writing again the unchanged cells it stands before on
  // that row, when that costs fewer bytes than a move; false when it does not.
  bool RewriteGap(const TextScreen& screen, int row, int column);
  void PutGlyph(uint8_t ch);
  // The window is smaller than the screen (80 columns, the rows last presented).
  bool WindowTooSmall() const;
  // Clears the terminal and writes the too-small warning alone on it.
  void ShowTooSmall();
  // Drops the keys and mouse events from `from` on while the window is too small.
  void DropWhileTooSmall(std::deque<InputEvent>& events, size_t from);
  std::string ShapeSequence(int style) const;
  // Asks the terminal for its cursor style (DECSCUSR number); -1 when it does not say.
  int AskCursorStyle();
  void RestoreCursorShape();
  bool Started = false;
  struct TermAttributes {
    int Fg = -1, Bg = -1;  // ANSI colour numbers; -1 the terminal's default
    bool Bold = false, Blink = false, Reverse = false, Underline = false;
    bool operator==(const TermAttributes&) const = default;
  };
  // The terminal attributes a PC attribute is shown in.
  TermAttributes WantedAttributes(uint8_t attr) const;
  struct Capabilities {
    std::string Cup, Hpa, Vpa, Sgr0, SetFg, SetBg, Bold, Reverse, Underline, Blink, Hide, Show,
        ShowTall, Clear, AcsOn, AcsOff;
    std::string Acs;  // by VT100 line-drawing letter: the terminal's character, or 0
  } Caps;
  std::string Out;                    // bytes of the present under way
  int TermRow = -1, TermColumn = -1;  // where the terminal's cursor stands; -1 unknown
  TermAttributes Term;                // the attributes the terminal has now
  bool TermValid = false;
  bool InAcs = false;
  bool Utf8 = true;
  // Without UTF-8: each PC character's bytes in the locale's character set (one cell wide),
  // empty where the set has none and the line-drawing set or plain ASCII stands in.
  std::string LocaleGlyphs[256];
  bool WrapsAtOnce = false;  // automatic margins without the delayed wrap
  bool Colour = false;
  bool SixteenColours = false;
  bool Monochrome = false;
  bool Suspended = false;
  bool ShownValid = false;
  bool TooSmall = false;      // the too-small warning is what the terminal shows
  int NeededRows = 25;        // the rows of the screen last presented
  int ShownCursor = -1;       // the cursor visibility last set
  std::string ShapeSet;       // terminfo Ss, "" when the terminal cannot change the cursor's shape
  int ShownShape = -1;        // the cursor style last sent (2 block, 6 bar), -1 to be sent again
  bool ShapeTouched = false;  // a style was sent since the terminal's own shape was restored
  std::string Question;       // the question waiting for an answer, "" for none
  TextScreen Shown;
  InputDecoder Decoder;
  std::deque<InputEvent> Early;  // keys decoded before the first poll
};

extern CursesTerminal RealTerminal;

// Takes over the terminal: full screen, raw keys, mouse reporting on, the terminal restoring
// signal handlers in place. False with a reason when standard input/output is not a terminal.
bool StartTerminal(bool monochrome, std::string& error);
// Gives the terminal back as it was found. With printFinalScreen the screen buffer's rows
// (trailing blank rows dropped) are printed to standard output as UTF-8 afterwards, so the last
// lines the program showed stay in the user's terminal.
void StopTerminal(bool printFinalScreen);
// Appends a terminfo string (its parameters filled in) as it goes to the terminal: through
// tputs, which acts on its padding ("$<5>": pad characters where the terminal needs them,
// nothing on one with flow control). Nothing for a missing capability.
void AddTerminfoOutput(std::string& into, const char* text);
// For a terminal without UTF-8: the arms of a CP437 line character (bit 0 up, 1 down, 2 left,
// 3 right; 0 for other characters), the VT100 line-drawing letter with those arms (0 none), and
// the plain ASCII stand-in for any character.
int LineCharArms(uint8_t ch);
char LineDrawingChar(int arms);
char PlainGlyph(uint8_t ch);
// Acts on a signal that arrived (end, suspend, resume, resize): a stop request throws
// ProgramEnd. The real clock calls it when a sleep was interrupted.
void HandleTerminalSignals();
// Asked when SIGINT (Ctrl+C) or SIGQUIT (Ctrl+\) arrives, where the signal is acted on (a key
// wait, a sleep): true lets the program end as for SIGTERM, false goes on as if it had not
// come. It may ask the user; a second of either while it asks ends the program at once.
// Empty: the end comes at once. Every other signal that would end the process (SIGTERM,
// SIGHUP, SIGALRM, SIGUSR1, ...) ends the program the orderly way without a question; a fault
// (SIGSEGV, SIGABRT, ...) restores the terminal from stored bytes and ends with its signal.
extern bool (*InterruptQuestion)();
