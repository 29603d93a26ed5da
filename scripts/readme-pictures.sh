#!/usr/bin/env bash
# Refreshes the README's strip of the journey (docs/journey/*.png) from the demo's own pictures: runs the
# unattended demo, then scales the picture of each step down to a small PNG.
#   scripts/readme-pictures.sh [folder]   takes the pictures of a demo run already made (its
#                                         DEMO_SCREENSHOTS folder) instead of running the demo.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh" --docs

if [ -n "${1:-}" ]; then
  shots=$1
else
  shots=$(mktemp -d "${TMPDIR:-/tmp}/vellora-readme-pictures.XXXXXX")
  trap 'rm -rf "$shots"' EXIT
  DEMO_HEADLESS=1 DEMO_ONESHOT=1 DEMO_SCREENSHOTS="$shots" "$here/scripts/demo.sh" >/dev/null
fi

# Each step of the strip and the demo picture that shows it (the demo numbers its pictures in the order
# it takes them; the name after the number says what they show).
steps=(
  "1_login:*_login.png"
  "2_new_tribute:*_NewTribute_entered.png"
  "3_themes:*_Themes_picture.png"
  "4_scan:*_Scan_feeder_batch.png"
  "5_upload:*_Upload_project.png"
  "6_agent:agent_2_balloon.png"
  "7_burn:*_Burn_with_VelloraBurn.png"
)
out="$here/docs/journey"
mkdir -p "$out"
for step in "${steps[@]}"; do
  name=${step%%:*}
  pattern=${step#*:}
  # shellcheck disable=SC2206  # the pattern is meant to expand
  matches=("$shots"/$pattern)
  if [ ! -f "${matches[-1]}" ]; then
    echo "The demo took no picture matching $pattern (for $name); its pictures:" >&2
    ls "$shots" >&2
    exit 1
  fi
  convert "${matches[-1]}" -resize 360x -strip -colors 128 "$out/$name.png"
  echo "$out/$name.png  <-  $(basename "${matches[-1]}")"
done
