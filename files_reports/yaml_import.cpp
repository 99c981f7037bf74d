// A YAML document read back over a base image. libyaml's event parser reads it without
// recursion and marks every event; the document is kept as a small tree of at most four
// levels (the document's own shape), so a deeper one is refused where it goes deeper.
#include <yaml.h>

#include <algorithm>
#include <map>
#include <memory>

#include "files_reports/radio_files.h"
#include "files_reports/yaml_image.h"
#include "model/choices.h"
#include "model/default_file_name.h"
#include "model/image.h"
#include "model/image_values.h"
#include "model/models.h"
#include "model/program_state.h"
#include "platform/files.h"

namespace {

// Deeper than the document's shape (top, section, channel, value) is no document of ours.
constexpr int DeepestLevel = 4;
// A document of a radio is a few kilobytes; more is refused before it is parsed.
constexpr size_t LargestDocument = 1 << 20;
// The value of a record that says what the record holds.
const std::string RecordKey = "record";
// The value a record made a channel cannot be without.
const std::string NewChannelKey = "receive_mhz";
// When a new channel leaves this key out, Import::Values fills it from the receive frequency.
const std::string SimplexKey = "transmit_mhz";

// One value of the document with its place in it. Type tells which members count: Text and Plain
// for a scalar, Pairs for a mapping, Items for a sequence. Children are held by unique_ptr, so a
// Node keeps its address while the vectors around it grow; the Reader's raw pointers rely on that.
struct Node {
  enum class Kind { Scalar, Mapping, Sequence } Type = Kind::Scalar;
  std::string Text;
  // Tells a key with nothing after it (plain and empty) from one given an explicit "" (quoted and
  // empty).
  bool Plain = false;
  // Both count from 1, while libyaml's marks count from 0.
  int Line = 0, Column = 0;
  std::vector<std::pair<std::unique_ptr<Node>, std::unique_ptr<Node>>> Pairs;  // mapping
  std::vector<std::unique_ptr<Node>> Items;                                    // sequence
};

// Turns libyaml's event stream into a Node tree and stops at the first refusal. libyaml reads
// straight from the caller's string, so that string must outlive the Reader. One Reader serves one
// Read, since the parser cannot be rewound.
class Reader {
 public:
  Reader(const std::string& yaml, std::vector<YamlRefusal>& refusals) : refusals_(refusals) {
    yaml_parser_initialize(&parser_);
    yaml_parser_set_input_string(&parser_, reinterpret_cast<const unsigned char*>(yaml.data()),
                                 yaml.size());
  }
  ~Reader() { yaml_parser_delete(&parser_); }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // The document's root, nullptr when it was refused.
  std::unique_ptr<Node> Read() {
    std::unique_ptr<Node> root;
    // The collections being read, each with the key of a mapping that waits for its value.
    struct Open {
      // Not owned: the node already hangs in the tree under root, or is the root itself.
      Node* Collection;
      std::unique_ptr<Node> Key;
      std::map<std::string, int> KeyLines;  // a mapping's keys so far, with their lines
    };
    // The stack of open collections, innermost last. For "channels: [{scan: x}]" it grows from the
    // top mapping to the list and then to the record's mapping, where "scan" waits in Key until
    // "x" arrives and the two become a pair.
    std::vector<Open> open;
    int documents = 0;
    for (;;) {
      yaml_event_t event;
      if (!yaml_parser_parse(&parser_, &event)) {
        Refuse(static_cast<int>(parser_.problem_mark.line) + 1,
               static_cast<int>(parser_.problem_mark.column) + 1,
               std::string("not YAML: ") + (parser_.problem ? parser_.problem : "unreadable") +
                   (parser_.context ? std::string(" ") + parser_.context : ""));
        return nullptr;
      }
      const int line = static_cast<int>(event.start_mark.line) + 1;
      const int column = static_cast<int>(event.start_mark.column) + 1;
      const yaml_event_type_t type = event.type;
      std::unique_ptr<Node> node;
      bool refused = false;
      switch (type) {
        case YAML_STREAM_END_EVENT:
          yaml_event_delete(&event);
          if (documents == 0) Refuse(1, 1, "the document is empty");
          // root is handed over only here, at the end of the stream, so a document that breaks off
          // later never yields half a tree.
          return documents == 1 ? std::move(root) : nullptr;
        case YAML_DOCUMENT_START_EVENT:
          if (++documents > 1) {
            Refuse(line, column, "a second document: give one document");
            refused = true;
          }
          break;
        // An alias would let one node stand in several places, which a tree of owned nodes cannot
        // hold.
        case YAML_ALIAS_EVENT:
          Refuse(line, column, "aliases are not taken: write the value out");
          refused = true;
          break;
        case YAML_SCALAR_EVENT:
        case YAML_MAPPING_START_EVENT:
        case YAML_SEQUENCE_START_EVENT: {
          // event.data is a union, so the anchor and the tag must be read through the member that
          // fits the event's type.
          const yaml_char_t* anchor = type == YAML_SCALAR_EVENT ? event.data.scalar.anchor
                                      : type == YAML_MAPPING_START_EVENT
                                          ? event.data.mapping_start.anchor
                                          : event.data.sequence_start.anchor;
          const yaml_char_t* tag = type == YAML_SCALAR_EVENT ? event.data.scalar.tag
                                   : type == YAML_MAPPING_START_EVENT
                                       ? event.data.mapping_start.tag
                                       : event.data.sequence_start.tag;
          if (anchor != nullptr || tag != nullptr) {
            Refuse(line, column,
                   anchor != nullptr ? "anchors are not taken" : "tags are not taken");
            refused = true;
            break;
          }
          // Tested before the node is placed, so open.size() is the number of collections around
          // it. A channel's value has three (top, section, channel) and passes; anything inside a
          // fourth collection is refused.
          if (static_cast<int>(open.size()) >= DeepestLevel) {
            Refuse(line, column, "nested deeper than a radio's document goes");
            refused = true;
            break;
          }
          node = std::make_unique<Node>();
          node->Line = line;
          node->Column = column;
          if (type == YAML_SCALAR_EVENT) {
            node->Text.assign(reinterpret_cast<const char*>(event.data.scalar.value),
                              event.data.scalar.length);
            node->Plain = event.data.scalar.style == YAML_PLAIN_SCALAR_STYLE;
          } else {
            node->Type =
                type == YAML_MAPPING_START_EVENT ? Node::Kind::Mapping : Node::Kind::Sequence;
          }
          break;
        }
        case YAML_MAPPING_END_EVENT:
        case YAML_SEQUENCE_END_EVENT:
          // libyaml reports unbalanced input as a parse error, so an end event always closes the
          // innermost open collection.
          open.pop_back();
          break;
        default:
          break;
      }
      // The node holds its own copy of the text by now, so the event can be freed; every path out
      // of the switch, refusals included, comes through here except the stream's end, which frees
      // its own.
      yaml_event_delete(&event);
      if (refused) return nullptr;
      if (!node) continue;
      // Taken before node is moved into the tree, because the pointer is still needed below to
      // open the collection.
      Node* placed = node.get();
      const bool collection = placed->Type != Node::Kind::Scalar;
      if (open.empty()) {
        root = std::move(node);
      } else if (open.back().Collection->Type == Node::Kind::Sequence) {
        open.back().Collection->Items.push_back(std::move(node));
      } else if (!open.back().Key) {
        if (collection) {
          Refuse(placed->Line, placed->Column, "a key must be a plain word");
          return nullptr;
        }
        // emplace leaves an existing entry alone, so on a duplicate first->second is still the
        // line of the first use. Keys are compared as text: 1 and "1" are the same key, 0 and 00
        // are not.
        const auto [first, added] = open.back().KeyLines.emplace(placed->Text, placed->Line);
        if (!added) {
          Refuse(placed->Line, placed->Column,
                 "duplicate key \"" + placed->Text + "\" (first at line " +
                     std::to_string(first->second) + ")");
          return nullptr;
        }
        open.back().Key = std::move(node);
        continue;
      } else {
        open.back().Collection->Pairs.emplace_back(std::move(open.back().Key), std::move(node));
      }
      // Pushed only after the node has been placed in its parent, since open.back() above must
      // still be the parent.
      if (collection) open.push_back({placed, nullptr, {}});
    }
  }

