#!/usr/bin/env bash
# Makes the README's pictures in docs/screenshots/: the title as it opens, then level 1 as the
# launcher plays it by itself, the game-over screen of level 2 (the reckless autoplay runs
# into its rolling pin), the settings pop-up the autoplay opens, and the store as the shopping
# autoplay buys an iron with the coins of 21 levels played headless first; all offscreen (no
# display needed) with a fixed seed and fresh save data; each picture is the frame reached
# after its chosen number of 60 Hz frames. Last, the deformer demo's room after a scripted volley.
#
#   tools/screenshots.sh          builds the launcher (dev preset) if needed, then shoots
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
out="docs/screenshots"
launcher="build/dev/bin/wrinklefree"
seed=1

cmake --preset dev >/dev/null
cmake --build --preset dev --target wrinklefree >/dev/null
mkdir -p "$out"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# Save data with coins to spend: 21 levels played headless without shopping, so the coins pile
# up (shopping on the way spends them to below the next price); at the next title the shopping
# autoplay buys an iron.
earned="$scratch/earned"
"$launcher" --headless --autoplay --levels 21 --seed "$seed" --data-dir "$earned" >/dev/null

# name, frame and who plays: the title before anyone touches it, then with the autoplay the
# first garment half ironed, its last creases being swept smooth, the closet with the shirt
# folded and the cue to store it, the house advert as the level completes (before its close
# button shows), the level-complete screen once the advert has been closed, level 2 in the
# next theme, level 2's game-over screen once its advert has closed, the settings pop-up as it
# shows, and the store just after the buy.
shots=(title:60:idle ironing:270:autoplay sweep:380:autoplay closet:650:autoplay advert:690:autoplay
    level-complete:900:autoplay
    second-theme:1100:autoplay2 game-over:170:reckless2 settings:80:settings store:104:shop)
for shot in "${shots[@]}"; do
    IFS=: read -r name frames player <<<"$shot"
    play=()
    [[ "$player" == autoplay ]] && play=(--autoplay)
    [[ "$player" == reckless2 ]] && play=(--autoplay-reckless --level 2)
    [[ "$player" == settings ]] && play=(--autoplay --autoplay-settings)
    [[ "$player" == shop ]] && play=(--autoplay --autoplay-shop)
    [[ "$player" == autoplay2 ]] && play=(--autoplay --levels 2)
    data="$scratch/$name"
    if [[ "$player" == shop ]]; then cp -r "$earned" "$data"; else mkdir "$data"; fi
    "$launcher" "${play[@]}" --seed "$seed" --data-dir "$data" --frames "$frames" \
        --screenshot "$out/$name.png" >/dev/null 2>"$scratch/$name.log" || {
        cat "$scratch/$name.log" >&2
        exit 1
    }
    echo "wrote $out/$name.png (frame $frames)"
done

# The deformer's demo after a scripted volley.
demo="build/dev/bin/wrinklefree-deform-demo"
cmake --build --preset dev --target wrinklefree-deform-demo >/dev/null
"$demo" --seed "$seed" --frames 150 --screenshot "$out/deform-demo.png" >/dev/null 2>"$scratch/deform-demo.log" || {
    cat "$scratch/deform-demo.log" >&2
    exit 1
}
echo "wrote $out/deform-demo.png (frame 150)"
