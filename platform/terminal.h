// The real terminal: the screen buffer drawn through ncursesw, keys and mouse decoded from the
// terminal's bytes, and the terminal restored however the program ends.
//
// main() calls StartTerminal before the program draws anything and StopTerminal on the way
// out (InstallRealPlatform and RemoveRealPlatform in platform/real_platform.h do both).
#pragma once

#include <string>

#include "platform/input_decoder.h"
#include "platform/platform.h"

class CursesTerminal : public TerminalDevice {
 public:
  void Present(const TextScreen& screen) override;
  void Poll(std::deque<InputEvent>& events, int timeoutMs) override;
  int Fd() const override { return 0; }
  int SignalFd() const override;
  void Bell() override;
  void Suspend() override;
  void Resume() override;
  // While suspended: clears the terminal for the program that takes it over (a shell).
  void ClearForOtherProgram();
  int64_t InputDeadline() const override { return Decoder.Deadline(); }
  bool HasMouse() const override { return Started; }

  bool Start(bool monochrome, std::string& error);
  void Stop();
  bool Running() const { return Started; }
  // Makes the next Present draw every cell again (after a resize or a resume).
  void Invalidate();
  // Acts on the signals noted since the last call; an end request throws ProgramEnd.
  void HandleSignals();

 private:
  void SetUpColours();
  void DrawCell(int row, int column, const Cell& cell);
  void ShowTooSmall(int rows, int columns);
  std::string ShapeSequence(int style) const;
  void RestoreCursorShape();
  bool Started = false;
  bool Colour = false;
  bool SixteenColours = false;
  bool Monochrome = false;
  bool Suspended = false;
  bool ShownValid = false;
  bool TooSmall = false;
  int ShownCursor = -1;       // the cursor visibility last set
  std::string ShapeSet;       // terminfo Ss, "" when the terminal cannot change the cursor's shape
  int ShownShape = -1;        // the cursor style last sent (2 block, 6 bar), -1 to be sent again
  bool ShapeTouched = false;  // a style was sent since the terminal's own shape was restored
  TextScreen Shown;
  InputDecoder Decoder;
};

extern CursesTerminal RealTerminal;

// Takes over the terminal: full screen, raw keys, mouse reporting on, the terminal restoring
// signal handlers in place. False with a reason when standard input/output is not a terminal.
bool StartTerminal(bool monochrome, std::string& error);
// Gives the terminal back as it was found. With printFinalScreen the screen buffer's rows
// (trailing blank rows dropped) are printed to standard output as UTF-8 afterwards, so the last
// lines the program showed stay in the user's terminal.
void StopTerminal(bool printFinalScreen);
// The screen buffer's text as UTF-8 lines, trailing blanks and trailing blank rows dropped.
std::string FinalScreenText(const TextScreen& screen);
// The cursor style (DECSCUSR number) for a PC cursor shape of scan lines start..end: 6 (a bar)
// for the insert-mode shape, 2 (a block) for every other.
int CursorShapeStyle(int start, int end);
// Acts on a signal that arrived (end, suspend, resume, resize): a stop request throws
// ProgramEnd. The real clock calls it when a sleep was interrupted.
void HandleTerminalSignals();