 private:
  void Refuse(int line, int column, const std::string& message) {
    refusals_.push_back({line, column, message});
  }
  yaml_parser_t parser_{};
  std::vector<YamlRefusal>& refusals_;
};

// The Reader refuses duplicate keys, so the first hit is the only one. A node that is no mapping
// has no Pairs and gives nullptr.
const Node* ValueOf(const Node& mapping, const std::string& key) {
  for (const auto& pair : mapping.Pairs)
    if (pair.first->Text == key) return pair.second.get();
  return nullptr;
}

// A document's text as a message shows it: cut after forty characters.
std::string Echo(const std::string& text) {
  constexpr size_t Longest = 40;
  return text.size() <= Longest ? text : text.substr(0, Longest) + "...";
}

// Takes digits only: no sign, blank or point. Six digits at most keep value within an int, and
// "007" gives 7. On false value may hold a partial number ("12x" leaves 12), so use it only when
// this returns true.
bool WholeNumber(const std::string& text, int& value) {
  if (text.empty() || text.size() > 6) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// Stores a parsed document into the working image and gathers the findings in result_. The order
// matters: RecordKinds for the sections with records, then Raw, then Section. It writes as it goes
// and undoes nothing; ImportImageYaml puts the old image back when a refusal was recorded.
class Import {
 public:
  Import(bool strict, YamlImport& result) : strict_(strict), result_(result) {}

  // Records the refusal and lets the work go on, so one import can report several mistakes at
  // once.
  void Refuse(const Node& at, const std::string& message) {
    result_.Refusals.push_back({at.Line, at.Column, message});
  }

  // A scalar's text, or a refusal where the value is no scalar or is empty.
  bool ScalarText(const Node& value, const std::string& name, std::string& text) {
    if (value.Type != Node::Kind::Scalar) {
      Refuse(value, name + " must be a single value");
      return false;
    }
    if (value.Text.empty() && value.Plain) {
      Refuse(value, name + " has no value");
      return false;
    }
    text = value.Text;
    return true;
  }

  void Unknown(const Node& key, const std::string& where) {
    if (strict_)
      Refuse(key, "unknown key \"" + Echo(key.Text) + "\"" + where);
    else
      result_.Unknown.push_back(key.Text + where + " (line " + std::to_string(key.Line) + ")");
  }

  // Being left out is a refusal only when strict; otherwise the name is listed and the image keeps
  // what it holds.
  void LeftOut(const Node& at, const std::string& name) {
    if (strict_)
      Refuse(at, name + " is left out");
    else
      result_.Missing.push_back(name);
  }

  void Raw(const Node& raw) {
    if (raw.Type != Node::Kind::Mapping) {
      Refuse(raw, "raw must be a mapping of address: hex bytes");
      return;
    }
    for (const auto& [key, value] : raw.Pairs) {
      int address = 0;
      // The length limit in WholeNumber and the test against 255 together keep the address inside
      // the 256 bytes before ImageByte is called.
      if (!WholeNumber(key->Text, address) || address > 255) {
        Refuse(*key, "raw address \"" + Echo(key->Text) + "\" is not 0 to 255");
        continue;
      }
      std::string text;
      if (!ScalarText(*value, "raw " + key->Text, text)) continue;
      std::vector<std::string> bytes;
      std::string current;
      bool bad = false;
      // The blank added at the end flushes the last byte through the same branch as the others.
      // Several blanks in a row count as one, since an empty current is not pushed.
      for (char c : text + " ") {
        if (c == ' ') {
          if (!current.empty()) bytes.push_back(current);
          current.clear();
          continue;
        }
        // Lower-case digits are raised so that cells hold upper-case hex, as the export writes it.
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) bad = true;
        current += c;
      }
      // Catches digits run together or left single: "0A1" and "F" are both refused.
      for (const std::string& b : bytes) bad = bad || b.size() != 2;
      if (bad || bytes.empty()) {
        Refuse(*value, "raw " + key->Text + " must be bytes of two hex digits, blank-separated");
        continue;
      }
      // The sum is the address after the run's last byte: six bytes at 250 give 256 and fit, seven
      // give 257 and are refused.
      if (address + static_cast<int>(bytes.size()) > 256) {
        Refuse(*value, "raw " + key->Text + " runs past the image's last byte 255");
        continue;
      }
      // Reached only when the whole run is good, so a refused run stores none of its bytes.
      for (size_t k = 0; k < bytes.size(); ++k) ImageByte(address + static_cast<int>(k)) = bytes[k];
    }
  }

  // The values of one mapping: a section's, or one record's (index).
  void Values(const ValueSection& section, int index, const Node& mapping,
              const std::string& where) {
    // Names the place in messages: "channels[3]" for a record, the bare section key for a section
    // without records.
    const std::string prefix =
        section.Key + (section.Count > 0 ? "[" + std::to_string(index) + "]" : "");
    // This first pass only looks for keys the table lacks. A key with a known reason for not being
    // offered is refused even when not strict; other unknown keys go to Unknown. The index key is
    // passed over because Section has already read it.
    for (const auto& [key, value] : mapping.Pairs)
      if (key->Text != section.IndexKey || section.IndexKey.empty()) {
        bool known = false;
        for (const ValueSpec& spec : section.Values) known = known || spec.Key == key->Text;
        const std::string offered =
            known ? std::string() : NotOfferedReason(result_.Model, section.Key, key->Text);
        if (!offered.empty())
          Refuse(*key, prefix + "." + key->Text + ": " + offered);
        else if (!known)
          Unknown(*key, where);
      }
    // Values are stored in the table's order, not the document's, so the order in which a user
    // writes the keys does not change the result.
    for (const ValueSpec& each : section.Values) {
      const ValueSpec* spec = &each;
      const Node* value = ValueOf(mapping, spec->Key);
      // A record's kind was stored before the raw bytes (RecordKinds).
      if (value != nullptr && spec->Key == RecordKey) continue;
      if (value == nullptr) {
        std::string shown;
        // Found only for a record that RecordKinds changed to another kind, blank excepted; its
        // missing keys are reported as defaults rather than as the base's values.
        const auto made = made_.find({section.Key, index});
        const bool fresh = made != made_.end();
        // A value that cannot be read for this record is not reported as missing. The export
        // leaves out such values too, so an exported document read back draws no complaint about
        // them.
        if (!ReadImageValue(section, index, *spec, shown)) continue;
        // A new channel transmits on its receive frequency unless told otherwise.
        std::string receive;
        // The copy takes what receive_mhz holds at this moment, so the document's own frequency
        // gets here only when the table lists receive_mhz before transmit_mhz.
        if (fresh && made->second == "channel" && spec->Key == SimplexKey) {
          for (const ValueSpec& other : section.Values)
            if (other.Key == NewChannelKey && ReadImageValue(section, index, other, receive))
              StoreImageValue(section, index, *spec, receive);
        }
        // A new channel is nothing without its frequency, as on the channel screen.
        if (fresh && made->second == "channel" && spec->Key == NewChannelKey)
          Refuse(mapping, prefix + " is made a channel here: a new channel needs " + NewChannelKey);
        else if (fresh && !strict_)
          result_.Defaulted.push_back(prefix + "." + spec->Key);
        else
          LeftOut(mapping, prefix + "." + spec->Key);
        continue;
      }
      std::string text;
      if (!ScalarText(*value, spec->Key, text)) continue;
      // StoreImageValue answers with the reason it refused the text, or an empty string when the
      // value was stored.
      const std::string why = StoreImageValue(section, index, *spec, text);
      if (!why.empty()) Refuse(*value, prefix + "." + spec->Key + ": " + why);
    }
  }

  // The kind of each record the document gives, stored before the raw bytes: making a record
  // blank clears it, and the raw bytes then give back what the record holds beside.
  void RecordKinds(const ValueSection& section, const Node& node) {
    const ValueSpec* kind = nullptr;
    for (const ValueSpec& spec : section.Values)
      if (spec.Key == RecordKey) kind = &spec;
    // A section of the wrong shape is passed over without a word here, because Section refuses it
    // later and one message is enough.
    if (kind == nullptr || node.Type != Node::Kind::Sequence) return;
    for (const auto& item : node.Items) {
      if (item->Type != Node::Kind::Mapping) continue;
      const Node* at = ValueOf(*item, section.IndexKey);
      const Node* value = ValueOf(*item, RecordKey);
      int index = 0;
      // Records with a bad or missing index are also left for Section to refuse. An index that is
      // itself a collection has an empty Text, so WholeNumber turns it down.
      if (at == nullptr || value == nullptr || !WholeNumber(at->Text, index) ||
          index >= section.Count)
        continue;
      std::string text, was;
      if (!ScalarText(*value, RecordKey, text)) continue;
      ReadImageValue(section, index, *kind, was);
      const std::string why = StoreImageValue(section, index, *kind, text);
      std::string now;
      // The kind is read back rather than compared with the document's text, so was and now are in
      // the same spelling. If record 3 was "blank" and now reads "channel", made_ gets {section,
      // 3} = "channel"; an unchanged kind makes no entry.
      ReadImageValue(section, index, *kind, now);
      // A record of another kind than the base's is made afresh: what the document leaves out
      // of it is the new record's defaults, not the base's.
      if (why.empty() && now != was && now != "blank") made_[{section.Key, index}] = now;
      if (!why.empty())
        Refuse(*value, section.Key + "[" + std::to_string(index) + "]." + RecordKey + ": " + why);
    }
  }

  // Checks the section's shape, then hands each mapping to Values. A bad record is refused and
  // skipped while the rest are still checked.
  void Section(const ValueSection& section, const Node& node) {
    if (section.Count == 0) {
      if (node.Type != Node::Kind::Mapping) {
        Refuse(node, section.Key + " must be a mapping of its values");
        return;
      }
      Values(section, 0, node, " in " + section.Key);
      return;
    }
    if (node.Type != Node::Kind::Sequence) {
      Refuse(node, section.Key + " must be a list of its records");
      return;
    }
    // Index to the node that gave it, used both to name the first line of a repeated index and to
    // find the records left out.
    std::map<int, const Node*> seen;
    for (const auto& item : node.Items) {
      if (item->Type != Node::Kind::Mapping) {
        Refuse(*item, "each of " + section.Key + " must be a mapping");
        continue;
      }
      const Node* at = ValueOf(*item, section.IndexKey);
      int index = 0;
      if (at == nullptr || at->Type != Node::Kind::Scalar || !WholeNumber(at->Text, index) ||
          index >= section.Count) {
        // Points at the index value when there is one, otherwise at the record that lacks it.
        Refuse(at != nullptr ? *at : *item, "each of " + section.Key + " needs " +
                                                section.IndexKey + ": 0 to " +
                                                std::to_string(section.Count - 1));
        continue;
      }
      if (seen.count(index) != 0) {
        Refuse(*at, section.IndexKey + " " + std::to_string(index) + " again (first at line " +
                        std::to_string(seen[index]->Line) + ")");
        continue;
      }
      seen[index] = at;
      Values(section, index, *item, " in " + section.Key + " " + std::to_string(index));
    }
    // Records may come in any order. With a Count of 3 and indexes 2 and 0 given, only record 1 is
    // reported.
    for (int i = 0; i < section.Count; ++i)
      if (seen.count(i) == 0) LeftOut(node, section.Key + "[" + std::to_string(i) + "]");
  }

 private:
  bool strict_;
  YamlImport& result_;
  // Filled by RecordKinds and read by Values, so one Import must live through both. The section
  // key is part of the map's key because indexes repeat between sections.
  std::map<std::pair<std::string, int>, std::string> made_;  // records made afresh, by kind
};

// model serves only the message: the file name comes from DefaultFileName, which takes no
// argument. The caller selects the document's model before calling this.
bool LoadBase(int model, std::vector<std::string>& cells, std::string& why) {
  const std::string path = ImageFilePath(DefaultFileName(), false);
  std::string bytes;
  int fileModel = 0, badLine = 0;
  if (!ReadWholeFile(path, bytes)) {
    why = "the default image " + DefaultFileName() + ".EEP of model " + std::to_string(model) +
          " cannot be read";
    return false;
  }
  if (!ParseImageFile(bytes, cells, fileModel, badLine) || cells.size() < 256) {
    why = "the default image " + DefaultFileName() + ".EEP is damaged";
    return false;
  }
  return true;
}

}  // namespace

