// The squelch signalling code of a family-1 channel record: bytes 6-8 hold up to six decimal
// digits (a QC tone code, a DPLS code, a PQC code or a combination), "F" marking no digit. The
// code is decoded into a mode 1..12 of the SigMode list and its codes, and built back from a
// mode and the channel form's field texts. The form glue (which field gets which item and
// protected word, the "dpls" pick table) belongs to the channel editor.
#pragma once

#include <array>
#include <string>

// What a stored code holds. Qc1/Qc2 are QCCodes positions (0: not used); Dpls and Pqc the
// three stored digits ("": not used).
struct SignallingCodes {
  int Mode = 1;
  int Qc1 = 0;
  int Qc2 = 0;
  std::string Dpls;
  std::string Pqc;
  bool QcFieldSkipped = false;  // mode 11: the QC field is not used (protected word -1)
  bool operator==(const SignallingCodes&) const = default;
};

// The channel form fields a code is built from: field 9 (QC or DPLS code), field 10 (second QC
// code) and field 11 (PQC code). Building may change a QC field to QCCodes item 1.
struct SignallingFields {
  std::string Field9, Field10, Field11;
};

enum class SignallingWrite {
  Written,      // bytes set (mode 1 leaves them "FF")
  Refused,      // mode 12 on a system-type-0 radio: beep, nothing written
  UnknownMode,  // a mode above 12: the program ends with choices item 35
};

// The number of leading characters before the first "F", up to 6.
int CodeLength(const std::string& digits);
// The highest QC code a radio of the system type takes: 38, or 53 on system type 2.
int HighestQcCode(int systemType);
// Decodes the characters of record bytes 6, 7, 8 and 9 joined.
SignallingCodes DecodeSignalling(const std::string& digits, int systemType);
// Builds bytes 6, 7 and 8 (each "FF" on entry) from a SigMode position and the fields.
SignallingWrite EncodeSignalling(int mode, SignallingFields& fields, int systemType,
                                 std::array<std::string, 3>& bytes);

// Wrappers over the working image: the record at recordAddress.
SignallingCodes ReadSignallingCodes(int recordAddress, int systemType);
// Sets record bytes 6-8 to "FF" and writes the code built from the fields (unless refused).
SignallingWrite WriteSignallingCodes(int recordAddress, int mode, SignallingFields& fields,
                                     int systemType);

// Texts the fields show, from the choice list: QCCodes item t; the DPLS item whose first three
// characters are the code (the first item when none); the PQCS item likewise, except position
// 63 (code 443), which shows "443 --- " and the radio's two alert tones.
std::string QcCodeText(int position);
std::string DplsCodeText(const std::string& code);
std::string PqcCodeText(const std::string& code);
// List positions of a three-digit code; 0 when no item begins with it.
int DplsPosition(const std::string& code);
int PqcPosition(const std::string& code);
