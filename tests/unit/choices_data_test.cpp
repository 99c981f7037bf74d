// Checks the supplied choice list (data/choices.dat) against everything the program asks of it.
// The file is parsed here on its own, the way the program reads it: kept lines become items
// 1, 2, ...; sections are found by name prefix; screen tables are loaded row by row with the
// passed-over item after each row marker.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/choices.h"
#include "ui/console.h"

namespace {

constexpr int MaxItems = 565;

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

// Leading number of an item, read like a typed number and rounded half to even; 0 otherwise.
int LeadingNumber(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  size_t j = i;
  if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
  while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == '.')) ++j;
  if (j == i) return 0;
  try {
    return static_cast<int>(std::nearbyint(std::stod(s.substr(i, j - i))));
  } catch (...) {
    return 0;
  }
}

struct ChoiceFile {
  std::string bytes;
  std::vector<std::string> lines;  // every line, without its end
  bool allCrLf = true;
  std::vector<std::string> items;  // items[0] empty, items[1..] the kept lines

  std::string Item(int k) const {
    return k >= 0 && k < static_cast<int>(items.size()) ? items[k] : std::string();
  }
  int Count() const { return static_cast<int>(items.size()) - 1; }

  // Index of the number item of the first section whose name item begins with name (case
  // ignored); 0 when not found before "XXX".
  int FindSection(const std::string& name, int* number = nullptr) const {
    std::string want = Upper(name);
    for (int i = 0; i <= Count(); ++i) {
      if (StartsWith(Upper(items[i]), want)) {
        if (number) *number = LeadingNumber(Item(i + 1));
        return i + 1;
      }
      if (items[i] == "XXX") break;
    }
    return 0;
  }

  // The list of a section: the items after its number item up to (not including) "x" or "Y".
  // ended is false when the walk ran off the file before an end item.
  std::vector<std::string> List(const std::string& name, bool* ended = nullptr) const {
    std::vector<std::string> list;
    int i = FindSection(name);
    if (ended) *ended = false;
    if (i == 0) return list;
    for (int k = i + 1; k <= Count(); ++k) {
      if (items[k] == "x" || items[k] == "Y") {
        if (ended) *ended = true;
        break;
      }
      list.push_back(items[k]);
    }
    return list;
  }

  // Position of the first list item equal to key (upper-cased), or whose first n characters
  // equal it; 0 when none. The end item itself can match, as in the program.
  int FindInSection(const std::string& key, const std::string& section, int n) const {
    int i = FindSection(section);
    if (i == 0) return 0;
    for (int k = i + 1, pos = 1; k <= Count(); ++k, ++pos) {
      std::string u = Upper(items[k]);
      if (u == key || (n != 0 && u.substr(0, n) == key)) return pos;
      if (items[k] == "x" || items[k] == "Y") break;
    }
    return 0;
  }
};

