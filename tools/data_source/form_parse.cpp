#include "tools/data_source/form_source.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>

#include "tools/data_source/form_text.h"
#include "tools/data_source/source_text.h"

namespace bexdata {

namespace {

// Storage size in the data record of the types that store a binary number.
int StoredSize(FieldType type) {
  switch (type) {
    case FieldType::Integer:
    case FieldType::DateMonthFirst:
    case FieldType::DateDayFirst:
      return 2;
    case FieldType::Single:
    case FieldType::LongInteger:
      return 4;
    case FieldType::Double:
    case FieldType::Money:
      return 8;
    case FieldType::Telephone:
      return 10;
    case FieldType::IdNumber:
    case FieldType::PostalCode:
      return 9;
    default:
      return 0;
  }
}

bool KnownType(long type) {
  using T = FieldType;
  static constexpr FieldType kTypes[] = {
      T::Text,      T::UpperText, T::Integer,     T::Single,       T::Double,   T::DateMonthFirst,
      T::Telephone, T::IdNumber,  T::PostalCode,  T::Money,        T::Subtyped, T::Toggle,
      T::Digits,    T::TextBox,   T::LongInteger, T::DateDayFirst, T::List,     T::Capitalised};
  return std::any_of(std::begin(kTypes), std::end(kTypes),
                     [type](FieldType known) { return static_cast<long>(known) == type; });
}

// Splits a field line into words; a word in double quotes may hold blanks and escapes.
bool SplitWords(const std::string& line, std::vector<std::string>& words, std::vector<bool>& quoted,
                std::string& problem) {
  words.clear();
  quoted.clear();
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    if (line[i] == '#') break;
    std::string w;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        if (line[i] == '\\' && i + 1 < line.size()) {
          w += line[i];
          w += line[i + 1];
          i += 2;
        } else if (line[i] == '"') {
          closed = true;
          ++i;
          break;
        } else {
          w += line[i++];
        }
      }
      if (!closed) {
        problem = "unclosed quote";
        return false;
      }
      quoted.push_back(true);
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') w += line[i++];
      quoted.push_back(false);
    }
    words.push_back(w);
  }
  return true;
}

// A fixed-size character column: an unquoted "-" for all zero bytes, else the text padded
// with `pad`.
bool FitChars(const std::string& word, bool quotedWord, size_t size, char pad, char* out,
              std::string& problem) {
  if (word == "-" && !quotedWord) {
    std::memset(out, 0, size);
    return true;
  }
  std::memset(out, pad, size);
  std::string cp437;
  if (!DecodeText(word, cp437, problem)) return false;
  if (cp437.size() > size) {
    problem = "\"" + word + "\" is longer than " + std::to_string(size) + " characters";
    return false;
  }
  std::memcpy(out, cp437.data(), cp437.size());
  return true;
}

// A form source being read: the form so far, the line at hand, and the field its help and
// formula lines belong to.
struct FormParse {
  FormParse(const std::string& file, Form& form, std::string& error,
            const std::vector<Screen>* screens)
      : File(file), Result(form), Error(error), Screens(screens) {}

  const std::string& File;
  Form& Result;
  std::string& Error;
  const std::vector<Screen>* Screens;  // the areas that bound the fields, when given
  int LineNo = 0;                      // the keyword line at hand, from 1
  FormRecord* Last = nullptr;          // the field of the last field line on this page
  bool HelpContinues = false;          // the line before was a help line of the same field
};

bool Fail(FormParse& p, int line, const std::string& message) {
  p.Error = Located(p.File, line, message);
  return false;
}

// "form NAME": the form's name, on the first keyword line.
bool FormLine(FormParse& p, const std::string& rest) {
  if (!p.Result.Name.empty())
    return Fail(p, p.LineNo, "one form to a file (chain pages with \"page\")");
  const std::string name = Upper(rest);
  if (!ValidName(name))
    return Fail(p, p.LineNo, "form name must be 1 to 8 letters, digits, _ or -");
  p.Result.Name = name;
  p.Result.Line = p.LineNo;
  return true;
}

