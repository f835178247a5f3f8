#!/bin/sh
# Writes line-test.scenario: the line of delt-completed in showtime, whose
# line test completes after three status requests with the results of
# delt-completed. One loop: the showtime figures (state, SNR margin,
# attenuation, power, rates, framing) are what the loop model writes for the
# loop in delt-completed's header; only what no loop decides comes from
# showtime-interleaved: three weeks of uptime, the line detail's counters
# and a full day of history. The line test's answers come first so that the
# showtime state stands over the idle one. Run it again rather than editing
# the scenario:
#   sim/scenarios/line-test.sh > sim/scenarios/line-test.scenario
set -eu
cd "$(dirname "$0")"
model=loop-model.py
# The loop of delt-completed, from the command in its header.
loop=$(sed -n "s|^#   sim/scenarios/$model \(.*\)\$|\1|p" delt-completed.scenario)
[ -n "$loop" ] || { echo "delt-completed.scenario names no loop" >&2; exit 1; }
echo "# A line in showtime, three weeks up with a full history, on which"
echo "# kelvorn-export --line-test runs: the test reads running for three"
echo "# status requests after its start and completed after them, the count"
echo "# kept in line-test.count beside the scenario."
echo "# Written by line-test.sh from delt-completed, the loop model's showtime"
echo "# records of the same loop, and showtime-interleaved's counters and"
echo "# history; run it again rather than editing."
echo "# The loop: $loop"
echo
grep -v '^#' delt-completed.scenario
echo
# The header's words go to the model unexpanded, as the check of the ready
# scenarios passes them.
set -f
# shellcheck disable=SC2086
python3 "$model" $loop --showtime | grep -v '^#'
set +f
# The line detail's counters (from offset 96 on) and the history of a line
# three weeks up: the rest of showtime-interleaved.
awk '
  /^uptime / { uptime = $0; next }
  /^reply / { block = $2; if (block == "GET_ERR_HISTORY") { print ""; print uptime; print "" } }
  block == "GET_LINE_INFO" && /^# / && !said { print "# The counters of three weeks, from showtime-interleaved"; said = 1 }
  block == "GET_LINE_INFO" && /^(u8|i8|u16|i16|u32|i32|f32) / && $2 >= 96 { print; next }
  block == "GET_ERR_HISTORY" { print }
' showtime-interleaved.scenario
echo
echo "delt completes-after 3 line-test.count"
