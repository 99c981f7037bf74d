// The protocol floors of the radio link the benchmarks measure against: the fixed pauses of the
// exchange plus the wire time of every character at 1200 baud, 8N2 (model/link_timing.h).
#pragma once

#include <cstdint>

#include "model/link_timing.h"
#include "model/store_plan.h"
#include "model/write_ranges.h"

// The floor of a dump: the flush pause, "G" and its echo, 255 pairs of hex digits.
constexpr int64_t DumpFloorMicros =
    LinkTiming::FlushPauseMs * 1000LL + (2 + 2 * 255) * LinkTiming::CharacterMicros;

// The floor of the probe and the identification of an awake radio: their fixed pauses (the
// probe's second round at 600 baud with the mobile adaptor), the characters on the line.
inline int64_t ProbeAndIdentifyFloorMicros(bool portable) {
  const int64_t probe = (portable ? 1 : 2) * 100000LL + 3 * LinkTiming::CharacterMicros;
  return probe + 250000LL + 6 * LinkTiming::CharacterMicros;
}

// The floor of the stores a plan chose.
inline int64_t StoresFloorMicros(const StorePlan& plan) {
  int64_t t = 0;
  for (const PlannedStep& p : plan.Steps)
    for (const StoreRun& r : p.Runs)
      t += p.Step.Kind == WriteStepKind::FixedCommand
               ? LinkTiming::CommandMicros(static_cast<int>(p.Step.Text.size()))
               : LinkTiming::StoreMicros(r.Count);
  return t;
}
