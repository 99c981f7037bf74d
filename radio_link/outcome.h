// What a radio operation did, as a value: the kind of result, the stores done of those planned,
// the first difference a read-back found, the model the radio named and the reason. The full
// screen words it in its own messages as it goes; the batch commands and the fleet read the
// record and word it in theirs, never the screen.
#pragma once

#include <string>

// How an operation ended. Done is the only success; the first failure of an operation decides
// its kind (a later one, on the way out, does not overwrite it).
enum class LinkResult {
  Done,             // everything asked was done and checked
  PortNotOpen,      // the port could not be opened, or was never opened
  PortLost,         // the device went away during the operation
  NoAnswer,         // the radio did not answer (identification, wake-up, dump)
  Stopped,          // Escape (or an end request) stopped it between two commands
  WrongModel,       // the radio is of another model than the current one: nothing written
  ImageOfAnother,   // the working image is of another model: the radio was not touched
  NoLayout,         // the model has nothing to write for the letter: nothing sent
  EchoWrong,        // a fixed command's echo was wrong
  StoreGaveUp,      // a store failed every try
  StoreRefused,     // a store outside the image was asked for
  ReadBackFailed,   // the read-back after the write did not work
  ReadBackDiffers,  // the read-back found other bytes than were written
  Refused,          // the user (or the radio's state) refused the operation before it began
  Failed,           // failed in a way its own message told (a service exchange, a restart)
};

struct LinkOutcome {
  LinkResult Kind = LinkResult::Done;
  int StoresPlanned = 0;    // store commands the write sends when every one passes
  int StoresBegun = 0;      // store commands begun, retries included
  int StoresConfirmed = 0;  // store commands whose every echo came back right
  bool StoresAllSent = false;
  // The first address a read-back found different (-1: none), with what was written and held,
  // and how many addresses differed of how many were compared.
  int FirstAddress = -1;
  std::string Written;
  std::string Held;
  int Differing = 0;
  int Compared = 0;
  // The model the radio's own bytes named in the check read (0: none or not read), and its name.
  int RadioModel = 0;
  std::string RadioModelName;
  // The failure in the operation's own plain words, "" on success.
  std::string Reason;

  bool Ok() const { return Kind == LinkResult::Done; }
  explicit operator bool() const { return Ok(); }
};

// A short fixed name of each kind ("done", "no answer", ...), for traces and tests.
const char* LinkResultName(LinkResult kind);
