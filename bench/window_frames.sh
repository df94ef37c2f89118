#!/usr/bin/env bash
# The real window's frame interval on a small machine. The game plays LEVELS levels by itself
# (default 2) in an X window (Xvfb, Mesa's llvmpipe, 540x960) pinned to 2 cores with
# LP_NUM_THREADS=2, and again on every core as the baseline, in the same run. Each frame's
# wall-clock interval is logged by the game itself (--frame-times), so presentation to the
# X server, particles, UI and pacing are all in it. Prints p50/p95/p99 per part of the game
# (title, ironing, closet, complete: the level's end, advert: while the house advert shows)
# and one goal line. With --against OTHER (another build of the game, e.g. one copied from
# before a change), OTHER also plays on every core and pinned to 2 cores, in the same run, for
# before/after columns and a ratio.
#
#   bench/window_frames.sh [--against OTHER] [LEVELS]
#
# WF_BENCH_CORES picks the two cores (default 0,1), to keep clear of other work on the machine.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
against=""
if [[ "${1:-}" == "--against" ]]; then
    against="$(realpath "${2:?--against needs a game binary}")"
    [[ -x "$against" ]] || { echo "window_frames: $against is not a program" >&2; exit 2; }
    shift 2
fi
levels="${1:-2}"
launcher="build/dev/bin/wrinklefree"
cores="${WF_BENCH_CORES:-0,1}"
for tool in xvfb-run taskset; do
    command -v "$tool" >/dev/null || { echo "window_frames: needs $tool (see tools/apt-packages.txt)" >&2; exit 2; }
done
cmake --preset dev >/dev/null
cmake --build --preset dev --target wrinklefree >/dev/null

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# name, the game binary, then the command prefix the game runs under
play() {
    local name="$1" game="$2"
    shift 2
    mkdir -p "$scratch/$name"
    xvfb-run -a -s "-screen 0 540x960x24" "$@" "$game" --autoplay --levels "$levels" --seed 1 \
        --data-dir "$scratch/$name" --frame-times "$scratch/$name.txt" >"$scratch/$name.log" 2>&1 || {
        cat "$scratch/$name.log" >&2
        exit 1
    }
}
# Interleaved, so a change in the machine's load falls on both builds alike.
play all "$launcher" env
[[ -n "$against" ]] && play oldall "$against" env
play two "$launcher" taskset -c "$cores" env LP_NUM_THREADS=2
[[ -n "$against" ]] && play old "$against" taskset -c "$cores" env LP_NUM_THREADS=2

# p50 p95 p99 of the intervals of one phase ("all" for every frame) in one run's file
percentiles() {
    local file="$1" phase="$2"
    awk -v p="$phase" 'p == "all" || $1 == p { print $2 }' "$file" | sort -n |
        awk '{ v[NR] = $1 } END {
            if (NR == 0) { print "- - - 0"; exit }
            i50 = int(NR * 0.50); i95 = int(NR * 0.95); i99 = int(NR * 0.99)
            if (i50 < 1) i50 = 1; if (i95 < 1) i95 = 1; if (i99 < 1) i99 = 1
            printf "%.1f %.1f %.1f %d\n", v[i50], v[i95], v[i99], NR }'
}

printf '%-9s %-28s %-28s' "" "every core (baseline)" "2 cores, LP_NUM_THREADS=2"
[[ -n "$against" ]] && printf ' %-28s %-28s' "every core, --against build" "2 cores, --against build"
printf '\n%-9s %-28s %-28s' "part" "p50 / p95 / p99 ms (frames)" "p50 / p95 / p99 ms (frames)"
[[ -n "$against" ]] && printf ' %-28s %-28s' "p50 / p95 / p99 ms (frames)" "p50 / p95 / p99 ms (frames)"
printf '\n'
for phase in title ironing closet complete advert all; do
    read -r a50 a95 a99 an < <(percentiles "$scratch/all.txt" "$phase")
    read -r b50 b95 b99 bn < <(percentiles "$scratch/two.txt" "$phase")
    printf '%-9s %-28s %-28s' "$phase" "$a50 / $a95 / $a99 ($an)" "$b50 / $b95 / $b99 ($bn)"
    if [[ -n "$against" ]]; then
        read -r d50 d95 d99 dn < <(percentiles "$scratch/oldall.txt" "$phase")
        read -r c50 c95 c99 cn < <(percentiles "$scratch/old.txt" "$phase")
        printf ' %-28s %-28s' "$d50 / $d95 / $d99 ($dn)" "$c50 / $c95 / $c99 ($cn)"
    fi
    printf '\n'
done
read -r _ p95 _ _ < <(percentiles "$scratch/two.txt" all)
read -r _ base95 _ _ < <(percentiles "$scratch/all.txt" all)
ratio="$(awk -v a="$p95" -v b="$base95" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')"
echo "2 cores against every core, p95: ${ratio}x"
if [[ -n "$against" ]]; then
    read -r _ old95 _ _ < <(percentiles "$scratch/old.txt" all)
    echo "2 cores, this build against the --against build, p95: $(awk -v a="$p95" -v b="$old95" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')x"
fi
verdict="$(awk -v a="$p95" 'BEGIN { print (a < 17.5 ? "met" : "missed") }')"
echo "goal window-p95-2-cores: ${p95} ms (goal 17.5 ms) $verdict"
