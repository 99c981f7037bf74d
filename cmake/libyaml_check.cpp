// The Windows build's libyaml, checked alone: a document parsed and written again, and the
// version the library reports. Prints what it found; exits 1 when anything is off.
#include <yaml.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int Write(void* data, unsigned char* buffer, size_t size) {
  static_cast<std::string*>(data)->append(reinterpret_cast<char*>(buffer), size);
  return 1;
}

}  // namespace

int main() {
  const char* text = "model: 3\nmodel_name: \"M20 150 MOB\"\nraw:\n  16: \"01 02 0A\"\n";
  yaml_parser_t parser;
  yaml_document_t document;
  if (!yaml_parser_initialize(&parser)) return 1;
  yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(text),
                               std::strlen(text));
  if (!yaml_parser_load(&parser, &document)) {
    std::printf("parse failed: %s\n", parser.problem != nullptr ? parser.problem : "?");
    return 1;
  }
  yaml_parser_delete(&parser);
  std::string out;
  yaml_emitter_t emitter;
  yaml_emitter_initialize(&emitter);
  yaml_emitter_set_output(&emitter, Write, &out);
  yaml_emitter_open(&emitter);
  const bool dumped = yaml_emitter_dump(&emitter, &document) != 0;  // takes the document
  yaml_emitter_close(&emitter);
  yaml_emitter_delete(&emitter);
  std::printf("libyaml %s\n%s", yaml_get_version_string(), out.c_str());
  return dumped && out.find("M20 150 MOB") != std::string::npos &&
                 out.find("01 02 0A") != std::string::npos
             ? 0
             : 1;
}
