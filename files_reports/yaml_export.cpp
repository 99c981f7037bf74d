// The working image as a YAML document, emitted with libyaml; the section comments are put in
// after, before each top-level key line (the only lines that start in column 0).
#include <yaml.h>

#include <cstdio>

#include "files_reports/yaml_image.h"
#include "model/choices.h"
#include "model/image.h"
#include "model/image_values.h"
#include "model/models.h"

namespace {

// libyaml's write handler. data is the std::string given to yaml_emitter_set_output, so that
// string must outlive the emitter. Returning 1 tells libyaml the write worked; 0 would make the
// emit call fail.
int AppendOutput(void* data, unsigned char* buffer, size_t size) {
  static_cast<std::string*>(data)->append(reinterpret_cast<const char*>(buffer), size);
  return 1;
}

// Wraps one libyaml emitter as a run of calls: inside a mapping, keys and values alternate, and
// each Start call needs its End. ok_ drops to false at the first failure and stays there, so a
// caller need only look at what Finish returns.
class Emitter {
 public:
  explicit Emitter(std::string& out) {
    ok_ = yaml_emitter_initialize(&emitter_) != 0;
    if (!ok_) return;
    yaml_emitter_set_output(&emitter_, AppendOutput, &out);
    // With unicode off libyaml escapes non-ASCII characters, so the text it writes is plain ASCII.
    yaml_emitter_set_unicode(&emitter_, 0);
    yaml_emitter_set_width(&emitter_, 100);
    yaml_event_t e;
    yaml_stream_start_event_initialize(&e, YAML_UTF8_ENCODING);
    Emit(e);
    // The last argument makes the document start implicit, which leaves out the "---" line; Finish
    // does the same for the closing "...".
    yaml_document_start_event_initialize(&e, nullptr, nullptr, nullptr, 1);
    Emit(e);
  }
  ~Emitter() {
    if (ok_) yaml_emitter_delete(&emitter_);
  }
  Emitter(const Emitter&) = delete;
  Emitter& operator=(const Emitter&) = delete;

  void Plain(const std::string& text) { Scalar(text, YAML_PLAIN_SCALAR_STYLE); }
  void Quoted(const std::string& text) { Scalar(text, YAML_DOUBLE_QUOTED_SCALAR_STYLE); }
  void StartMapping() {
    yaml_event_t e;
    yaml_mapping_start_event_initialize(&e, nullptr, nullptr, 1, YAML_BLOCK_MAPPING_STYLE);
    Emit(e);
  }
  void EndMapping() {
    yaml_event_t e;
    yaml_mapping_end_event_initialize(&e);
    Emit(e);
  }
  void StartSequence() {
    yaml_event_t e;
    yaml_sequence_start_event_initialize(&e, nullptr, nullptr, 1, YAML_BLOCK_SEQUENCE_STYLE);
    Emit(e);
  }
  void EndSequence() {
    yaml_event_t e;
    yaml_sequence_end_event_initialize(&e);
    Emit(e);
  }
  // Ending the stream also flushes what libyaml still buffers, so the output string is complete
  // only once this has returned true.
  bool Finish() {
    yaml_event_t e;
    yaml_document_end_event_initialize(&e, 1);
    Emit(e);
    yaml_stream_end_event_initialize(&e);
    Emit(e);
    return ok_;
  }

