// The serial line to the radio and the character exchange with it.
#pragma once

#include <cstdint>
#include <string>

#include "model/store_plan.h"
#include "radio_link/outcome.h"

// The device path of COM1 or COM2 (from --com1/--com2 or the site settings).
std::string ComDevicePath(const std::string& commPort);
// Closes the port if open and opens Program.CommPort; a failure is shown on the message rows
// (the record's kind PortNotOpen).
LinkOutcome OpenRadioPort();
std::string ReadByte();
std::string ReadAll();
void FlushInput();
void SendRaw(const std::string& text);
// What the adaptor probe found: the portable adaptor answered ("&&", or "&" at 600 baud), the
// line goes straight to a radio (no adaptor answered), or the port is not open or went away.
enum class AdaptorProbe { Portable, Direct, PortDown };
// The probe; sets Program.PortableAdaptor from what answered.
AdaptorProbe ProbeAdaptor();
// Why an exchange got no answer: PortNotOpen or PortLost when the line is down, else NoAnswer
// (the radio was silent).
LinkResult WhyNoAnswer();
void SetLineSpeed(int baud);
// Sends a command character by character, checking the echo of each; true when every echo
// came back right and the line is still up.
bool SendChecked(const std::string& command);
// Stores `count` bytes of the working image from `address`, trying again after a failed
// echo; true once the radio took them.
bool SendStore(int address, int count);
void SendSlowly(const std::string& text);

// State of the line between operations; ResetRadioLinkState sets it back as at start.
struct RadioLinkState {
  // Bytes already taken from the device but not yet handed out by ReadByte (so that a wait for
  // several bytes blocks on the device instead of spinning on the ones already there).
  std::string Pending;
  // Set when the user pressed Escape during the current operation; the operation stops at the
  // next command boundary and says so.
  bool Abandoned = false;
  // Set once the device went away during the current operation and the user was told.
  bool LostShown = false;
  // Set once the bounded store gave up during the current operation and the user was told.
  bool StoreGaveUp = false;
  // Every address a store of the current operation wrote, with the value its last confirmed
  // store carried ("" where nothing was stored); the read-back after a write compares them.
  std::string Written[256];
  // The identification answer of the last "V" query, from its first "V" up to the CR.
  std::string Answer;
  // Pairs the last dump delivered: 255 for a full image (address 0 is never carried), 17 or
  // 128 for a short image dumped from address 0; 0 when the dump failed.
  int DumpedBytes = 0;
  // A write is read back and compared before it is reported (off for one run: --no-verify).
  bool VerifyWrites = true;
  // Set once a read-back found the radio holding other bytes, and the user was told.
  bool ReadBackShown = false;
  // After a read-back that matched: the addresses written that its dump could not carry, as
  // the success names them ("" when every one was compared).
  std::string NotReadBack;
  // The programming write under way: set when its first store may go out and cleared once
  // the write has been told (success or failure). An end of the program while it is set says
  // what became of the radio (WriteOutcome).
  bool WriteUnderWay = false;
  int StoresPlanned = 0;       // store commands the write sends when every one passes
  int StoresBegun = 0;         // store commands begun, retries included
  int StoresConfirmed = 0;     // store commands whose every echo came back right
  bool StoresAllSent = false;  // the write sequence has ended; its read-back may follow
  // What the current operation did so far: its first failure, the model the radio named, the
  // read-back's first difference. BeginRadioOperation starts it afresh.
  LinkOutcome Outcome;
  // The answer a write of all memory takes for its tuning question without asking ("Y" writes
  // the tuning range); "" asks the user. The batch commands give it from --tuning.
  std::string TuningAnswer;
  // A write of C, P, B or T stores only the runs of bytes where the check read found the radio
  // holding other bytes (false: every store of the list; --full-write, the site's full_write
  // and --no-verify set it false). It applies only to a write that is read back after.
  bool StoreOnlyDifferences = true;
  // The caller reads the radio back after the write itself (the batch commands), though
  // VerifyWrites is off for the write.
  bool CallerReadsBack = false;
  // The stores the current write chose, and what they carry of what its letter covers.
  StorePlan Plan;
  // Called once the write has chosen its stores, before the first goes out (the batch counts
  // them from it); nullptr: nobody.
  void (*PlanChosen)() = nullptr;
};
extern RadioLinkState RadioLink;
// The radio link's state as at start: the line, the protocol trace and the sent-bytes count.
void ResetRadioLinkState();

// What the write under way did to the radio, in the words the batch commands use: "before the
// first store: the radio is untouched", "after K of N stores: the radio is partly written",
// "after all N stores: the radio was written but not checked", ...
std::string WriteOutcome();

// A store command is sent at most this many times before SendStore gives up.
constexpr int MaxStoreTries = 5;

// Starts a read, write or other radio operation: clears the abandon and lost flags, the
// record of what was stored and the operation's outcome.
void BeginRadioOperation();
// Records the operation's failure; the first one decides (a later failure on the way out is
// a consequence of it).
void NoteFailure(LinkResult kind, const std::string& reason);
// The current operation's record, with the store counts as they stand.
LinkOutcome OperationOutcome();
// True when the port is open and the device has not gone away. When it has gone away the user
// is told once per operation.
bool RadioLinkUp();
// Looks at the keys waiting, without waiting for one; an Escape marks the operation abandoned.
// Other keys stay waiting, in their order, for the next question. Returns RadioLink.Abandoned.
bool CheckEscape();
// Tells the user that Escape stopped a write between two commands.
void ShowWriteStopped();
// Bytes waiting: those already taken from the device plus those the device holds.
int BytesWaiting();
// Waits until at least n bytes are waiting or the monotonic deadline passes; blocks in the
// device's wait, never spins. Returns true when n bytes are waiting.
bool WaitForBytes(int n, int64_t deadlineMicros);
// Writes text at (row, column) in the attributes already on the screen, the cursor ending after
// it (as a console print does).
void PutRowText(int row, int column, const std::string& text);