ChoiceFile ReadChoiceFile() {
  ChoiceFile f;
  std::ifstream in(std::string(BEX_SOURCE_DIR) + "/data/choices.dat", std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  f.bytes = ss.str();
  f.items.push_back("");
  size_t start = 0;
  while (start < f.bytes.size()) {
    size_t end = f.bytes.find('\n', start);
    if (end == std::string::npos) {
      f.allCrLf = false;
      end = f.bytes.size();
    }
    std::string line = f.bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    else if (end < f.bytes.size())
      f.allCrLf = false;
    f.lines.push_back(line);
    if (!line.empty() && line[0] != '\'') f.items.push_back(line);
    start = end + 1;
  }
  return f;
}

ChoiceFile File() {
  return ReadChoiceFile();
}

// A screen table as the program's loader fills it; a cell outside the declared size is
// counted as refused instead of being written.
struct Table {
  int rows = 0, cols = 0;
  std::vector<std::vector<std::string>> cells;
  int refused = 0;
  int row = 0, column = 0, item = 0;

  void Put(int r, int c, const std::string& text) {
    if (r < 0 || r >= rows || c < 0 || c >= cols) {
      ++refused;
      return;
    }
    cells[r][c] = text;
  }
  std::string Cell(int r, int c) const {
    if (r < 0 || r >= rows || c < 0 || c >= cols) return std::string();
    return cells[r][c];
  }
  // Reads one row from item on; returns the marker that ended it ("" off the end of the file).
  std::string ReadRow(const ChoiceFile& f) {
    while (true) {
      if (item > f.Count()) return "";
      std::string text = f.Item(item);
      ++column;
      ++item;
      if (text == "x" || text == "y") return text;
      Put(row, column, text);
    }
  }
  // Rows until one ends in "y", with one item passed over after each row.
  bool ReadRows(const ChoiceFile& f) {
    while (true) {
      ++row;
      column = -1;
      std::string marker = ReadRow(f);
      ++item;
      if (marker == "y") return true;
      if (marker.empty()) return false;
    }
  }
  bool LoadMode1(const ChoiceFile& f, const std::string& section) {
    int i = f.FindSection(section);
    if (i == 0) return false;
    item = i;
    std::string upper = Upper(section);
    if (upper.size() >= 3 && upper.compare(upper.size() - 3, 3, "SCR") == 0) {
      rows = LeadingNumber(f.Item(item)) + 1;
      cols = LeadingNumber(f.Item(item + 1)) + 1;
      item += 2;
      cells.assign(rows, std::vector<std::string>(cols));
    }
    ++item;
    row = -1;
    return ReadRows(f);
  }
  bool LoadMode2(const ChoiceFile& f, const std::string& section, int startRow) {
    int i = f.FindSection(section);
    if (i == 0) return false;
    item = i;
    row = startRow;
    return ReadRows(f);
  }
  // Appends a code-list row: the tone list from its count item, then the digital codes.
  void AddCodeListRow(const ChoiceFile& f, const std::string& field) {
    ++row;
    column = -1;
    item = f.FindSection("QCCodes");
    ReadRow(f);
    Put(row, 0, field);
    item = f.FindSection("DPLS") + 1;
    --column;
    ReadRow(f);
  }
  void AddListRow(const ChoiceFile& f, const std::string& section, const std::string& field) {
    ++row;
    column = -1;
    item = f.FindSection(section);
    ReadRow(f);
    Put(row, 0, field);
  }
  // Rows whose cell 0 reads as field f.
  std::vector<int> RowsOfField(int f) const {
    std::vector<int> found;
    for (int r = 0; r < rows; ++r)
      if (!cells[r][0].empty() && LeadingNumber(cells[r][0]) == f) found.push_back(r);
    return found;
  }
  // The pick list of row r: cells 1, 2, ... up to the first empty cell.
  std::vector<std::string> Entries(int r) const {
    std::vector<std::string> list;
    for (int c = 1; c < cols && !cells[r][c].empty(); ++c) list.push_back(cells[r][c]);
    return list;
  }
};

const std::vector<std::string> kStandardTones = {
    "67.0",  "69.3",  "71.9",  "74.4",  "77.0",  "79.7",  "82.5",  "85.4",  "88.5",  "91.5",
    "94.8",  "97.4",  "100.0", "103.5", "107.2", "110.9", "114.8", "118.8", "123.0", "127.3",
    "131.8", "136.5", "141.3", "146.2", "151.4", "156.7", "159.8", "162.2", "165.5", "167.9",
    "171.3", "173.8", "177.3", "179.9", "183.5", "186.2", "189.9", "192.8", "196.6", "199.5",
    "203.5", "206.5", "210.7", "218.1", "225.7", "229.1", "233.6", "241.8", "250.3", "254.1"};

const std::vector<std::string> kStandardDigitalCodes = {
    "023", "025", "026", "031", "032", "036", "043", "047", "051", "053", "054", "065", "071",
    "072", "073", "074", "114", "115", "116", "122", "125", "131", "132", "134", "143", "145",
    "152", "155", "156", "162", "165", "172", "174", "205", "212", "223", "225", "226", "243",
    "244", "245", "246", "251", "252", "255", "261", "263", "265", "266", "271", "274", "306",
    "311", "315", "325", "331", "332", "343", "346", "351", "356", "364", "365", "371", "411",
    "412", "413", "423", "431", "432", "445", "446", "452", "454", "455", "462", "464", "465",
    "466", "503", "506", "516", "523", "526", "532", "546", "565", "606", "612", "624", "627",
    "631", "632", "654", "662", "664", "703", "712", "723", "731", "732", "734", "743", "754"};

int FamilyOf(int model) {
  if ((model >= 1 && model <= 16) || model == 23 || model == 24) return 1;
  if (model >= 17 && model <= 21) return 2;
  if (model == 22 || (model >= 25 && model <= 29)) return 3;
  return 0;
}

// Band used by the synthesizer settings of family-1 models.
int BandOf(int model) {
  for (int m : {1, 3, 5, 7, 9, 11, 23})
    if (model == m) return 1;
  for (int m : {14, 15, 16})
    if (model == m) return 3;
  return 2;
}

TEST(ChoicesData, FileShape) {
  const ChoiceFile f = File();
  ASSERT_FALSE(f.bytes.empty()) << "data/choices.dat missing";
  EXPECT_TRUE(f.allCrLf) << "every line must end in CR LF";
  EXPECT_LE(f.Count(), MaxItems);
  int xxx = 0;
  for (int k = 1; k <= f.Count(); ++k)
    if (f.Item(k) == "XXX") xxx = k;
  EXPECT_EQ(xxx, f.Count()) << "\"XXX\" must be the last item";
  // Items 1 to 88 are messages: no section may start inside them.
  EXPECT_GT(f.FindSection("HelloScr"), 89);
  for (int k = 1; k <= 88; ++k) {
    EXPECT_FALSE(f.Item(k).empty()) << "item " << k;
    EXPECT_LE(f.Item(k).size(), 78u) << "item " << k << " does not fit columns 3 to 80";
    EXPECT_NE(f.Item(k), "x");
    EXPECT_NE(f.Item(k), "y");
    EXPECT_NE(f.Item(k), "Y");
  }
}

struct SectionCase {
  const char* name;
  int number;  // -1: not checked
  size_t minItems, maxItems;
};

TEST(ChoicesData, SectionsFoundWithNumberAndSize) {
  const ChoiceFile f = File();
  const SectionCase cases[] = {
      {"RadioModels", 2, 29, 30}, {"radiomodels", 2, 29, 30}, {"ChanType", 2, 9, 9},
      {"PttRel", 13, 3, 3},       {"SigMode", 8, 12, 12},     {"QCCodes", 9, 56, 99},
      {"DPLS", 9, 104, 104},      {"dpls", 9, 104, 104},      {"PQCS", 11, 63, 999},
      {"SynthStep", 22, 3, 3},    {"gzkchtyp", 2, 1, 8},      {"VHFTable", -1, 1, 99},
      {"UHFTable", -1, 1, 99},    {"VHFTABLE", -1, 1, 99},    {"UHFTABLE", -1, 1, 99},
      {"QCMode", -1, 9, 99},      {"QCMODE", -1, 9, 99},      {"FANMODE", 27, 2, 2},
      {"Hnsynths", 32, 2, 2},     {"HNSYNTHS", 32, 2, 2},
  };
  for (const SectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    int number = -99;
    int index = f.FindSection(c.name, &number);
    ASSERT_GT(index, 0);
    // The first item with the name as prefix must be the name item itself: an earlier item
    // beginning with the same letters would capture the lookup.
    EXPECT_EQ(Upper(f.Item(index - 1)), Upper(c.name));
    if (c.number >= 0) {
      EXPECT_EQ(number, c.number);
    }
    bool ended = false;
    std::vector<std::string> list = f.List(c.name, &ended);
    EXPECT_TRUE(ended) << "list has no end item";
    EXPECT_GE(list.size(), c.minItems);
    EXPECT_LE(list.size(), c.maxItems);
    for (const std::string& it : list) {
      EXPECT_FALSE(it.empty());
      EXPECT_EQ(it, TrimRight(it)) << "trailing blanks stop whole-item matches: " << it;
    }
  }
  for (const char* table : {"HelloScr", "ChanScr", "GzkScr", "HnwScr"}) {
    int index = f.FindSection(table);
    ASSERT_GT(index, 0) << table;
    EXPECT_EQ(f.Item(index - 1), table);
  }
}

// Each list item found again by the lookup the program uses on it, at its own position:
// whole-item for the pick fields, the first three characters for the code lists.
TEST(ChoicesData, EveryItemFoundAtItsOwnPosition) {
  const ChoiceFile f = File();
  const std::pair<const char*, int> cases[] = {
      {"RadioModels", 0}, {"SigMode", 0},  {"PttRel", 0},   {"SynthStep", 0}, {"gzkchtyp", 0},
      {"QCMode", 0},      {"FANMODE", 0},  {"Hnsynths", 0}, {"QCCodes", 3},   {"DPLS", 3},
      {"PQCS", 3},        {"VHFTable", 0}, {"UHFTable", 0}, {"ChanType", 0},
  };
  for (const auto& [section, n] : cases) {
    std::vector<std::string> list = f.List(section);
    for (size_t p = 0; p < list.size(); ++p) {
      std::string key = Upper(TrimRight(list[p]));
      if (n != 0) key = key.substr(0, n);
      EXPECT_EQ(f.FindInSection(key, section, n), static_cast<int>(p + 1))
          << section << " item " << p + 1 << " \"" << list[p] << "\"";
    }
  }
}

TEST(ChoicesData, ToneAndCodeListsMatchTheStandardLists) {
  const ChoiceFile f = File();
  std::vector<std::string> qc = f.List("QCCodes");
  std::vector<std::string> standard;
  for (size_t p = 0; p < qc.size(); ++p) {
    const std::string& it = qc[p];
    std::string number = (p + 1 < 10 ? "0" : "") + std::to_string(p + 1);
    ASSERT_GE(it.size(), 3u);
    EXPECT_EQ(it.substr(0, 2), number) << "QCCodes item " << p + 1;
    // A blank third character tells a tone code from a three-digit digital code.
    EXPECT_EQ(it[2], ' ') << "QCCodes item " << p + 1;
    std::istringstream rest(it.substr(3));
    std::string freq, mark;
    rest >> freq >> mark;
    if (std::isdigit(static_cast<unsigned char>(freq[0])) && mark.empty()) standard.push_back(freq);
  }
  EXPECT_EQ(standard, kStandardTones) << "standard tones, ascending, each once";
  EXPECT_EQ(Upper(qc.at(43)).find("NO TONE"), 3u) << "code 44 is the no-tone code";

  std::vector<std::string> dpls = f.List("DPLS"), codes;
  for (const std::string& it : dpls) codes.push_back(it.substr(0, 3));
  EXPECT_EQ(codes, kStandardDigitalCodes);

  std::vector<std::string> pqc = f.List("PQCS");
  std::set<std::string> seen;
  for (const std::string& it : pqc) {
    std::string code = it.substr(0, 3);
    EXPECT_TRUE(std::all_of(code.begin(), code.end(), ::isdigit)) << it;
    EXPECT_TRUE(seen.insert(code).second) << "duplicate PQC code " << code;
  }
  EXPECT_EQ(pqc.at(62).substr(0, 3), "443");
  EXPECT_EQ(f.FindInSection("111", "PQCS", 3), 1) << "111 is the code stored when none matches";
}

TEST(ChoicesData, DigitalCodesEndForBothWalks) {
  const ChoiceFile f = File();
  int first = f.FindSection("DPLS") + 1;
  int end = first + static_cast<int>(f.List("DPLS").size());
  EXPECT_EQ(f.Item(end), "x");
  EXPECT_EQ(f.Item(end + 1), "y");
}

struct FieldRow {
  int field;
  const char* section;  // the list the row must offer; nullptr: checked by the case itself
};

void ExpectRowsOffer(const ChoiceFile& f, const Table& t, const std::vector<FieldRow>& rows) {
  for (const FieldRow& fr : rows) {
    SCOPED_TRACE("field " + std::to_string(fr.field));
    std::vector<int> found = t.RowsOfField(fr.field);
    ASSERT_EQ(found.size(), 1u) << "exactly one row must be the field's pick list";
    if (fr.section) {
      EXPECT_EQ(t.Entries(found[0]), f.List(fr.section)) << fr.section;
    }
  }
}

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(ChoicesData, OpeningTableOffersTheModels) {
  const ChoiceFile f = File();
  Table t;
  ASSERT_TRUE(t.LoadMode1(f, "HelloScr"));
  EXPECT_EQ(t.refused, 0);
  // Field 2 lists the models in model order, then the detect entry the form starts with.
  std::vector<std::string> models = f.List("RadioModels");
  ExpectRowsOffer(f, t, {{2, "RadioModels"}, {22, "SynthStep"}});
  ASSERT_EQ(t.RowsOfField(2), std::vector<int>{0});
  for (int m = 1; m <= 29; ++m) EXPECT_EQ(t.Cell(0, m), models[m - 1]) << "model " << m;
  EXPECT_EQ(f.Item(18).substr(0, 4), "DETE");
  EXPECT_EQ(t.Cell(0, 30), f.Item(18));
}

TEST(ChoicesData, ChannelTableRowsAndTheirChanges) {
  const ChoiceFile f = File();
  Table t;
  ASSERT_TRUE(t.LoadMode1(f, "ChanScr"));
  // The tone row added after the last row for field 10.
  t.AddListRow(f, "QCCodes", "10");
  EXPECT_EQ(t.refused, 0);
  ExpectRowsOffer(f, t,
                  {{2, "ChanType"},
                   {8, "SigMode"},
                   {9, "QCCodes"},
                   {10, "QCCodes"},
                   {11, "PQCS"},
                   {13, "PttRel"},
                   {22, "SynthStep"}});
  // Rows the channel editor addresses by number.
  std::vector<std::string> types = f.List("ChanType");
  for (int k = 1; k <= 9; ++k) EXPECT_EQ(t.Cell(0, k), types[k - 1]) << "channel type " << k;
  EXPECT_EQ(t.Cell(2, 0), "9");
  EXPECT_EQ(t.Cell(2, 39).substr(0, 2), "39");
  EXPECT_EQ(t.Cell(3, 63).substr(0, 3), "443");
  // Cutting cell 39 of rows 1 and 5 and the advanced channel types stays inside the table.
  EXPECT_LT(63, t.cols);
  EXPECT_LT(5, t.rows);

  // Digital-code channels load the codes over row 2 and must leave every other row alone.
  Table before = t;
  ASSERT_TRUE(t.LoadMode2(f, "dpls", 1));
  EXPECT_EQ(t.refused, 0);
  EXPECT_EQ(t.Cell(2, 0), "9");
  EXPECT_EQ(t.Entries(2), f.List("DPLS"));
  for (int r = 0; r < t.rows; ++r)
    if (r != 2) {
      EXPECT_EQ(t.cells[r], before.cells[r]) << "row " << r << " changed";
    }
}

TEST(ChoicesData, ChannelTypeTextsMatchBackWhenCut) {
  const ChoiceFile f = File();
  std::vector<std::string> types = f.List("ChanType");
  ASSERT_EQ(types.size(), 9u);
  EXPECT_NE(Upper(types[2].substr(0, 13)), Upper(types[3].substr(0, 13)));
  // Radios without the advanced list types see positions 3 and 4 cut to 13 characters in the
  // pick list and to 14 in the field; the store matches the first 13 characters.
  for (int p = 1; p <= 7; ++p) {
    std::string text = types[p - 1];
    std::string inList = (p == 3 || p == 4) ? text.substr(0, 13) : text;
    std::string inField = (p == 3 || p == 4) ? text.substr(0, 14) : text;
    for (const std::string& shown : {inList, inField})
      EXPECT_EQ(f.FindInSection(Upper(TrimRight(shown)), "ChanType", 13), p)
          << "position " << p << " shown as \"" << shown << "\"";
  }
  // Radios with them see and match the full texts.
  for (int p = 1; p <= 9; ++p)
    EXPECT_EQ(f.FindInSection(Upper(types[p - 1]), "ChanType", 0), p) << "position " << p;
}

TEST(ChoicesData, SecondFamilyTableAndCodeLists) {
  const ChoiceFile f = File();
  Table t;
  ASSERT_TRUE(t.LoadMode1(f, "GzkScr"));
  for (const char* field : {"06", "10"}) t.AddCodeListRow(f, field);
  EXPECT_EQ(t.refused, 0);
  std::vector<std::string> codes = Concat(f.List("QCCodes"), f.List("DPLS"));
  ExpectRowsOffer(f, t, {{2, "gzkchtyp"}, {6, nullptr}, {10, nullptr}});
  for (int field : {6, 10}) EXPECT_EQ(t.Entries(t.RowsOfField(field)[0]), codes);

  // Tables hold frequencies as seven digits in units of 100 Hz, within a two-digit number.
  for (const char* table : {"VHFTable", "UHFTable"}) {
    std::vector<std::string> list = f.List(table);
    EXPECT_LE(list.size(), 99u);
    for (const std::string& it : list)
      EXPECT_TRUE(it.size() == 7 && std::all_of(it.begin(), it.end(), ::isdigit))
          << table << " item " << it;
  }
  // A frequency outside the VHF table is stored in direct form.
  EXPECT_EQ(f.FindInSection("1505000", "VHFTable", 0), 0);
}

TEST(ChoicesData, ThirdFamilyTableAndPickLists) {
  const ChoiceFile f = File();
  Table t;
  ASSERT_TRUE(t.LoadMode1(f, "HnwScr"));
  for (const char* field : {"06", "09", "12", "15", "17"}) t.AddCodeListRow(f, field);
  for (const char* field : {"08", "11", "14"}) t.AddListRow(f, "QCMode", field);
  EXPECT_EQ(t.refused, 0);
  ExpectRowsOffer(f, t,
                  {{5, "QCMode"},
                   {8, "QCMode"},
                   {11, "QCMode"},
                   {14, "QCMode"},
                   {27, "FANMODE"},
                   {32, "Hnsynths"},
                   {6, nullptr},
                   {9, nullptr},
                   {12, nullptr},
                   {15, nullptr},
                   {17, nullptr}});
  // Codes 1 to 56 are tones and 57 to 152 digital codes: both ranges must exist in the lists.
  EXPECT_GE(f.List("QCCodes").size(), 56u);
  EXPECT_GE(f.List("DPLS").size(), 96u);
}

TEST(ChoicesData, SelectorSetUpStores) {
  const ChoiceFile f = File();
  for (int k : {6, 7, 8, 9, 10, 11, 88}) {
    const std::string& s = f.Item(k);
    SCOPED_TRACE("item " + std::to_string(k) + ": " + s);
    ASSERT_TRUE(StartsWith(s, "SC3"));
    std::string data = s.substr(3);
    EXPECT_FALSE(data.empty());
    EXPECT_EQ(data.size() % 2, 0u);
    EXPECT_TRUE(std::all_of(data.begin(), data.end(),
                            [](char c) { return std::isdigit(c) || (c >= 'A' && c <= 'F'); }));
    EXPECT_LE(0xC3 + data.size() / 2, 256u) << "store would pass address FF";
  }
}

TEST(ChoicesData, ModelNames) {
  const ChoiceFile f = File();
  std::vector<std::string> names = f.List("RadioModels");
  ASSERT_GE(names.size(), 29u);
  std::set<std::string> seen;
  for (int m = 1; m <= 29; ++m) {
    const std::string& name = names[m - 1];
    SCOPED_TRACE("model " + std::to_string(m) + " \"" + name + "\"");
    EXPECT_LE(name.size(), 13u);
    EXPECT_TRUE(seen.insert(Upper(name)).second) << "duplicate name";
    EXPECT_NE(name.substr(0, 4), "DETE");
    // The opening form finds a picked name by whole-item match.
    EXPECT_EQ(f.FindInSection(Upper(name), "RadioModels", 0), m);
    // The second-family editor finds its model by the first seven characters.
    if (FamilyOf(m) == 2) {
      EXPECT_EQ(f.FindInSection(Upper(name.substr(0, 7)), "radiomodels", 7), m);
    }
    // Only family-1 radios have the channel selector.
    bool selector = StartsWith(name, "LMV") || StartsWith(name, "LMW");
    if (selector) {
      EXPECT_EQ(FamilyOf(m), 1);
    }
    // The step field opens at level 0 only where a 5 kHz step exists: family-1 bands 1 and 3.
    std::string step = name.size() >= 7 ? name.substr(4, 3) : "";
    bool opens = step == "150" || step == "050";
    EXPECT_EQ(opens, FamilyOf(m) == 1 && BandOf(m) != 2);
  }
  EXPECT_EQ(f.FindInSection(Upper(f.Item(18)), "RadioModels", 0), 30)
      << "the detect entry is no model";
  int selectors = 0;
  for (int m = 1; m <= 29; ++m)
    if (StartsWith(names[m - 1], "LMV") || StartsWith(names[m - 1], "LMW")) ++selectors;
  EXPECT_GT(selectors, 0) << "the pot calibration must be reachable";
}

struct MessageCase {
  int item;
  size_t room;  // characters the row leaves for the item
};

TEST(ChoicesData, MessagesFitTheirRows) {
  const ChoiceFile f = File();
  const size_t spacebar = std::string(" Press spacebar to continue").size();
  // Prompts add ": " after the text; rows hold 78 characters from column 3.
  const MessageCase cases[] = {
      {39, 78 - 2 - spacebar},
      {42, 78 - 2 - spacebar},
      {45, 78 - 2 - spacebar},
      {48, 78 - 2 - spacebar},
      {67, 78 - 2 - spacebar},
      {72, 78 - spacebar},
      {2, 76},
      {4, 76},
      {17, 76},
      {59, 60},
      {65, 60},
      {84, 76},
  };
  for (const MessageCase& c : cases)
    EXPECT_LE(f.Item(c.item).size(), c.room) << "item " << c.item << ": " << f.Item(c.item);
  // Two 13-character model names go between items 74 and 75, and one between 80 and 81.
  EXPECT_LE(f.Item(74).size() + f.Item(75).size() + 26, 78u);
  EXPECT_LE(f.Item(80).size() + f.Item(81).size() + 13, 78u);
  EXPECT_LE(f.Item(36).size() + 13, 78u);
  // The write choice: at level 0 only the first 47 characters show, then " Q)uit: ".
  std::string write = Upper(f.Item(77)), basic = write.substr(0, 47);
  for (const char* key : {"C)", "P)", "B)"}) EXPECT_NE(basic.find(key), std::string::npos) << key;
  for (const char* key : {"T)", "A)"}) {
    EXPECT_EQ(basic.find(key), std::string::npos) << key;
    EXPECT_NE(write.find(key), std::string::npos) << key;
  }
  EXPECT_LE(write.size() + 8, 78u);
  for (const char* key : {"C)", "A)"}) EXPECT_NE(Upper(f.Item(78)).find(key), std::string::npos);
  for (const char* key : {"C)", "F)", "L)"})
    EXPECT_NE(Upper(f.Item(58)).find(key), std::string::npos);
  // The channel report's column headings: item 57 starts at the channel-digit column 43.
  EXPECT_EQ(f.Item(56).size(), 42u);
}

}  // namespace

