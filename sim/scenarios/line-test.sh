#!/bin/sh
# Writes line-test.scenario: a line in showtime with a full day of history
# (showtime-interleaved) whose line test completes after three status
# requests with the results of delt-completed. The line test's answers come
# first so that the showtime state stands over the idle one. Run it again
# rather than editing the scenario:
#   sim/scenarios/line-test.sh > sim/scenarios/line-test.scenario
set -eu
cd "$(dirname "$0")"
echo "# A line in showtime, three weeks up with a full history, on which"
echo "# kelvorn-export --line-test runs: the test reads running for three"
echo "# status requests after its start and completed after them, the count"
echo "# kept in line-test.count beside the scenario."
echo "# Written by line-test.sh from delt-completed and showtime-interleaved;"
echo "# run it again rather than editing."
echo
grep -v '^#' delt-completed.scenario
echo
grep -v '^#' showtime-interleaved.scenario
echo
echo "delt completes-after 3 line-test.count"
