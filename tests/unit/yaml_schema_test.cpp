// The JSON Schema of the YAML radio image (share/bexprog-radio.schema.json) judged by a JSON
// Schema validator (python3-jsonschema, tests/schema/validate_documents.py) against what the
// import itself does: the export of every default image and of random images of every model
// passes the schema; a document the import refuses for the form of one value (wrong type, out
// of range, not in a list, unknown key) is refused by the schema too; and a value at the edge
// of its range or from its list that the import takes, the schema takes as well.
#include <gtest/gtest.h>
#include <stdio.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "files_reports/radio_files.h"
#include "files_reports/yaml_image.h"
#include "model/choices.h"
#include "model/image.h"
#include "model/image_values.h"
#include "model/model_table.h"
#include "support/headless.h"
#include "support/images.h"
#include "support/model_choice.h"
#include "support/test_files.h"

namespace {

const std::string SchemaPath = std::string(BEX_SHARE_DIR) + "/bexprog-radio.schema.json";
const std::string Validator = std::string(BEX_SOURCE_DIR) + "/tests/schema/validate_documents.py";

// The validator's verdict on every .yaml file of `folder`: name -> "accepted", "refused AT:
// why" or "unreadable: why". Fails the test when the validator cannot run or finds the schema
// itself wrong.
std::map<std::string, std::string> Verdicts(const std::string& folder) {
  std::map<std::string, std::string> verdicts;
  const std::string command =
      "/usr/bin/python3 '" + Validator + "' '" + SchemaPath + "' '" + folder + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot run " << command;
    return verdicts;
  }
  std::string output;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  const int status = pclose(pipe);
  EXPECT_EQ(status, 0) << "the validator failed (python3-jsonschema and python3-yaml come with "
                          "tools/install-deps.sh):\n"
                       << output;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t blank = line.find(' ');
    if (blank != std::string::npos) verdicts[line.substr(0, blank)] = line.substr(blank + 1);
  }
  return verdicts;
}

std::string DocumentName(int model, const std::string& what) {
  char name[32];
  std::snprintf(name, sizeof name, "m%02d_", model);
  std::string text = name + what;
  for (char& c : text)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') c = '_';
  return text + ".yaml";
}

std::vector<int> Models() {
  std::vector<int> models;
  for (const ModelRow& row : ModelTable()) models.push_back(row.Number);
  return models;
}

// The export of the working image as model `model`.
std::string ExportAs(int model) {
  UseModel(model);
  RefreshImageSettings();
  return ExportImageYaml(model);
}

std::string Decimal(double value) {
  char text[48];
  std::snprintf(text, sizeof text, "%.6f", value);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// Lines of a document, First up to but not including End.
struct Span {
  size_t First = 0, End = 0;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

// The lines of section `key`: from the line after "KEY:" to the next top-level line.
bool SectionSpan(const std::vector<std::string>& lines, const std::string& key, Span& span) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != key + ":") continue;
    span.First = i + 1;
    span.End = span.First;
    while (span.End < lines.size() && !lines[span.End].empty() &&
           (lines[span.End][0] == ' ' || lines[span.End][0] == '-'))
      ++span.End;
    return true;
  }
  return false;
}

// The column at which `key` starts on line `line` when it is a key of a mapping ("KEY: value",
// after blanks and a sequence item's "- "); npos when it is not.
size_t KeyColumn(const std::string& line, const std::string& key) {
  size_t at = line.find_first_not_of(' ');
  if (at == std::string::npos) return at;
  if (line.compare(at, 2, "- ") == 0) at = line.find_first_not_of(' ', at + 2);
  if (at == std::string::npos || line.compare(at, key.size() + 1, key + ":") != 0)
    return std::string::npos;
  return at;
}

