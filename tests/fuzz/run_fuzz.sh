#!/bin/sh
# Runs every fuzz program of a BEX_FUZZ build for a number of seconds each, several at a time,
# starting from the seeds in tests/fuzz/corpus/<target>/ (which it never changes), and prints per
# target the executions, the executions a second, the coverage reached and the findings (crash, leak, timeout or
# out-of-memory). Exits non-zero when any target found something; the reproducing inputs are
# kept in the output folder.
#
#   tests/fuzz/run_fuzz.sh BUILD_DIR SECONDS [OUTPUT_DIR] [JOBS]
set -eu
build=${1:?build directory}
seconds=${2:?seconds per target}
here=$(cd "$(dirname "$0")" && pwd)
out=${3:-$(mktemp -d "${TMPDIR:-/tmp}/bex-fuzz-run.XXXXXX")}
jobs=${4:-$(nproc 2>/dev/null || echo 2)}
mkdir -p "$out"

targets=""
for program in "$build"/*_fuzz; do
  [ -x "$program" ] || continue
  targets="$targets $(basename "$program" _fuzz)"
done
if [ -z "$targets" ]; then
  echo "no fuzz programs in $build (configure it with -DBEX_FUZZ=ON under clang++)" >&2
  exit 2
fi

run_one() {
  name=$1
  mkdir -p "$out/$name/corpus" "$out/$name/findings"
  seeds="$here/corpus/$name"
  [ -d "$seeds" ] || seeds=""
  # Each input runs on a virtual clock, so 10 s for one input is a hang, not slowness.
  # The longest input made: the file targets take a few megabytes (see FuzzMaxInput), the ones
  # that read a stream of keys, events or line bytes no more than they look at.
  case $name in
    form_editor) max_len=4096 ;;
    serial) max_len=8192 ;;
    input_decoder) max_len=65536 ;;
    *) max_len=4194304 ;;
  esac
  set +e
  "$build/${name}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" \
    -malloc_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$out/$name/findings/" \
    "$out/$name/corpus" $seeds >"$out/$name/log" 2>&1
  echo $? >"$out/$name/status"
  set -e
}

running=0
for name in $targets; do
  run_one "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait
    running=0
  fi
done
wait

failed=0
printf '%-16s %12s %8s %8s %9s  %s\n' target executions "exec/s" coverage findings "first finding"
for name in $targets; do
  log="$out/$name/log"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | sed 's/cov: //')
  findings=$(find "$out/$name/findings" -type f | wc -l)
  status=$(cat "$out/$name/status")
  first=$(find "$out/$name/findings" -type f | head -n 1)
  if [ "$status" -ne 0 ] && [ "$findings" -eq 0 ]; then
    findings=1
    first="exit status $status, see $log"
  fi
  printf '%-16s %12s %8s %8s %9s  %s\n' "$name" "${execs:-?}" "${rate:-?}" "${cov:-?}" "$findings" \
    "$first"
  [ "$findings" -eq 0 ] || failed=1
done
echo "logs, grown corpora and findings: $out"
exit "$failed"
