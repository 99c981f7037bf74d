// A radio's whole configuration as a YAML document, written and read with libyaml.
//
// The document: "model" (the number) and "model_name", then one top-level key per section of
// the model's value table (model/image_values.h) in screen order, each after a comment line
// naming its screen, then "raw": a mapping of first address (decimal) to the bytes of a run as
// two-digit hex separated by blanks, for every byte no value shows exactly. Numbers and
// frequencies are plain scalars, every other value a double-quoted string.
//
// Reading back stores the raw runs over the base image first and the values after them, so a
// value wins over the raw bits it holds. A key left out keeps the base's value.
#pragma once

#include <string>
#include <vector>

// The working image of `model` as a document (the model selected and its settings refreshed,
// as after a load); the choice list is loaded when it is not. "" when it cannot be.
std::string ExportImageYaml(int model);

// Where a document was refused: line and column from 1, and why.
struct YamlRefusal {
  int Line = 0;
  int Column = 0;
  std::string Message;
};

struct YamlImport {
  int Model = 0;                      // the document's model
  std::vector<std::string> Cells;     // the 256 bytes as two hex digits, when no refusal
  std::vector<YamlRefusal> Refusals;  // every refusal of the document, in document order
  std::vector<std::string> Missing;  // keys of the table the document left out ("channels[3].scan")
  // keys a record made of another kind left out, which take the new record's defaults
  std::vector<std::string> Defaulted;
  std::vector<std::string> Unknown;
  std::vector<std::string> Notices;  // what else was passed over (a model_name not the model's)  //
                                     // keys the table does not know, with their line (not strict)
};

// Reads a document over a base image. base: 256 cells of two hex digits, or empty for the
// model's default image (DEFLTnn.EEP, found as the supplied files are). strict: an unknown key
// or a key left out is refused. The choice list is loaded when it is not. True when nothing was
// refused; the working image then holds the result (as Cells does), else it is as it was.
bool ImportImageYaml(const std::string& yaml, const std::vector<std::string>& base, bool strict,
                     YamlImport& result);

// True for a file name ending in ".yaml" or ".yml", any case.
bool IsYamlFileName(const std::string& name);

// Reads a radio data file by its name's ending: a YAML document (IsYamlFileName) over its
// model's default image, else 256 byte lines. cells gets the 256 bytes, fileModel the file's
// model (0 when an image file has no model line). False with the reason: every refusal of a
// document with its line and column, one a line. leftOut, when given, gets the keys a document left
// out, which keep the default image's values.
bool ReadRadioDataFile(const std::string& path, std::vector<std::string>& cells, int& fileModel,
                       std::string& error, std::vector<std::string>* leftOut = nullptr);
