// mkdefaults: writes the default radio data files DEFLTnn.EEP from their readable description.
//   mkdefaults DESCRIPTION OUTPUT-DIRECTORY
// A bad description stops with "file:line: message" and exit status 1.
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "files_reports/radio_files.h"
#include "model/image.h"
#include "model/model_table.h"
#include "model/program_state.h"

namespace {

// The words of one line after its comment is cut off. Read stores no empty statement, so Words[0]
// can be read without a check.
struct Statement {
  int Line = 0;
  std::vector<std::string> Words;
};

// Blocks finds a block by name for includes, while Order keeps the order of the file for main. The
// map alone would sort by text and put "model 10" before "model 2".
struct Description {
  std::string File;
  std::map<std::string, std::vector<Statement>> Blocks;
  std::vector<std::string> Order;
};

[[noreturn]] void Fail(const std::string& file, int line, const std::string& message) {
  std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), line, message.c_str());
  std::exit(1);
}

// Takes exactly two hex digits and gives them in upper case, so "1f" becomes "1F"; `out` is left
// alone on failure.
bool ParseHexByte(const std::string& word, std::string& out) {
  if (word.size() != 2 || !std::isxdigit(static_cast<unsigned char>(word[0])) ||
      !std::isxdigit(static_cast<unsigned char>(word[1])))
    return false;
  out = word;
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return true;
}

// Base 10 only: "0x10" stops at the x and is refused, and a number too large for long comes back
// clamped, so the range check catches it.
int ParseAddress(const Description& d, const Statement& s, const std::string& word) {
  char* end = nullptr;
  long v = std::strtol(word.c_str(), &end, 10);
  if (word.empty() || *end != '\0' || v < 0 || v > 255)
    Fail(d.File, s.Line, "address must be 0..255: " + word);
  return static_cast<int>(v);
}

Description Read(const std::string& path) {
  Description d;
  d.File = path;
  std::ifstream in(path);
  if (!in) Fail(path, 0, "cannot be read");
  std::string text;
  std::string block;
  int line = 0;
  while (std::getline(in, text)) {
    ++line;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    size_t hash = text.find('#');
    if (hash != std::string::npos) text.erase(hash);
    std::istringstream words(text);
    Statement s;
    s.Line = line;
    for (std::string w; words >> w;) s.Words.push_back(w);
    if (s.Words.empty()) continue;
    // The name comes from the raw text, not from Words, because it may hold a blank, as in "model
    // 7". Text after the "]" is ignored.
    if (s.Words[0].front() == '[') {
      std::string name = text.substr(text.find('[') + 1);
      size_t close = name.find(']');
      if (close == std::string::npos) Fail(path, line, "block name without ]");
      block = name.substr(0, close);
      if (d.Blocks.count(block)) Fail(path, line, "block defined twice: " + block);
      // Makes the entry even when no statement follows, so an empty block can be included and a
      // second one of the same name is noticed.
      d.Blocks[block];
      d.Order.push_back(block);
      continue;
    }
    if (block.empty()) Fail(path, line, "statement outside a block");
    d.Blocks[block].push_back(s);
  }
  return d;
}

// Runs statements in order, with an include expanded where it stands, so a later line overwrites
// bytes set by an earlier one or by the included block. The depth limit also ends a block that
// includes itself.
void Apply(const Description& d, const std::string& block, int depth) {
  if (depth > 16) Fail(d.File, 0, "includes nest too deep at " + block);
  for (const Statement& s : d.Blocks.at(block)) {
    const std::string& verb = s.Words[0];
    if (verb == "include") {
      if (s.Words.size() != 2) Fail(d.File, s.Line, "include takes one block name");
      if (!d.Blocks.count(s.Words[1])) Fail(d.File, s.Line, "no block named " + s.Words[1]);
      Apply(d, s.Words[1], depth + 1);
    } else if (verb == "fill") {
      if (s.Words.size() != 4) Fail(d.File, s.Line, "fill takes FROM TO HH");
      int from = ParseAddress(d, s, s.Words[1]);
      int to = ParseAddress(d, s, s.Words[2]);
      std::string value;
      if (!ParseHexByte(s.Words[3], value)) Fail(d.File, s.Line, "not a hex byte: " + s.Words[3]);
      if (to < from) Fail(d.File, s.Line, "fill range runs backwards");
      // Both ends count: "fill 16 31 FF" sets 16 bytes, and equal ends set one.
      for (int a = from; a <= to; ++a) ImageStore[a][WorkingImage] = value;
    } else if (verb == "set") {
      if (s.Words.size() < 3) Fail(d.File, s.Line, "set takes ADDR and at least one byte");
      int address = ParseAddress(d, s, s.Words[1]);
      for (size_t i = 2; i < s.Words.size(); ++i, ++address) {
        // Checked per byte: "set 254 01 02 03" stores at 254 and 255, then stops at the third
        // byte.
        if (address > 255) Fail(d.File, s.Line, "bytes run past address 255");
        std::string value;
        if (!ParseHexByte(s.Words[i], value)) Fail(d.File, s.Line, "not a hex byte: " + s.Words[i]);
        ImageStore[address][WorkingImage] = value;
      }
    } else {
      Fail(d.File, s.Line, "unknown statement: " + verb);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mkdefaults DESCRIPTION OUTPUT-DIRECTORY\n");
    return 2;
  }
  Description d = Read(argv[1]);
  // Must come after Read, since a relative description path is resolved against the starting
  // directory. The output names below carry no directory.
  if (chdir(argv[2]) != 0) Fail(argv[2], 0, "output directory cannot be entered");
  int written = 0;
  for (const std::string& block : d.Order) {
    // Other blocks produce no file of their own and serve only through include.
    if (block.rfind("model ", 0) != 0) continue;
    int model = std::atoi(block.c_str() + 6);
    if (!IsKnownModel(model))
      Fail(d.File, 0,
           "model number must be 1.." + std::to_string(LastModelNumber()) + ": " + block);
    // Each model starts from the same all-"00" image, so nothing from the model before carries
    // over into addresses its block leaves unset.
    ResetImageStore();
    for (int a = 0; a < 256; ++a) ImageStore[a][WorkingImage] = "00";
    Apply(d, block, 0);
    Program.ModelNumber = model;
    char name[16];
    std::snprintf(name, sizeof name, "DEFLT%02d", model);
    std::string file = name;
    std::string error;
    if (!WriteImageFile(file, "", error)) Fail(argv[2], 0, std::string(name) + ": " + error);
    ++written;
  }
  if (written == 0) Fail(d.File, 0, "no model blocks");
  return 0;
}