// The document with the first value of `key` in section `section` (the first record that has
// it, in a sequence) written as `value`; false when the section has no such key.
bool ReplaceValue(std::string& document, const std::string& section, const std::string& key,
                  const std::string& value) {
  std::vector<std::string> lines = Lines(document);
  Span span;
  if (!SectionSpan(lines, section, span)) return false;
  for (size_t i = span.First; i < span.End; ++i) {
    const size_t column = KeyColumn(lines[i], key);
    if (column == std::string::npos) continue;
    lines[i] = lines[i].substr(0, column) + key + ": " + value;
    // A long scalar may go on over the next lines, further in than its key.
    while (i + 1 < span.End && lines[i + 1].find_first_not_of(' ') > column &&
           lines[i + 1].compare(lines[i + 1].find_first_not_of(' '), 2, "- ") != 0)
      lines.erase(lines.begin() + static_cast<long>(i) + 1), --span.End;
    document = Joined(lines);
    return true;
  }
  return false;
}

// The document with a line "KEY: value" added to the first mapping of section `section`.
bool AddKey(std::string& document, const std::string& section, const std::string& key,
            const std::string& value) {
  std::vector<std::string> lines = Lines(document);
  Span span;
  if (!SectionSpan(lines, section, span) || span.First == span.End) return false;
  size_t column = lines[span.First].find_first_not_of(' ');
  if (lines[span.First].compare(column, 2, "- ") == 0) column += 2;
  lines.insert(lines.begin() + static_cast<long>(span.First) + 1,
               std::string(column, ' ') + key + ": " + value);
  document = Joined(lines);
  return true;
}

// A document of one model with one thing changed, and what was changed.
struct Case {
  std::string Name;
  std::string Document;
  std::string What;  // for the failure message: the section, the key, the value
};

class YamlSchema : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    ASSERT_TRUE(LoadChoiceList());
  }

  // Whether a strict import over the model's default image refuses `document`; the working
  // image is put back as it was.
  bool ImportRefuses(const std::string& document, std::string& why) {
    std::vector<std::string> before(256);
    for (int a = 0; a < 256; ++a) before[static_cast<size_t>(a)] = ImageStore[a][WorkingImage];
    YamlImport result;
    const bool ok = ImportImageYaml(document, {}, true, result);
    for (int a = 0; a < 256; ++a) ImageStore[a][WorkingImage] = before[static_cast<size_t>(a)];
    why = result.Refusals.empty()
              ? std::string()
              : std::to_string(result.Refusals[0].Line) + ":" +
                    std::to_string(result.Refusals[0].Column) + ": " + result.Refusals[0].Message;
    return !ok;
  }

  // The default image's export of `model`, the working image holding that image. The cases
  // change one value of it, so it must import as it is.
  std::string DefaultExport(int model) {
    PutSuppliedDefault(model);
    const std::string document = ExportAs(model);
    std::string why;
    EXPECT_FALSE(ImportRefuses(document, why)) << "model " << model << ": " << why;
    return document;
  }
};

// A valid schema (the validator checks it against its meta-schema before any document), and
// a document that gives no more than its model is one of that model, as the import takes it.
TEST_F(YamlSchema, IsAValidSchemaThatTakesADocumentOfTheModelAlone) {
  ScratchDirectory folder("bex-schema-valid", false);
  for (int model : Models()) {
    const std::string document = "model: " + std::to_string(model) + "\n";
    YamlImport result;
    EXPECT_TRUE(ImportImageYaml(document, {}, false, result)) << model;
    WriteFile((folder.Path / DocumentName(model, "alone")).string(), document);
  }
  const std::map<std::string, std::string> verdicts = Verdicts(folder.Path.string());
  for (int model : Models()) {
    const auto found = verdicts.find(DocumentName(model, "alone"));
    ASSERT_NE(found, verdicts.end()) << model;
    EXPECT_EQ(found->second, "accepted") << model;
  }
}