bool ImportImageYaml(const std::string& yaml, const std::vector<std::string>& base, bool strict,
                     YamlImport& result) {
  result = YamlImport{};
  // Checked before parsing, so an oversized file costs no tree.
  if (yaml.size() > LargestDocument) {
    result.Refusals.push_back({1, 1, "the document is larger than a radio's document can be"});
    return false;
  }
  std::unique_ptr<Node> root = Reader(yaml, result.Refusals).Read();
  if (!root) return false;
  if (root->Type != Node::Kind::Mapping) {
    result.Refusals.push_back({root->Line, root->Column,
                               "not a radio's configuration: the document must be a mapping "
                               "starting with model: N"});
    return false;
  }
  Import import(strict, result);
  const Node* modelNode = ValueOf(*root, "model");
  if (modelNode == nullptr) {
    import.Refuse(*root, "model: N is missing");
    return false;
  }
  int model = 0;
  if (modelNode->Type != Node::Kind::Scalar || !WholeNumber(modelNode->Text, model) ||
      !IsKnownModel(model)) {
    import.Refuse(*modelNode,
                  "model must be a model's number, 1 to " + std::to_string(LastModelNumber()));
    return false;
  }
  result.Model = model;
  // The values' lists and texts come from the choice list.
  if (ChoiceCount == 0 && !LoadChoiceList()) {
    import.Refuse(*modelNode, "the choice list choices.dat cannot be read");
    return false;
  }
  // From here on the working image and the selected model change. Both are kept so that a refusal
  // can put them back; the returns above leave before either is touched.
  const int keptModel = Program.ModelNumber;
  std::vector<std::string> kept(256);
  for (int a = 0; a < 256; ++a) kept[static_cast<size_t>(a)] = ImageByte(a);
  SelectModel(model);
  std::vector<std::string> cells = base;
  std::string why;
  if (cells.empty() && !LoadBase(model, cells, why)) {
    import.Refuse(*modelNode, why);
  } else if (cells.size() < 256) {
    import.Refuse(*modelNode, "the base image holds fewer than 256 bytes");
  } else {
    for (int a = 0; a < 256; ++a) ImageByte(a) = cells[static_cast<size_t>(a)];
    RefreshImageSettings();
    const std::vector<ValueSection>& sections = ValueSectionsOf(model);
    for (const auto& [key, value] : root->Pairs) {
      bool known = key->Text == "model" || key->Text == "model_name" || key->Text == "raw";
      for (const ValueSection& s : sections) known = known || s.Key == key->Text;
      const std::string offered = known ? std::string() : NotOfferedReason(model, key->Text, "");
      if (!offered.empty())
        import.Refuse(*key, offered);
      else if (!known)
        import.Unknown(*key, "");
    }
    // Kinds go first for all sections, before any raw byte: storing a kind may clear the record,
    // which would wipe raw bytes already laid down.
    for (const ValueSection& section : sections)
      if (const Node* node = ValueOf(*root, section.Key); node && section.Count > 0)
        import.RecordKinds(section, *node);
    // The name is only compared, never stored: the number alone picks the model.
    if (const Node* name = ValueOf(*root, "model_name")) {
      const std::string own = ModelNameOf(model);
      if (name->Type != Node::Kind::Scalar || name->Text != own) {
        const std::string said = "model_name \"" + Echo(name->Text) + "\" is not model " +
                                 std::to_string(model) + "'s name \"" + own + "\"";
        if (strict)
          import.Refuse(*name, said);
        else
          result.Notices.push_back(said + " (line " + std::to_string(name->Line) + ")");
      }
    }
    const Node* raw = ValueOf(*root, "raw");
    if (raw != nullptr) import.Raw(*raw);
    // The raw bytes went in past the value table, so the settings are refreshed before values are
    // read or stored on top of them. The same is done after the base and after each section.
    RefreshImageSettings();
    for (const ValueSection& section : sections) {
      const Node* node = ValueOf(*root, section.Key);
      if (node == nullptr)
        import.LeftOut(*root, section.Key);
      else
        import.Section(section, *node);
      RefreshImageSettings();
    }
    // Bytes no value gives come from the base when the document carries no raw.
    if (raw == nullptr && !RawBytesOf(model).empty()) import.LeftOut(*root, "raw");
  }
  if (!result.Refusals.empty()) {
    // Told in the order of the document, whatever order the sections were stored in.
    std::stable_sort(result.Refusals.begin(), result.Refusals.end(),
                     [](const YamlRefusal& x, const YamlRefusal& y) {
                       return x.Line != y.Line ? x.Line < y.Line : x.Column < y.Column;
                     });
    // Bytes first, then the model, then the refresh, so the settings are drawn from the restored
    // image. The model is selected again only when the kept number is a known one.
    for (int a = 0; a < 256; ++a) ImageByte(a) = kept[static_cast<size_t>(a)];
    if (IsKnownModel(keptModel)) SelectModel(keptModel);
    RefreshImageSettings();
    return false;
  }
  result.Cells.resize(256);
  for (int a = 0; a < 256; ++a) result.Cells[static_cast<size_t>(a)] = ImageByte(a);
  return true;
}