// "page": a header record that begins a chained page.
bool PageLine(FormParse& p, const std::string& rest) {
  if (!rest.empty()) return Fail(p, p.LineNo, "\"page\" takes nothing after it");
  FormRecord r;
  r.Header = true;
  r.Line = p.LineNo;
  p.Result.Records.push_back(r);
  p.Last = nullptr;
  return true;
}

// The columns of a field line: its words, and the numbers read from them.
struct FieldColumnValues {
  std::vector<std::string> W;  // the 13 words, in the order of FieldColumns
  std::vector<bool> Q;         // whether each word was quoted
  long V[13] = {};             // the whole-number columns
  double Minimum = 0, Maximum = 0;
  long Row = 0, First = 0, LastColumn = 0, Length = 0;
  FieldType Type = FieldType::Header;
  FieldType Effective = FieldType::Header;  // the type the field behaves as: a subtyped
                                            // field takes its subtype's
  long LastRow = 0;                         // a text box's last row; the row of any other field
};

// Splits a field line into its 13 columns and reads their numbers; the field numbers count
// every record, page lines too.
bool ReadFieldColumns(FormParse& p, const std::string& rest, FieldColumnValues& f) {
  std::string problem;
  if (!SplitWords(rest, f.W, f.Q, problem)) return Fail(p, p.LineNo, problem);
  if (f.W.size() != 13)
    return Fail(p, p.LineNo,
                "a field line has 13 columns (" + std::string(FieldColumns) + "), not " +
                    std::to_string(f.W.size()));
  static const char* kNames[] = {"number",  "row",     "first column", "last column",
                                 "length",  "type",    "decimals",     "protected word",
                                 "minimum", "maximum", "choice pair",  "subtype / last row",
                                 "currency"};
  for (int k : {0, 1, 2, 3, 4, 5, 6, 7, 11}) {
    if (!ParseInteger(f.W[k], f.V[k]) || f.V[k] < -32768 || f.V[k] > 32767)
      return Fail(p, p.LineNo, std::string("bad number \"") + f.W[k] + "\" for the " + kNames[k]);
  }
  if (!ParseReal(f.W[8], f.Minimum))
    return Fail(p, p.LineNo, "bad number \"" + f.W[8] + "\" for the minimum");
  if (!ParseReal(f.W[9], f.Maximum))
    return Fail(p, p.LineNo, "bad number \"" + f.W[9] + "\" for the maximum");
  const long expected = static_cast<long>(p.Result.Records.size()) + 1;
  if (f.V[0] != expected)
    return Fail(p, p.LineNo,
                "field number " + f.W[0] + " out of order: " + std::to_string(expected) +
                    " expected (page lines take a number too)");
  f.Row = f.V[1];
  f.First = f.V[2];
  f.LastColumn = f.V[3];
  f.Length = f.V[4];
  return true;
}

// The field's type, and for type 11 the type it stands for.
bool CheckFieldType(FormParse& p, FieldColumnValues& f) {
  if (!KnownType(f.V[5])) return Fail(p, p.LineNo, "unknown field type " + f.W[5]);
  f.Type = static_cast<FieldType>(f.V[5]);
  const bool subtyped = f.Type == FieldType::Subtyped;
  if (subtyped && (!KnownType(f.V[11]) || static_cast<FieldType>(f.V[11]) == FieldType::Subtyped))
    return Fail(p, p.LineNo, "type 11 needs a field type in its subtype column");
  f.Effective = subtyped ? static_cast<FieldType>(f.V[11]) : f.Type;
  return true;
}

// The field's cells lie on the 80 x 50 screen, and within its own screen's area when the screen
// areas are given.
bool CheckFieldPlace(FormParse& p, FieldColumnValues& f) {
  if (f.Row < 1 || f.Row > 50 || f.First < 1 || f.LastColumn > 80 || f.LastColumn < f.First)
    return Fail(p, p.LineNo, "field lies outside the screen");
  f.LastRow = f.Effective == FieldType::TextBox ? f.V[11] : f.Row;
  if (f.Effective == FieldType::TextBox && (f.LastRow < f.Row || f.LastRow > 50))
    return Fail(p, p.LineNo, "a text box's last row must be at or below its row");
  if (p.Screens == nullptr) return true;
  const Screen* screen = nullptr;
  for (const Screen& s : *p.Screens)
    if (s.Name == p.Result.Name) screen = &s;
  if (screen != nullptr && (f.Row < screen->Top || f.LastRow > screen->Bottom ||
                            f.First < screen->Left || f.LastColumn > screen->Right))
    return Fail(p, p.LineNo,
                "field lies outside the screen " + screen->Name + " (rows " +
                    std::to_string(screen->Top) + "-" + std::to_string(screen->Bottom) +
                    ", columns " + std::to_string(screen->Left) + "-" +
                    std::to_string(screen->Right) + ")");
  return true;
}