TEST_F(YamlSchema, AcceptsTheExportOfEveryDefaultAndRandomImage) {
  ScratchDirectory folder("bex-schema-exports", false);
  std::map<std::string, std::string> documents;
  for (int model : Models()) {
    documents[DocumentName(model, "default")] = DefaultExport(model);
    // Random images: the default with a few bytes changed, where most values still show, and
    // every byte random, where many go raw.
    for (uint32_t seed = 1; seed <= 6; ++seed) {
      std::mt19937 random(seed * 100 + static_cast<uint32_t>(model));
      PutSuppliedDefault(model);
      const bool everywhere = seed > 3;
      for (int k = 0; k < (everywhere ? 256 : 8); ++k) {
        const int address = everywhere ? k : static_cast<int>(random() % 256);
        ImageStore[address][WorkingImage] = HexDigits(random() & 0xFF, 2);
      }
      documents[DocumentName(model, "random" + std::to_string(seed))] = ExportAs(model);
    }
  }
  for (const auto& [name, text] : documents) WriteFile((folder.Path / name).string(), text);
  const std::map<std::string, std::string> verdicts = Verdicts(folder.Path.string());
  for (const auto& [name, text] : documents) {
    const auto found = verdicts.find(name);
    ASSERT_NE(found, verdicts.end()) << name << " was not judged";
    EXPECT_EQ(found->second, "accepted") << name << "\n" << text;
  }
}

// A value in a form the import refuses, for a value of the table.
struct BadForm {
  const char* What;
  std::function<bool(const ValueSpec&)> Applies;
  std::function<std::string(const ValueSpec&)> Text;
};

bool Ranged(const ValueSpec& v) {
  return v.Kind == ValueKind::Number || v.Kind == ValueKind::Frequency;
}
bool Listed(const ValueSpec& v) {
  return v.Kind == ValueKind::Choice || (v.Kind == ValueKind::Code && !v.Items.empty());
}
bool Texty(const ValueSpec& v) {
  return !Ranged(v);
}

const std::vector<BadForm>& BadForms() {
  static const std::vector<BadForm> forms = {
      {"above the range", Ranged,
       [](const ValueSpec& v) { return Decimal(v.High + std::max(v.Step, 1.0)); }},
      {"below the range", Ranged,
       [](const ValueSpec& v) { return Decimal(v.Low - std::max(v.Step, 1.0)); }},
      {"a word for a number", Ranged, [](const ValueSpec&) { return Quoted("plenty"); }},
      {"a list for a number", Ranged, [](const ValueSpec&) { return std::string("[1, 2]"); }},
      {"a mapping for a number", Ranged, [](const ValueSpec&) { return std::string("{a: 1}"); }},
      {"neither Y nor N", [](const ValueSpec& v) { return v.Kind == ValueKind::Flag; },
       [](const ValueSpec&) { return Quoted("X"); }},
      {"a boolean for a flag", [](const ValueSpec& v) { return v.Kind == ValueKind::Flag; },
       [](const ValueSpec&) { return std::string("true"); }},
      {"not in the list", Listed, [](const ValueSpec&) { return Quoted("no such item"); }},
      {"a list for a text", Texty, [](const ValueSpec&) { return std::string("[\"A\"]"); }},
      {"a text too long", [](const ValueSpec& v) { return v.Kind == ValueKind::Text; },
       [](const ValueSpec& v) {
         return Quoted(std::string(static_cast<size_t>(v.Length + 1), 'A'));
       }},
      {"a control character", [](const ValueSpec& v) { return v.Kind == ValueKind::Text; },
       [](const ValueSpec&) { return Quoted("A\\tB"); }},
      {"a letter past F", [](const ValueSpec& v) { return v.Kind == ValueKind::Hex; },
       [](const ValueSpec&) { return Quoted("G"); }},
      {"too few hex digits",
       [](const ValueSpec& v) { return v.Kind == ValueKind::Hex && v.ExactLength; },
       [](const ValueSpec& v) {
         return Quoted(std::string(static_cast<size_t>(v.Length - 1), '1'));
       }},
      {"too many hex digits", [](const ValueSpec& v) { return v.Kind == ValueKind::Hex; },
       [](const ValueSpec& v) {
         return Quoted(std::string(static_cast<size_t>(v.Length + 1), '1'));
       }},
  };
  return forms;
}

