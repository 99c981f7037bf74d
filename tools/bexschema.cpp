// bexschema: writes the JSON Schema (draft-07) of the YAML form of a radio image, from the same
// value table the export and the import go by, so that an editor's YAML support offers every
// key of a model's document with its type, its list or its range as it is typed.
//   bexschema --choices CHOICES.DAT -o OUTPUT.json
// The list items come from the choice list, as they do for the export.
//
// The schema: the document's "model" picks one definition (if/then on the model number); the
// models whose documents have the same keys, lists and ranges share one. A definition names
// every top-level key and refuses any other; each section is a mapping of its values or a
// sequence of records, each value with its type and its list, range or pattern, and a
// description naming the screen field it is.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "model/choices.h"
#include "model/image_values.h"
#include "model/model_table.h"
#include "model/models.h"
#include "tools/json_text.h"
#include "tools/tool_io.h"

namespace {

using bexdata::Json;

// A number of the table as JSON: an integer when it is one, else the shortest decimal that
// reads back as the same double.
Json Number(double value) {
  if (std::floor(value) == value && std::fabs(value) < 1e15)
    return Json::Integer(static_cast<long long>(value));
  char text[40];
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    if (std::strtod(text, nullptr) == value) break;
  }
  return Json::Decimal(text);
}

bool IsWhole(double value) {
  return std::floor(value) == value;
}

std::string NumberText(double value) {
  Json j = Number(value);
  std::string text = j.Write();
  text.pop_back();
  return text;
}

// The unit as a description says it.
std::string UnitText(const std::string& unit) {
  if (unit.empty()) return "";
  return " " + unit;
}

// The text a description gives of a value's range.
std::string RangeText(const ValueSpec& v) {
  std::string text = NumberText(v.Low) + " to " + NumberText(v.High) + UnitText(v.Unit);
  if (v.Step != 0 && v.Step != 1) text += ", in steps of " + NumberText(v.Step) + UnitText(v.Unit);
  return text;
}

Json StringEnum(const std::vector<std::string>& items) {
  Json j = Json::Object();
  j.Set("type", Json::Text("string"));
  j.Set("enum", Json::TextArray(items));
  return j;
}

// The field a value is, as a description names it: the screen and the field's name in words
// ("radio parameters (page 1): time out timer").
std::string FieldName(const std::string& screen, const ValueSpec& v) {
  std::string words = v.Key;
  for (char& c : words)
    if (c == '_') c = ' ';
  return screen + ": " + words;
}

// The schema of one value.
Json ValueSchema(const ValueSpec& v, const std::string& label) {
  Json j = Json::Object();
  std::string description = label;
  switch (v.Kind) {
    case ValueKind::Number:
    case ValueKind::Frequency: {
      Json number = Json::Object();
      const bool whole = IsWhole(v.Low) && IsWhole(v.High) && v.Step >= 1 && IsWhole(v.Step);
      number.Set("type", Json::Text(whole && v.Kind == ValueKind::Number ? "integer" : "number"));
      number.Set("minimum", Number(v.Low));
      number.Set("maximum", Number(v.High));
      // The steps count from the low end; a schema's multiple counts from 0, and validators
      // divide in binary floating point, so only a step that is a binary fraction and divides
      // the low end is given as one (0.1 Hz is told in the description only).
      if (v.Step > 0 && v.Step != 1 && IsWhole(std::ldexp(v.Step, 10)) && IsWhole(v.Low / v.Step))
        number.Set("multipleOf", Number(v.Step));
      description += ": " + RangeText(v);
      if (v.Kind == ValueKind::Frequency) description += ", up to four decimals";
      if (v.Items.empty()) {
        j = number;
      } else {
        Json any = Json::Array();
        any.Push(number);
        any.Push(StringEnum(v.Items));
        j.Set("anyOf", any);
        std::string words;
        for (const std::string& w : v.Items) words += (words.empty() ? "" : ", ") + w;
        description += ", or " + words;
      }
      break;
    }
    case ValueKind::Flag:
      j = StringEnum({"Y", "N"});
      description += ": Y or N";
      break;
    case ValueKind::Choice:
      j = StringEnum(v.Items);
      description += ": one of the list";
      break;
    case ValueKind::Code:
      if (!v.Items.empty()) {
        j = StringEnum(v.Items);
        description += ": one of the codes";
      } else {
        j.Set("type", Json::Text("string"));
      }
      break;
    case ValueKind::Text:
      j.Set("type", Json::Text("string"));
      j.Set("maxLength", Json::Integer(v.Length));
      j.Set("pattern", Json::Text("^[ -~]*$"));
      description += ": at most " + std::to_string(v.Length) + " printable characters";
      break;
    case ValueKind::Hex:
      j.Set("type", Json::Text("string"));
      j.Set("pattern", Json::Text("^[0-9A-Fa-f]{" + std::string(v.ExactLength ? "" : "0,") +
                                  std::to_string(v.Length) + "}$"));
      description +=
          (v.ExactLength ? ": exactly " : ": up to ") + std::to_string(v.Length) + " hex digits";
      break;
  }
  Json out = Json::Object();
  out.Set("description", Json::Text(description));
  for (const char* key :
       {"type", "enum", "anyOf", "minimum", "maximum", "multipleOf", "maxLength", "pattern"})
    if (Json* member = j.Find(key)) out.Set(key, *member);
  return out;
}

