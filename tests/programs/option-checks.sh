#!/usr/bin/env bash
# The programs refuse options out of range with a clear message and exit code 2, and an asset
# folder without the game's assets with exit code 1. One case a line:
#   expected exit code | program | arguments | text the message must contain
# Usage: option-checks.sh PELLORA KELVO_SAMPLE PELLORA_LEVELS
set -uo pipefail
pellora=$1 sample=$2 levels=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/empty-assets" "$work/data"

cases=$(cat <<CASES
2|pellora|--headless --frames nan|--frames takes a whole number
2|pellora|--headless --frames 10 --dpi nan|--dpi takes a number from 0 to 2000
2|pellora|--headless --frames 10 --dpi -1|--dpi takes a number from 0 to 2000
2|pellora|--headless --frames 10 --refresh-rate inf|--refresh-rate takes
2|pellora|--headless --frames 10 --size 40000x40000|--size takes WIDTHxHEIGHT, each side a whole number from 1 to 8192
2|pellora|--headless --frames 10 --size 100000x100000|each side a whole number from 1 to 8192
2|pellora|--headless --frames 10 --size 0x10|--size takes
2|pellora|--headless --autoplay 0|--autoplay takes a whole number from 1 to 1000000
2|pellora|--headless --frames 10 --screenshot-every 3000000000|--screenshot-every takes
2|pellora|--headless --frames 10 --platform windows|--platform takes desktop, android or ios
2|pellora|--headless --frames 10 --ad-fail-rate 7|--ad-fail-rate takes a number from 0 to 1
2|pellora|--headless --frames 10 --ad-click-rate nan|--ad-click-rate takes a number from 0 to 1
2|pellora|--headless --frames 10 --ad-duration -1|--ad-duration takes a number from 0 to 3600
2|pellora|--headless --frames 10 --sdk-config $work/missing.json|--sdk-config: no file $work/missing.json
2|pellora|--headless --frames 10 --bogus|unknown option --bogus
1|pellora|--headless --frames 10 --assets $work/empty-assets|is not the game's asset folder
2|kelvo_sample|--bogus|unknown option --bogus
2|kelvo_sample|--headless|--headless needs --frames or --input
2|kelvo_sample|--headless --frames 5 --size 40000x40000|each side a whole number from 1 to 8192
2|pellora-levels|check --bounds nan,-2,2,4|--bounds: expected MINX,MINY,MAXX,MAXY
2|pellora-levels|check --bounds 2,-2,-2,4|--bounds: expected MINX,MINY,MAXX,MAXY
2|pellora-levels|generate --out $work/x.prefab.json --max-greedy nan|--max-greedy: expected a share from 0 to 1
2|pellora-levels|solve Levels/Level001 --index 3000000000|--index: expected a whole number from 0 to 1000000000
2|pellora-levels|generate --out $work/x.prefab.json --tapes 100000|--tapes: expected a whole number from 3 to 200
2|pellora-levels|preview Levels/Level001 --out $work/x.png --size 40000x40000|--size: expected WxH
CASES
)

failures=0
while IFS='|' read -r code program args expected; do
  extra=(--data-dir "$work/data")  # the programs' data never goes to the user's folder
  case $program in
    pellora) binary=$pellora ;;
    kelvo_sample) binary=$sample ;;
    pellora-levels) binary=$levels extra=() ;;
  esac
  # shellcheck disable=SC2086  # the arguments are split on purpose
  output=$(timeout 60 "$binary" $args "${extra[@]}" 2>&1 >/dev/null)
  got=$?
  if [[ $got -ne $code || $output != *"$expected"* ]]; then
    echo "FAIL: $program $args: exit $got (expected $code), message:"
    echo "$output" | head -5
    failures=$((failures + 1))
  else
    echo "ok: $program $args -> $code"
  fi
done <<<"$cases"
exit $((failures > 0))