// The field's length suits its type, and its range is not empty.
bool CheckFieldSize(FormParse& p, const FieldColumnValues& f) {
  if (f.Length < 0 || (f.Length == 0 && f.Effective != FieldType::TextBox))
    return Fail(p, p.LineNo, "a field's length must be at least 1");
  const int stored = StoredSize(f.Effective);
  if (stored != 0 && f.Length != stored)
    return Fail(p, p.LineNo,
                "type " + std::to_string(static_cast<int>(f.Effective)) + " stores " +
                    std::to_string(stored) + " bytes: its length must be that");
  if (f.Minimum > f.Maximum) return Fail(p, p.LineNo, "minimum is above maximum");
  return true;
}

// The field's record, with its choice pair and currency texts.
bool MakeFieldRecord(FormParse& p, const FieldColumnValues& f, FormRecord& r) {
  r.Line = p.LineNo;
  r.Def.Row = static_cast<int16_t>(f.Row);
  r.Def.FirstColumn = static_cast<int16_t>(f.First);
  r.Def.LastColumn = static_cast<int16_t>(f.LastColumn);
  r.Def.Length = static_cast<int16_t>(f.Length);
  r.Def.Type = f.Type;
  r.Def.Decimals = static_cast<int16_t>(f.V[6]);
  r.Def.Protected = static_cast<int16_t>(f.V[7]);
  r.Def.LastRowOrSubtype = static_cast<int16_t>(f.V[11]);
  r.Def.Minimum = f.Minimum;
  r.Def.Maximum = f.Maximum;
  std::string problem;
  if (!FitChars(f.W[10], f.Q[10], 8, '\0', r.Def.ChoicePair.data(), problem) ||
      !FitChars(f.W[12], f.Q[12], 8, ' ', r.Def.Currency.data(), problem))
    return Fail(p, p.LineNo, problem);
  if (f.Effective == FieldType::Toggle && (r.Def.ChoicePair[0] == 0 || r.Def.ChoicePair[2] == 0))
    return Fail(p, p.LineNo, "a toggle needs its choice pair, e.g. Y/N");
  return true;
}

// Fields of one page must not share a cell.
bool CheckOverlap(FormParse& p, const FieldColumnValues& f) {
  const std::vector<FormRecord>& records = p.Result.Records;
  for (auto it = records.rbegin(); it != records.rend() && !it->Header; ++it) {
    const FieldDef& o = it->Def;
    const int oLast = EffectiveType(o) == FieldType::TextBox ? o.LastRowOrSubtype : o.Row;
    const bool rows = f.Row <= oLast && o.Row <= f.LastRow;
    const bool cols = f.First <= o.LastColumn && o.FirstColumn <= f.LastColumn;
    if (rows && cols)
      return Fail(p, p.LineNo,
                  "field " + f.W[0] + " overlaps the field at line " + std::to_string(it->Line));
  }
  return true;
}

// "field" and its 13 columns: one field of the page.
bool FieldLine(FormParse& p, const std::string& rest) {
  FieldColumnValues f;
  FormRecord r;
  if (!ReadFieldColumns(p, rest, f) || !CheckFieldType(p, f) || !CheckFieldPlace(p, f) ||
      !CheckFieldSize(p, f) || !MakeFieldRecord(p, f, r) || !CheckOverlap(p, f))
    return false;
  p.Result.Records.push_back(r);
  p.Last = &p.Result.Records.back();
  return true;
}

// The text of a help or formula line, for the field line before it.
bool FieldText(FormParse& p, const std::string& word, const std::string& rest, std::string& cp437) {
  if (p.Last == nullptr) return Fail(p, p.LineNo, "\"" + word + "\" must follow its field line");
  std::string problem;
  if (!DecodeText(rest, cp437, problem)) return Fail(p, p.LineNo, problem);
  return true;
}