// The mapping of a section's values, or of one record of a sequence.
Json MappingSchema(const std::string& screen, const std::string& description,
                   const std::vector<ValueSpec>& values, const std::string& indexKey, int count) {
  Json properties = Json::Object();
  if (!indexKey.empty()) {
    Json index = Json::Object();
    index.Set("description", Json::Text("the record's number, 0 to " + std::to_string(count - 1)));
    index.Set("type", Json::Text("integer"));
    index.Set("minimum", Json::Integer(0));
    index.Set("maximum", Json::Integer(count - 1));
    properties.Set(indexKey, index);
  }
  for (const ValueSpec& v : values) properties.Set(v.Key, ValueSchema(v, FieldName(screen, v)));
  Json j = Json::Object();
  j.Set("description", Json::Text(description));
  j.Set("type", Json::Text("object"));
  j.Set("properties", properties);
  if (!indexKey.empty()) j.Set("required", Json::TextArray({indexKey}));
  j.Set("additionalProperties", Json::Boolean(false));
  // A record that says its kind takes only the values of that kind (if/then per kind).
  std::vector<std::string> kinds;
  for (const ValueSpec& v : values)
    for (const std::string& k : v.RecordKinds)
      if (std::find(kinds.begin(), kinds.end(), k) == kinds.end()) kinds.push_back(k);
  const ValueSpec* kindValue = nullptr;
  for (const ValueSpec& v : values)
    if (v.Key == "record") kindValue = &v;
  if (kindValue != nullptr && !kinds.empty()) {
    Json all = Json::Array();
    for (const std::string& kind : kindValue->Items) {
      std::vector<std::string> others;
      for (const ValueSpec& v : values)
        if (!v.RecordKinds.empty() &&
            std::find(v.RecordKinds.begin(), v.RecordKinds.end(), kind) == v.RecordKinds.end())
          others.push_back(v.Key);
      if (others.empty()) continue;
      Json isKind = Json::Object();
      Json kindProperty = Json::Object();
      Json constant = Json::Object();
      constant.Set("const", Json::Text(kind));
      kindProperty.Set("record", constant);
      isKind.Set("properties", kindProperty);
      isKind.Set("required", Json::TextArray({"record"}));
      Json forbidden = Json::Object();
      for (const std::string& key : others) forbidden.Set(key, Json::Boolean(false));
      Json then = Json::Object();
      then.Set("properties", forbidden);
      Json rule = Json::Object();
      rule.Set("if", isKind);
      rule.Set("then", then);
      all.Push(rule);
    }
    j.Set("allOf", all);
  }
  return j;
}

Json SectionSchema(const ValueSection& s) {
  if (s.Count == 0) return MappingSchema(s.Screen, s.Screen, s.Values, "", 0);
  Json j = Json::Object();
  j.Set("description", Json::Text(s.Screen));
  j.Set("type", Json::Text("array"));
  j.Set("maxItems", Json::Integer(s.Count));
  j.Set("items", MappingSchema(s.Screen, s.Screen + ": one record", s.Values, s.IndexKey, s.Count));
  return j;
}

// The document of one model, but for the model number.
Json ModelSchema(int model) {
  Json properties = Json::Object();
  Json number = Json::Object();
  number.Set("description", Json::Text("the radio model's number"));
  number.Set("type", Json::Text("integer"));
  properties.Set("model", number);
  Json name = Json::Object();
  name.Set("description", Json::Text("the radio model's name"));
  name.Set("type", Json::Text("string"));
  properties.Set("model_name", name);
  for (const ValueSection& s : ValueSectionsOf(model)) properties.Set(s.Key, SectionSchema(s));
  Json raw = Json::Object();
  raw.Set("$ref", Json::Text("#/definitions/raw"));
  properties.Set("raw", raw);
  Json j = Json::Object();
  j.Set("type", Json::Text("object"));
  j.Set("required", Json::TextArray({"model"}));
  j.Set("properties", properties);
  j.Set("additionalProperties", Json::Boolean(false));
  return j;
}