 private:
  void Scalar(const std::string& text, yaml_scalar_style_t style) {
    yaml_event_t e;
    // Both implicit flags are 1, so no tag is written for plain or quoted text. libyaml copies the
    // text into the event, so the caller's string need not live on.
    yaml_scalar_event_initialize(&e, nullptr, nullptr,
                                 reinterpret_cast<yaml_char_t*>(const_cast<char*>(text.c_str())),
                                 static_cast<int>(text.size()), 1, 1, style);
    Emit(e);
  }
  // libyaml takes over the event it is given, even when the emit fails. After an earlier failure
  // the event never reaches it, so its copied text has to be freed here.
  void Emit(yaml_event_t& e) {
    if (!ok_) {
      yaml_event_delete(&e);
      return;
    }
    ok_ = yaml_emitter_emit(&emitter_, &e) != 0;
  }
  yaml_emitter_t emitter_{};
  bool ok_ = false;
};

void EmitValue(Emitter& out, const ValueSpec& spec, const std::string& text) {
  out.Plain(spec.Key);
  // Only the first character is tested: a numeric kind reading "146.52" goes out plain, while one
  // whose text is a word or empty is quoted.
  const bool number = (spec.Kind == ValueKind::Number || spec.Kind == ValueKind::Frequency) &&
                      !text.empty() && (text[0] == '-' || (text[0] >= '0' && text[0] <= '9'));
  if (number)
    out.Plain(text);
  else
    out.Quoted(text);
}

void EmitSection(Emitter& out, const ValueSection& section) {
  out.Plain(section.Key);
  // A Count of 0 marks a section that is one mapping, read with index 0; otherwise each record
  // becomes a mapping that opens with its index.
  if (section.Count == 0) {
    out.StartMapping();
    for (const ValueSpec& spec : section.Values) {
      std::string text;
      // The key is written inside EmitValue, so a value that cannot be read drops out together
      // with its key and the mapping stays paired.
      if (ReadImageValue(section, 0, spec, text)) EmitValue(out, spec, text);
    }
    out.EndMapping();
    return;
  }
  out.StartSequence();
  for (int i = 0; i < section.Count; ++i) {
    out.StartMapping();
    out.Plain(section.IndexKey);
    out.Plain(std::to_string(i));
    for (const ValueSpec& spec : section.Values) {
      std::string text;
      if (ReadImageValue(section, i, spec, text)) EmitValue(out, spec, text);
    }
    out.EndMapping();
  }
  out.EndSequence();
}

// The comment line of each top-level key, put before its line.
std::string WithComments(const std::string& yaml, int model) {
  std::vector<std::pair<std::string, std::string>> comments = {
      {"model:", "# bexprog radio configuration: model " + std::to_string(model)}};
  for (const ValueSection& s : ValueSectionsOf(model))
    comments.push_back({s.Key + ":", "# " + s.Screen});
  comments.push_back({"raw:", "# bytes no value above shows exactly: first address: hex bytes"});
  std::string out;
  size_t at = 0;
  while (at < yaml.size()) {
    size_t end = yaml.find('\n', at);
    end = end == std::string::npos ? yaml.size() : end + 1;
    const std::string line = yaml.substr(at, end - at);
    // The colon is part of the compared key, so "model:" does not match the model_name line.
    for (const auto& [key, comment] : comments)
      if (line.compare(0, key.size(), key) == 0) out += comment + "\n";
    out += line;
    at = end;
  }
  return out;
}

std::string HexByte(int v) {
  char text[4];
  // The mask limits any int to two digits, which with the end mark fit the buffer: 10 gives "0A".
  std::snprintf(text, sizeof text, "%02X", v & 0xFF);
  return text;
}

}  // namespace

std::string ExportImageYaml(int model) {
  // The values' lists and texts come from the choice list.
  if (ChoiceCount == 0 && !LoadChoiceList()) return "";
  std::string yaml;
  {
    Emitter out(yaml);
    out.StartMapping();
    out.Plain("model");
    out.Plain(std::to_string(model));
    out.Plain("model_name");
    out.Quoted(ModelNameOf(model));
    for (const ValueSection& section : ValueSectionsOf(model)) EmitSection(out, section);
    const std::vector<RawBytes> raw = RawBytesOf(model);
    if (!raw.empty()) {
      out.Plain("raw");
      out.StartMapping();
      for (const RawBytes& run : raw) {
        std::string bytes;
        for (int b : run.Bytes) bytes += (bytes.empty() ? "" : " ") + HexByte(b);
        // A run at address 16 holding 10 and 255 is written as 16: "0A FF".
        out.Plain(std::to_string(run.Address));
        out.Quoted(bytes);
      }
      out.EndMapping();
    }
    out.EndMapping();
    if (!out.Finish()) return "";
  }
  return WithComments(yaml, model);
}

bool IsYamlFileName(const std::string& name) {
  auto endsIn = [&](const std::string& tail) {
    // A bare ending such as ".yml" is not a file name of this kind: at least one character must
    // come before it.
    if (name.size() <= tail.size()) return false;
    for (size_t i = 0; i < tail.size(); ++i) {
      char c = name[name.size() - tail.size() + i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != tail[i]) return false;
    }
    return true;
  };
  return endsIn(".yaml") || endsIn(".yml");
}