// The models whose documents the bad and the edge values are tried on: the first of each band
// and kind of the first family, and every model of the other families.
std::vector<int> SampleModels() {
  std::vector<int> models;
  std::vector<std::string> seen;
  for (const ModelRow& row : ModelTable()) {
    const std::string kind = std::to_string(row.Family) + "/" + std::to_string(row.Band) + "/" +
                             std::to_string(row.SystemType) + "/" +
                             std::to_string(row.PortableAdaptor);
    bool known = false;
    for (const std::string& s : seen) known = known || s == kind;
    if (known && row.Family == FirstFamily) continue;
    seen.push_back(kind);
    models.push_back(row.Number);
  }
  return models;
}

TEST_F(YamlSchema, RefusesWhatTheImportRefusesForItsForm) {
  ScratchDirectory folder("bex-schema-bad", false);
  std::vector<Case> cases;
  for (int model : SampleModels()) {
    const std::string document = DefaultExport(model);
    auto add = [&](const std::string& what, const std::string& text) {
      cases.push_back({DocumentName(model, std::to_string(cases.size())), text,
                       "model " + std::to_string(model) + ": " + what});
    };
    for (const ValueSection& section : ValueSectionsOf(model)) {
      for (const ValueSpec& value : section.Values)
        for (const BadForm& form : BadForms()) {
          if (!form.Applies(value)) continue;
          std::string text = document;
          const std::string bad = form.Text(value);
          if (!ReplaceValue(text, section.Key, value.Key, bad)) continue;
          add(section.Key + "." + value.Key + " " + form.What + " (" + bad + ")", text);
        }
      std::string text = document;
      if (AddKey(text, section.Key, "no_such_key", "1"))
        add(section.Key + ": an unknown key", text);
      if (section.Count > 0) {
        // The first record without its number: "- channel: 0" and the key after it joined.
        std::vector<std::string> lines = Lines(document);
        Span span;
        if (SectionSpan(lines, section.Key, span) && span.First + 1 < span.End &&
            lines[span.First].rfind("- " + section.IndexKey + ":", 0) == 0) {
          const std::string next = lines[span.First + 1];
          lines[span.First] = "- " + next.substr(next.find_first_not_of(' '));
          lines.erase(lines.begin() + static_cast<long>(span.First) + 1);
          add(section.Key + ": a record without its " + section.IndexKey, Joined(lines));
        }
        // A value of one record kind on a record of another kind.
        const ValueSpec* kind = nullptr;
        for (const ValueSpec& v : section.Values)
          if (v.Key == "record") kind = &v;
        for (const ValueSpec& value : section.Values)
          for (const std::string& other : kind != nullptr && !value.RecordKinds.empty()
                                              ? kind->Items
                                              : std::vector<std::string>{}) {
            if (std::find(value.RecordKinds.begin(), value.RecordKinds.end(), other) !=
                value.RecordKinds.end())
              continue;
            const std::string given = value.Items.empty() ? "1" : Quoted(value.Items[0]);
            add(section.Key + "." + value.Key + " on a " + other + " record",
                "model: " + std::to_string(model) + "\n" + section.Key + ":\n- " +
                    section.IndexKey + ": 0\n  record: " + Quoted(other) + "\n  " + value.Key +
                    ": " + given + "\n");
          }
        for (const int index : {section.Count, -1}) {
          text = document;
          if (ReplaceValue(text, section.Key, section.IndexKey, std::to_string(index)))
            add(section.Key + ": record " + std::to_string(index), text);
        }
      }
    }
    add("an unknown top-level key", document + "no_such_section: 1\n");
    // The document of another family's model, or of a band with other limits, under this
    // model's number.
    for (int other : SampleModels()) {
      const ModelRow* a = FindModelRow(model);
      const ModelRow* b = FindModelRow(other);
      const auto limits = [](const ModelRow* row) { return row->Band == Band450 ? 2 : 1; };
      if (a->Family == b->Family && (a->Family != FirstFamily || limits(a) == limits(b))) continue;
      std::string relabelled = document;
      const size_t line = relabelled.find("\nmodel: ") + 1;
      relabelled.replace(line, relabelled.find('\n', line) - line,
                         "model: " + std::to_string(other));
      add("its document as model " + std::to_string(other), relabelled);
    }
    std::string text = document;
    const size_t at = text.rfind("\nmodel: ", text.find("\nmodel_name:")) + 1;
    if (text.compare(at, 7, "model: ") == 0) {
      add("no model", text.substr(0, at) + text.substr(text.find('\n', at) + 1));
      text.replace(at, text.find('\n', at) - at, "model: 99");
      add("a model that is none", text);
    }
    text = document;
    if (AddKey(text, "raw", "256", Quoted("00"))) add("a raw byte past the image", text);
    text = document;
    if (AddKey(text, "raw", "7", Quoted("GG"))) add("raw bytes that are no hex", text);
  }
  ASSERT_FALSE(cases.empty());

  // Only what the import refuses is asked of the schema: every case here should be refused.
  std::vector<Case> refused;
  for (const Case& c : cases) {
    std::string why;
    if (ImportRefuses(c.Document, why))
      refused.push_back(c);
    else
      ADD_FAILURE() << "the import takes " << c.What;
  }
  for (const Case& c : refused) WriteFile((folder.Path / c.Name).string(), c.Document);
  const std::map<std::string, std::string> verdicts = Verdicts(folder.Path.string());
  for (const Case& c : refused) {
    const auto found = verdicts.find(c.Name);
    ASSERT_NE(found, verdicts.end()) << c.Name << " was not judged";
    EXPECT_EQ(found->second.rfind("refused", 0), 0u)
        << "the schema takes what the import refuses: " << c.What;
  }
}