// Bytes no value shows exactly: a mapping of a run's first address (0..255) to its bytes.
Json RawSchema() {
  Json names = Json::Object();
  names.Set("pattern", Json::Text("^(0|[1-9][0-9]?|1[0-9][0-9]|2[0-4][0-9]|25[0-5])$"));
  Json bytes = Json::Object();
  bytes.Set("description", Json::Text("the bytes from this address on, two hex digits each"));
  bytes.Set("type", Json::Text("string"));
  bytes.Set("pattern", Json::Text("^[0-9A-Fa-f]{2}( [0-9A-Fa-f]{2})*$"));
  Json j = Json::Object();
  j.Set("description",
        Json::Text("image bytes no value shows exactly, by the address of the first byte of each "
                   "run (decimal)"));
  j.Set("type", Json::Text("object"));
  j.Set("propertyNames", names);
  j.Set("additionalProperties", bytes);
  return j;
}

Json Schema() {
  // The models by the text of their definition, in model order of the first of each.
  std::vector<std::pair<std::string, std::vector<int>>> groups;
  std::map<std::string, Json> definitions;
  Json models = Json::Array();
  for (const ModelRow& row : ModelTable()) {
    SelectModel(row.Number);
    models.Push(Json::Integer(row.Number));
    Json schema = ModelSchema(row.Number);
    const std::string text = schema.Write();
    bool grouped = false;
    for (auto& [t, members] : groups)
      if (t == text) {
        members.push_back(row.Number);
        grouped = true;
      }
    if (!grouped) {
      groups.push_back({text, {row.Number}});
      definitions.emplace(text, schema);
    }
  }

  Json defs = Json::Object();
  Json cases = Json::Array();
  for (auto& [text, members] : groups) {
    const std::string name = "model_" + std::to_string(members.front());
    Json& schema = definitions.at(text);
    std::string names;
    for (int m : members)
      names += (names.empty() ? "" : ", ") + std::to_string(m) + " " + ModelNameOf(m);
    schema.Set("description", Json::Text("a document of model " + names));
    defs.Set(name, schema);
    Json modelIs = Json::Object();
    Json numbers = Json::Array();
    for (int m : members) numbers.Push(Json::Integer(m));
    Json number = Json::Object();
    number.Set("enum", numbers);
    Json props = Json::Object();
    props.Set("model", number);
    modelIs.Set("properties", props);
    modelIs.Set("required", Json::TextArray({"model"}));
    Json ref = Json::Object();
    ref.Set("$ref", Json::Text("#/definitions/" + name));
    Json c = Json::Object();
    c.Set("if", modelIs);
    c.Set("then", ref);
    cases.Push(c);
  }
  defs.Set("raw", RawSchema());

  Json model = Json::Object();
  model.Set("description", Json::Text("the radio model's number: it decides every other key"));
  model.Set("type", Json::Text("integer"));
  model.Set("enum", models);
  Json properties = Json::Object();
  properties.Set("model", model);

  Json j = Json::Object();
  j.Set("$schema", Json::Text("http://json-schema.org/draft-07/schema#"));
  j.Set("title", Json::Text("bexprog radio image"));
  j.Set("description",
        Json::Text("A radio's whole configuration as bexprog export FILE.EEP --yaml writes it and "
                   "bexprog import reads it."));
  j.Set("type", Json::Text("object"));
  j.Set("required", Json::TextArray({"model"}));
  j.Set("properties", properties);
  j.Set("allOf", cases);
  j.Set("definitions", defs);
  return j;
}

}  // namespace

int main(int argc, char** argv) {
  std::string choices, output;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--choices") == 0) choices = argv[i + 1];
    if (std::strcmp(argv[i], "-o") == 0) output = argv[i + 1];
  }
  if (choices.empty() || output.empty() || argc != 5) {
    std::fprintf(stderr, "usage: bexschema --choices CHOICES.DAT -o OUTPUT.json\n");
    return 2;
  }
  std::string bytes;
  if (!bexdata::ReadSource(choices, bytes)) return 1;
  if (!LoadChoiceListFrom(bytes)) {
    std::fprintf(stderr, "%s: not a choice list\n", choices.c_str());
    return 1;
  }
  return bexdata::WriteOutput(output, Schema().Write()) ? 0 : 1;
}
