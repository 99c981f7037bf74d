/*
 * Turns a parsed form into the bytes of a form file, and brings such a file back to a Form and
 * then to source text. BuildForm writes a leading record, one record per field or page, then the
 * text sections; ReadForm takes the same layout apart. Texts are paired with their records by
 * order alone, so each section carries a line for every record, even an empty one.
 */
#include "tools/data_source/form_source.h"

#include <algorithm>
#include <sstream>

#include "tools/data_source/form_text.h"
#include "tools/data_source/source_text.h"

namespace bexdata {

namespace {

// One CR LF (or LF) ended line of a form section from `pos`.
std::string FormSectionLine(const std::string& bytes, size_t& pos) {
  std::string line;
  while (pos < bytes.size() && bytes[pos] != '\n') {
    // A CR on its own stays in the text, because help lines are joined with one: "A\rB" before a
    // CR LF comes back as one line.
    if (bytes[pos] == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n') break;
    line += bytes[pos++];
  }
  if (pos < bytes.size() && bytes[pos] == '\r') ++pos;
  if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
  return line;
}

// A word of a field line: quoted when it holds what a plain word cannot.
std::string Word(const std::string& cp437) {
  std::string text = EncodeText(cp437, true);
  // An empty word would vanish from the line, an unquoted "-" stands for all zero bytes, and a
  // leading # starts a comment, so these are quoted.
  const bool plain = !cp437.empty() && cp437 != "-" &&
                     cp437.find_first_of(" \t\"#\\") == std::string::npos &&
                     text.find('\\') == std::string::npos;
  return plain ? text : "\"" + text + "\"";
}

// A fixed-size character field: "-" when all bytes are 0, else the text without its padding.
std::string CharsText(const char* chars, size_t size, char pad) {
  std::string s(chars, size);
  if (std::all_of(s.begin(), s.end(), [](char c) { return c == 0; })) return "-";
  while (!s.empty() && s.back() == pad) s.pop_back();
  // Only padding was there: one quoted blank is enough, since FitChars pads it back to the full
  // size.
  return s.empty() ? "\" \"" : Word(s);
}

}  // namespace

std::string BuildForm(const Form& form) {
  const size_t n = form.Records.size();
  std::vector<FieldDef> defs(n + 1);
  defs[0].Position = static_cast<int16_t>(n);
  // Positions count from 1 by the lengths before: fields of 2 and 8 bytes start at 1 and 3, and
  // the 11 reached at the end gives a total of 10 in defs[0].Row.
  int position = 1;
  for (size_t k = 0; k < n; ++k) {
    const FormRecord& r = form.Records[k];
    FieldDef d = r.Def;
    if (r.Header) {
      d = FieldDef{};
      int count = 0;
      // A page header's Position holds how many fields follow it before the next header, not an
      // offset in the data.
      for (size_t j = k + 1; j < n && !form.Records[j].Header; ++j) ++count;
      d.Position = static_cast<int16_t>(count);
    } else {
      d.Position = static_cast<int16_t>(position);
    }
    position += d.Length;
    defs[k + 1] = d;
  }
  defs[0].Row = static_cast<int16_t>(position - 1);
  std::string bytes;
  unsigned char record[FieldDefSize];
  for (const FieldDef& d : defs) {
    EncodeFieldDef(d, record);
    bytes.append(reinterpret_cast<const char*>(record), FieldDefSize);
  }
  bytes += 'H';
  for (const FormRecord& r : form.Records) bytes += r.Help + "\r\n";
  const bool formulas = std::any_of(form.Records.begin(), form.Records.end(),
                                    [](const FormRecord& r) { return !r.Formula.empty(); });
  if (formulas) {
    bytes += 'F';
    for (const FormRecord& r : form.Records) bytes += r.Formula + "\r\n";
  }
  return bytes;
}

bool ReadForm(const std::string& file, const std::string& name, const std::string& bytes,
              Form& form, std::string& error) {
  form = Form{};
  form.File = file;
  form.Name = Upper(name);
  if (bytes.size() < FieldDefSize) {
    error = file + ": too short for a form";
    return false;
  }
  // Going through int16_t turns a stored 0xFFFF into -1, which the next check refuses; a count of
  // 3 needs room for 4 records.
  const int n = static_cast<int16_t>(GetWord(bytes, 0));
  if (n < 0 || bytes.size() < (static_cast<size_t>(n) + 1) * FieldDefSize) {
    error = file + ": " + std::to_string(n) + " records do not fit in the file";
    return false;
  }
  for (int k = 1; k <= n; ++k) {
    FormRecord r;
    r.Def = DecodeFieldDef(reinterpret_cast<const unsigned char*>(bytes.data()) + k * FieldDefSize);
    r.Header = r.Def.Type == FieldType::Header;
    r.Line = k;
    form.Records.push_back(r);
  }
  size_t pos = (static_cast<size_t>(n) + 1) * FieldDefSize;
  while (pos < bytes.size()) {
    const char tag = bytes[pos++];
    for (int k = 0; k < n && pos < bytes.size(); ++k) {
      std::string line = FormSectionLine(bytes, pos);
      (tag == 'H' ? form.Records[k].Help : form.Records[k].Formula) = line;
    }
  }
  return true;
}

std::string FormToSource(const Form& form) {
  std::ostringstream o;
  o << "form " << form.Name << "\n";
  o << "#     " << FieldColumns << "\n";
  for (size_t k = 0; k < form.Records.size(); ++k) {
    const FormRecord& r = form.Records[k];
    if (r.Header) {
      o << "page\n";
      continue;
    }
    const FieldDef& d = r.Def;
    // The number counts page records too, as ReadFieldColumns expects: after one field and a page
    // line, the next field is number 3.
    o << "field " << (k + 1) << " " << d.Row << " " << d.FirstColumn << " " << d.LastColumn << " "
      << d.Length << " " << static_cast<int>(d.Type) << " " << d.Decimals << " " << d.Protected
      << " " << RealText(d.Minimum) << " " << RealText(d.Maximum) << " "
      << CharsText(d.ChoicePair.data(), 8, '\0') << " " << d.LastRowOrSubtype << " "
      << CharsText(d.Currency.data(), 8, ' ') << "\n";
    if (!r.Help.empty()) {
      size_t start = 0;
      while (true) {
        const size_t cr = r.Help.find('\r', start);
        // Each CR starts a new help line, and HelpLine joins them with a CR again; a length of
        // npos takes the rest of the text.
        const std::string piece = r.Help.substr(start, cr == std::string::npos ? cr : cr - start);
        o << "help " << EncodeText(piece, false) << "\n";
        if (cr == std::string::npos) break;
        start = cr + 1;
      }
    }
    if (!r.Formula.empty()) o << "formula " << EncodeText(r.Formula, false) << "\n";
  }
  return o.str();
}

}  // namespace bexdata