TEST_F(YamlSchema, TakesTheEdgeValuesAndListItemsTheImportTakes) {
  ScratchDirectory folder("bex-schema-edges", false);
  std::vector<Case> cases;
  for (int model : SampleModels()) {
    const std::string document = DefaultExport(model);
    for (const ValueSection& section : ValueSectionsOf(model))
      for (const ValueSpec& value : section.Values) {
        std::vector<std::string> texts;
        switch (value.Kind) {
          case ValueKind::Number:
          case ValueKind::Frequency:
            texts = {Decimal(value.Low), Decimal(value.High)};
            for (const std::string& item : value.Items) texts.push_back(Quoted(item));
            break;
          case ValueKind::Flag:
            texts = {Quoted("Y"), Quoted("N")};
            break;
          case ValueKind::Choice:
            for (const std::string& item : value.Items) texts.push_back(Quoted(item));
            break;
          case ValueKind::Code:
            if (!value.Items.empty())
              texts = {Quoted(value.Items.front()), Quoted(value.Items[value.Items.size() / 2]),
                       Quoted(value.Items.back())};
            break;
          case ValueKind::Text:
            texts = {Quoted(""), Quoted(std::string(static_cast<size_t>(value.Length), '~'))};
            break;
          case ValueKind::Hex:
            texts = {Quoted(std::string(static_cast<size_t>(value.Length), 'F')),
                     Quoted(std::string(static_cast<size_t>(value.Length), '0')), Quoted("a"),
                     Quoted("")};
            break;
        }
        for (const std::string& t : texts) {
          std::string text = document;
          if (!ReplaceValue(text, section.Key, value.Key, t)) continue;
          std::string why;
          if (ImportRefuses(text, why)) continue;  // a value the bytes cannot hold exactly
          cases.push_back({DocumentName(model, std::to_string(cases.size())), text,
                           "model " + std::to_string(model) + ": " + section.Key + "." + value.Key +
                               " = " + t});
        }
      }
  }
  ASSERT_FALSE(cases.empty());
  for (const Case& c : cases) WriteFile((folder.Path / c.Name).string(), c.Document);
  const std::map<std::string, std::string> verdicts = Verdicts(folder.Path.string());
  for (const Case& c : cases) {
    const auto found = verdicts.find(c.Name);
    ASSERT_NE(found, verdicts.end()) << c.Name << " was not judged";
    EXPECT_EQ(found->second, "accepted") << "the schema refuses what the import takes: " << c.What;
  }
}

}  // namespace
