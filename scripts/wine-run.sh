#!/usr/bin/env bash
# CTest's way into Wine (the cross build's emulator): runs a Windows program, passes on its
# output (stderr merged into stdout, as CTest shows it) and its exit status.
#
# Now and then, under the load of a whole test run, Wine fails to start a program at all:
# exit status 1 at once and not a byte of output. Such a start is tried again, at most three
# times in all. A program that ran always prints something (a GoogleTest program prints its
# header first), so a test that failed is never run twice. Each retry is noted in the file
# TORVEL_WINE_RETRY_LOG names, when set, for the test script to report.
set -uo pipefail

output="$(mktemp)"
trap 'rm -f "$output"' EXIT

for attempt in 1 2 3; do
    started=$(date +%s%N)
    wine "$@" 2>&1 | tee "$output"
    status=${PIPESTATUS[0]}
    if ((status == 0)) || [[ -s $output ]] || ((attempt == 3)); then
        break
    fi
    if [[ -n ${TORVEL_WINE_RETRY_LOG:-} ]]; then
        echo "$(date -u +%H:%M:%S) exit status $status without output after $((($(date +%s%N) - started) / 1000000)) ms," \
            "started again: $*" >>"$TORVEL_WINE_RETRY_LOG"
    fi
done
exit "$status"