// For a YAML file the import runs not strict, and success leaves the working image and the
// selected model set to the document's. A byte-line file fills only the caller's cells and
// fileModel through ParseImageFile.
bool ReadRadioDataFile(const std::string& path, std::vector<std::string>& cells, int& fileModel,
                       std::string& error, std::vector<std::string>* leftOut) {
  std::string bytes;
  cells.clear();
  fileModel = 0;
  if (!ReadWholeFile(path, bytes)) {
    error = path + " cannot be read";
    return false;
  }
  if (IsYamlFileName(path)) {
    YamlImport imported;
    if (!ImportImageYaml(bytes, {}, false, imported)) {
      error.clear();
      // Each refusal becomes a line such as "radio.yaml:12:5: message", joined by line breaks with
      // none at the end.
      for (const YamlRefusal& r : imported.Refusals)
        error += (error.empty() ? "" : "\n") + path + ":" + std::to_string(r.Line) + ":" +
                 std::to_string(r.Column) + ": " + r.Message;
      return false;
    }
    cells = imported.Cells;
    fileModel = imported.Model;
    // Only Missing is passed on; defaulted and unknown keys and notices stay behind in imported.
    if (leftOut != nullptr) *leftOut = imported.Missing;
    return true;
  }
  int badLine = 0;
  if (!ParseImageFile(bytes, cells, fileModel, badLine)) {
    error = path + " line " + std::to_string(badLine) + " is not a byte: file not loaded";
    return false;
  }
  if (cells.size() < 256) {
    error = path + " holds " + std::to_string(cells.size()) + " bytes, not 256: file not loaded";
    return false;
  }
  return true;
}