namespace {

std::vector<std::string> ReadTextLines(const std::string& name, bool* crlf) {
  std::ifstream in(std::string(BEX_SOURCE_DIR) + "/data/" + name, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  std::string bytes = ss.str();
  std::vector<std::string> lines;
  *crlf = true;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    else
      *crlf = false;
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

bool IsPageMarker(const std::string& line) {
  return line.size() >= 78 && line.substr(75, 3) == "  -";
}

// The help viewer ends a page at a marker line, at the file's last line (not shown) and when a
// page already holds 23 lines (the first page) or 22 (later pages; the line that overflows is
// lost). Every page must therefore end at a marker before it overflows.
TEST(ChoicesData, HelpTextPagesEndAtMarkers) {
  bool crlf = false;
  std::vector<std::string> lines = ReadTextLines("helpx.txt", &crlf);
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(crlf);
  EXPECT_TRUE(IsPageMarker(lines.back())) << "the last line is never shown";
  int count = 0, page = 1;
  for (const std::string& line : lines) {
    if (IsPageMarker(line)) {
      count = 1;
      ++page;
      continue;
    }
    EXPECT_LE(line.size(), 78u) << "page " << page << ": " << line;
    EXPECT_LE(count, 22) << "page " << page << " overflows at: " << line;
    ++count;
  }
  EXPECT_GT(page, 2);
}

// The reset text is shown whole above the questions of rows 18 and 20.
TEST(ChoicesData, ResetTextFitsAboveTheQuestions) {
  bool crlf = false;
  std::vector<std::string> lines = ReadTextLines("freset.txt", &crlf);
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(crlf);
  EXPECT_LE(lines.size(), 17u);
  for (const std::string& line : lines) EXPECT_LE(line.size(), 78u) << line;
}

}  // namespace

namespace {

// The program's own loader reads the same items and builds the same tables as the parser above.
TEST(ChoicesData, ProgramLoaderAgrees) {
  const ChoiceFile f = File();
  ASSERT_TRUE(LoadChoiceListFrom(f.bytes));
  ASSERT_EQ(ChoiceCount, f.Count());
  for (int k = 1; k <= f.Count(); ++k) ASSERT_EQ(Choice(k), f.Item(k)) << "item " << k;
  for (const char* name : {"HelloScr", "ChanScr", "GzkScr", "HnwScr"}) {
    Table expected;
    ASSERT_TRUE(expected.LoadMode1(f, name));
    std::string section = name;
    int row = 0, column = 0, item = 0;
    LoadScreenTable(1, row, column, item, section);
    EXPECT_EQ(ScreenTable.Cells, expected.cells) << name;
    EXPECT_EQ(row, expected.row) << name;
  }
}

}  // namespace