bool WithinTextLimit(FormParse& p, const std::string& word, const std::string& text) {
  if (text.size() > FormTextLimit)
    return Fail(p, p.LineNo,
                word + " text is " + std::to_string(text.size()) +
                    " characters; the program reads at most " + std::to_string(FormTextLimit));
  return true;
}

// "help TEXT": a line of the field's help; help lines in a row make one text, a CR between
// lines.
bool HelpLine(FormParse& p, const std::string& rest) {
  std::string cp437;
  if (!FieldText(p, "help", rest, cp437)) return false;
  std::string& help = p.Last->Help;
  if (p.HelpContinues) help += '\r';
  help += cp437;
  p.HelpContinues = true;
  return WithinTextLimit(p, "help", help);
}

// "formula TEXT": the field's formula, one line.
bool FormulaLine(FormParse& p, const std::string& rest) {
  std::string cp437;
  if (!FieldText(p, "formula", rest, cp437)) return false;
  std::string& formula = p.Last->Formula;
  if (!formula.empty()) return Fail(p, p.LineNo, "a field has one formula line");
  formula = cp437;
  return WithinTextLimit(p, "formula", formula);
}

// A field name is a C++ name the code can use: a capital letter, then letters and digits.
bool ValidFieldName(const std::string& name) {
  if (name.empty() || name.size() > 40 || !std::isupper(static_cast<unsigned char>(name[0])))
    return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// "name NAME": the field's name in the code, one per field, each used once in the form.
bool NameLine(FormParse& p, const std::string& rest) {
  if (p.Last == nullptr) return Fail(p, p.LineNo, "\"name\" must follow its field line");
  if (!ValidFieldName(rest))
    return Fail(p, p.LineNo,
                "a field name is a capital letter, then letters and digits (at most 40)");
  if (!p.Last->Name.empty()) return Fail(p, p.LineNo, "a field has one name");
  for (const FormRecord& r : p.Result.Records)
    if (r.Name == rest)
      return Fail(p, p.LineNo,
                  "the name " + rest + " is taken by the field at line " + std::to_string(r.Line));
  p.Last->Name = rest;
  return true;
}

bool KeywordLine(FormParse& p, const std::string& word, const std::string& rest) {
  if (word != "help") p.HelpContinues = false;
  if (p.Result.Name.empty() && word != "form")
    return Fail(p, p.LineNo, "a form source starts with \"form NAME\"");
  if (word == "form") return FormLine(p, rest);
  if (word == "page") return PageLine(p, rest);
  if (word == "field") return FieldLine(p, rest);
  if (word == "help") return HelpLine(p, rest);
  if (word == "formula") return FormulaLine(p, rest);
  if (word == "name") return NameLine(p, rest);
  return Fail(p, p.LineNo, "unknown keyword \"" + word + "\"");
}

// The whole form: it has a name and fields, and every page has a field.
bool FinishForm(FormParse& p) {
  const Form& form = p.Result;
  if (form.Name.empty()) return Fail(p, 1, "a form source starts with \"form NAME\"");
  if (form.Records.empty()) return Fail(p, form.Line, "form " + form.Name + " has no fields");
  for (size_t k = 0; k < form.Records.size(); ++k) {
    const bool headerHere = form.Records[k].Header;
    const bool endsPage = k + 1 == form.Records.size() || form.Records[k + 1].Header;
    if (headerHere && endsPage)
      return Fail(p, form.Records[k].Line, "a page needs at least one field");
  }
  return true;
}

}  // namespace

bool ParseForm(const std::string& file, const std::string& text, Form& form, std::string& error,
               const std::vector<Screen>* screens) {
  form = Form{};
  form.File = file;
  FormParse p(file, form, error, screens);
  const std::vector<std::string> lines = SourceLines(text);
  for (size_t index = 0; index < lines.size(); ++index) {
    p.LineNo = static_cast<int>(index) + 1;
    std::string rest;
    const std::string word = FirstWord(lines[index], rest);
    if (word.empty() || word[0] == '#') continue;
    if (!KeywordLine(p, word, rest)) return false;
  }
  return FinishForm(p);
}

}  // namespace bexdata
