#!/usr/bin/env bash
# Real-time factors of two builds of torvel_bench, run one after the other for each setting
# (48 kHz, block 512, default and busy, x1/x2/x4), so that both see the machine in the same
# state; prints the medians and the median of the per-pair ratios.
#   scripts/compare-speed.sh OLD_TORVEL_BENCH NEW_TORVEL_BENCH [PAIRS (default 5)]
set -euo pipefail

old=${1:?usage: compare-speed.sh OLD_TORVEL_BENCH NEW_TORVEL_BENCH [PAIRS]}
new=${2:?usage: compare-speed.sh OLD_TORVEL_BENCH NEW_TORVEL_BENCH [PAIRS]}
pairs=${3:-5}

rtf() { "$1" --benchmark_filter="$2" --benchmark_min_time=0.3 2>&1 | grep -oE 'rtf=[0-9.]+' | cut -d= -f2; }

for busy in 0 1; do
    for quality in 0 1 2; do
        filter="realTimeFactor/quality:$quality/rate:48000/busy:$busy/"
        for ((i = 0; i < pairs; ++i)); do
            echo "$busy $quality $(rtf "$old" "$filter") $(rtf "$new" "$filter")"
        done
    done
done | awk '
    function median(list, n,   i, j, t, a) {
        split(list, a, " ")
        for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    { key = ($1 ? "busy" : "default") " x" 2 ^ $2; old[key] = old[key] " " $3; new[key] = new[key] " " $4
      ratio[key] = ratio[key] " " $4 / $3; count[key]++; if (!(key in seen)) { seen[key] = 1; order[++keys] = key } }
    END {
        printf "%-12s %8s %8s %6s\n", "setting", "old", "new", "ratio"
        for (k = 1; k <= keys; ++k) {
            key = order[k]; n = count[key]
            printf "%-12s %8.1f %8.1f %6.2f\n", key, median(old[key], n), median(new[key], n), median(ratio[key], n)
        }
    }'
