/*
 * Turns a list of write steps into the stores to send. The full plan gives each step one run over
 * its whole range, while the differential plan cuts plain stores into runs of differing bytes. The
 * counts and the summary text are worked out from the finished plan.
 */
#include "model/store_plan.h"

#include "model/link_timing.h"

namespace {

// The longest gap between two runs that is cheaper sent than skipped: skipping it costs a new
// store's overhead, sending it two characters a byte.
constexpr int LongestJoinedGap() {
  // Stops at the last gap that costs strictly less than the overhead: at 3 a byte against 10, a
  // gap of 3 is joined and a gap of 4 is not.
  int gap = 0;
  while ((gap + 1) * LinkTiming::StoreByteMicros < LinkTiming::StoreOverheadMicros) ++gap;
  return gap;
}

bool Differs(const std::string& radio, const std::string& working) {
  return radio.empty() || radio != working;
}

std::vector<StoreRun> RunsOf(const WriteStep& step, const std::string (&radio)[256],
                             const std::string (&working)[256]) {
  std::vector<StoreRun> runs;
  const int end = step.Address + step.Count;  // one past the range
  for (int a = step.Address; a < end && a < 256; ++a) {
    if (!Differs(radio[a], working[a])) continue;
    int b = a;
    while (b + 1 < end && b + 1 < 256 && Differs(radio[b + 1], working[b + 1])) ++b;
    // Counts the equal bytes in between: a run ending at 12 and one starting at 15 leave a gap of
    // 2. Joining sends those two bytes again.
    const int gap = runs.empty() ? 0 : a - (runs.back().Address + runs.back().Count);
    if (!runs.empty() && gap <= LongestJoinedGap())
      runs.back().Count = b + 1 - runs.back().Address;
    else
      runs.push_back({a, b + 1 - a});
    // The loop then goes on at b + 1, which is either equal or past the range.
    a = b;
  }
  return runs;
}

}  // namespace

int StorePlan::StoreCount(bool askedAnswered) const {
  int n = 0;
  for (const PlannedStep& s : Steps) {
    if (s.Step.Kind == WriteStepKind::AskedStore && !askedAnswered) continue;
    n += static_cast<int>(s.Runs.size());
  }
  return n;
}

int StorePlan::BytesStored() const {
  int n = 0;
  for (const PlannedStep& s : Steps) {
    // Leaves out the kinds that BytesCovered also leaves out, so StoredBytesText can compare the
    // two totals.
    if (s.Step.Kind == WriteStepKind::FixedCommand || s.Step.Kind == WriteStepKind::AskedStore)
      continue;
    for (const StoreRun& r : s.Runs) n += r.Count;
  }
  return n;
}

int StorePlan::BytesCovered() const {
  int n = 0;
  for (const PlannedStep& s : Steps)
    if (s.Step.Kind == WriteStepKind::Store || s.Step.Kind == WriteStepKind::StampedStore)
      n += s.Step.Count;
  return n;
}

StorePlan FullStorePlan(const std::vector<WriteStep>& steps) {
  StorePlan plan;
  for (const WriteStep& step : steps) plan.Steps.push_back({step, {{step.Address, step.Count}}});
  return plan;
}

StorePlan DifferentialStorePlan(const std::vector<WriteStep>& steps,
                                const std::string (&radio)[256],
                                const std::string (&working)[256]) {
  StorePlan plan;
  plan.Differential = true;
  for (const WriteStep& step : steps) {
    if (step.Kind != WriteStepKind::Store)
      plan.Steps.push_back({step, {{step.Address, step.Count}}});
    else
      plan.Steps.push_back({step, RunsOf(step, radio, working)});
  }
  return plan;
}

std::string StoredBytesText(const StorePlan& plan) {
  const int stored = plan.BytesStored();
  const int covered = plan.BytesCovered();
  if (stored >= covered) return "stored all " + std::to_string(covered) + " bytes";
  return "stored " + std::to_string(stored) + " of " + std::to_string(covered) +
         " bytes; the rest the radio already held";
}
