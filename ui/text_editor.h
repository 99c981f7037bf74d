// The text editor: edits a block of text lines inside a window on the screen, with scrolling
// both ways, insert and overwrite, tab stops and plain word wrap. Form fields of type 17 (the
// multi-line text box) are edited and drawn with it.
#pragma once

#include <string>
#include <vector>

// Actions of EditText.
namespace TextAction {
constexpr int Modal = 0;  // start, run until Escape, close
constexpr int Start = 1;  // save the screen under the window, set up, draw, one step
constexpr int Step = 3;   // one step: at most one key, never waits
constexpr int Close = 5;  // restore the screen under the window
}  // namespace TextAction

// The editor block shared with the caller.
struct TextEditorBlock {
  int Height = 1;        // window rows; cut to the rows below the window's top row
  int Width = 1;         // window columns; cut to 81 - Left
  int WrapColumn = 0;    // 0 no word wrap, else the right margin (10..255)
  int TabSize = 8;       // at least 1
  int Attribute = 0x07;  // text attribute of the window
  int Reserved = 0;
  int Left = 1;          // window left column (taken from the cursor at start)
  int FirstColumn = 1;   // first text column shown
  int Column = 1;        // cursor column in the text
  int Top = 1;           // window top row (taken from the cursor at start)
  int FirstLine = 1;     // first line shown
  int Line = 1;          // current line
  int MousePresses = 0;  // left-button presses seen in the last step
  int MouseRow = 0;
  int MouseColumn = 0;
  int Unhandled = 0;   // -1 when the step read a key the editor does not handle
  int InsertFlag = 0;  // -1 insert, other non-zero overwrite; 0 at start means insert
  int Changed = 0;     // -1 once the text was changed (the caller clears it)
  int LastUsedLine = 0;
};

// The longest line the editor makes.
constexpr int MaxTextLineLength = 255;
// Character that ends each line of a text-box value.
constexpr char TextLineEnd = '\x14';

// lines[1..] are the text (lines[0] unused; the vector's last index is the most lines the text
// may have). With Start or Modal the cursor marks the window's top-left corner. key receives
// the key of the step.
void EditText(std::vector<std::string>& lines, int& key, int& action, TextEditorBlock& block);
// Starts the window without a step: as Start, but reads no key.
void StartText(std::vector<std::string>& lines, TextEditorBlock& block);
// One step with a key already read (0 for none); reads the mouse. The window must be started.
void EditTextKey(std::vector<std::string>& lines, int key, TextEditorBlock& block);
// Forgets the open window without touching the screen (tests; a new screen).
void ResetTextEditor();

// Splits a text-box value into lines at each character 20 and wraps lines longer than the wrap
// column (0: no wrap) at their last blank; no line is longer than 255 characters.
std::vector<std::string> SplitTextValue(const std::string& value, int wrapColumn);
// Joins lines[1..lastUsed] into a text-box value, each line followed by character 20.
std::string JoinTextLines(const std::vector<std::string>& lines, int lastUsed);
// The wrap column the form editor gives a text box of the given width.
int TextBoxWrapColumn(int width);
// Draws a text-box value display-only in the window (rows top..bottom, columns left..right),
// split and wrapped as the editor shows it, keeping the attributes on the screen.
void DrawTextBox(const std::string& value, int top, int left, int bottom, int right);
