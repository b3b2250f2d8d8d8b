#!/usr/bin/env bash
# tool-workflow.sh TOOL FOLDER
# Every command in turn, each on what the one before made, as a user would
# work from scratch: a scope, a new animation, nodes, fitting, simulating,
# the demo, upgrading, and reading them all back.
set -euo pipefail
tool=$1 folder=$2
rm -rf "$folder" && mkdir -p "$folder"
cd "$folder"
step() { echo "+ merivo-tool $*"; "$tool" "$@"; }

step endoscope-new scope.end
step info scope.end >scope.txt
grep -q "links: 16" scope.txt
printf 'BM-not-really-a-picture' >wall.bmp
step new --endoscope scope.end --wall-texture wall.bmp --mesentery-texture wall.bmp new.mvo
step insert-node new.mvo --segment 0
step info new.mvo >new.txt
grep -q "colon: 18 nodes" new.txt
step fit-endoscope new.mvo --frame 0 --depth 0.15
step simulate new.mvo --frame 0 --mode both --updates 5 --out simulated.mvo
step dump simulated.mvo >simulated.json
grep -q '"endoscopeFromColon": 1' simulated.json
step upgrade simulated.mvo upgraded.mvo
cmp simulated.mvo upgraded.mvo

step demo demo.mvo
step info demo.mvo >demo.txt
grep -q "frames: 14" demo.txt
step upgrade demo.mvo demo-again.mvo
cmp demo.mvo demo-again.mvo
step dump demo.mvo >demo.json
grep -q '"taskCompleted": true' demo.json
echo "workflow passed"
