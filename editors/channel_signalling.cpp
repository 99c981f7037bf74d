#include "editors/channel_signalling.h"

#include <string>

#include "model/choices.h"
#include "model/image.h"
#include "model/image_fields.h"
#include "model/program_state.h"
#include "model/signalling.h"
#include "platform/program_end.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "ui/console.h"
#include "ui/form_editor.h"

namespace {
constexpr int UnknownModeMessage = 35;  // choices item shown before the program stops

void SetField(int field, const std::string& text, int protectedWord) {
  if (field < static_cast<int>(FormValues.Value.size())) FormValues.Value[field] = text;
  if (field < static_cast<int>(FieldDefs.size()))
    FieldDefs[field].Protected = static_cast<int16_t>(protectedWord);
}

std::string FieldText(int field) {
  return field < static_cast<int>(FormValues.Value.size()) ? FormValues.Value[field] : "";
}

void PutFieldText(int field, const std::string& text) {
  if (field < static_cast<int>(FormValues.Value.size())) FormValues.Value[field] = text;
}

// The QC field's text for stored digits that read as QCCodes position t: the item when the
// digits are its code, else the digits themselves (a code this radio does not take), so the
// field shows what the record holds and a store writes it back unchanged.
std::string QcText(int t, const std::string& stored) {
  const std::string item = QcCodeText(t);
  if (item.substr(0, 2) == stored) return item;
  return stored;
}

bool IsDplsMode(int mode) {
  return mode >= 4 && mode <= 8;
}
}  // namespace

void LoadDplsTable() {
  int row = 1, column = 0, item = 0;
  std::string section = "dpls";
  LoadScreenTable(2, row, column, item, section);
}

int ReadSignalling(int recordAddress) {
  const SignallingCodes codes = ReadSignallingCodes(recordAddress, Program.SystemType);
  const int mode = codes.Mode;
  std::string digits;
  for (int i = 0; i < FirstFamilyImage::Record::SquelchCode.Length; ++i)
    digits += ImageByte(recordAddress + FirstFamilyImage::Record::SquelchCode.Offset + i);
  // Mode 11 holds no QC code (its field is skipped).
  if (codes.Qc1 != 0)
    SetField(CodeField, mode == 11 ? QcCodeText(codes.Qc1) : QcText(codes.Qc1, digits.substr(0, 2)),
             0);
  if (codes.Qc2 != 0) SetField(SecondQcField, QcText(codes.Qc2, digits.substr(2, 2)), 0);
  if (IsDplsMode(mode) && !codes.Dpls.empty()) {
    LoadDplsTable();
    SetField(CodeField, DplsCodeText(codes.Dpls), 0);
  }
  if (mode >= 9 && mode <= 11 && !codes.Pqc.empty()) SetField(PqcField, PqcCodeText(codes.Pqc), 0);
  if (codes.QcFieldSkipped && CodeField < static_cast<int>(FieldDefs.size()))
    FieldDefs[CodeField].Protected = -1;
  PutFieldText(SigModeField, SectionItem("SigMode", mode));
  return mode;
}

bool WriteSignalling(int recordAddress, int mode) {
  if (mode == 0) mode = 1;
  if (IsDplsMode(mode)) LoadDplsTable();
  SignallingFields fields{FieldText(CodeField), FieldText(SecondQcField), FieldText(PqcField)};
  const SignallingWrite result =
      WriteSignallingCodes(recordAddress, mode, fields, Program.SystemType);
  switch (result) {
    case SignallingWrite::Written:
      PutFieldText(CodeField, fields.Field9);
      PutFieldText(SecondQcField, fields.Field10);
      PutFieldText(PqcField, fields.Field11);
      return true;
    case SignallingWrite::Refused:
      Sound(1000, 2);
      return false;
    case SignallingWrite::UnknownMode:
      break;
  }
  Sound(1000, 2);
  ClearScreen();
  WriteTextAttr(10, 1, Choice(UnknownModeMessage), 0x07);
  MoveCursor(12, 1);
  throw ProgramEnd{1};
}
