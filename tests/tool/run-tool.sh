#!/usr/bin/env bash
# run-tool.sh TOOL FOLDER EXPECTED-STATUS ARGUMENTS...
# Runs the tool in a fresh FOLDER holding a demo animation and checks its exit
# status. In the arguments, @demo names that animation, @out a file in the
# folder and @missing one that does not exist. A run that fails must leave
# the demo byte for byte as it was and write no output; standard error must
# then hold a message and standard output nothing.
set -u
tool=$1 folder=$2 expected=$3
shift 3
rm -rf "$folder" && mkdir -p "$folder" || exit 99
"$tool" demo "$folder/demo.mvo" >/dev/null || { echo "cannot make the demo animation"; exit 99; }
cp "$folder/demo.mvo" "$folder/demo.before"

args=()
for arg in "$@"; do
  case "$arg" in
    @demo) args+=("$folder/demo.mvo") ;;
    @out) args+=("$folder/out.mvo") ;;
    @missing*) args+=("$folder/missing${arg#@missing}") ;;
    *) args+=("$arg") ;;
  esac
done

"$tool" "${args[@]}" >"$folder/stdout" 2>"$folder/stderr"
status=$?
echo "merivo-tool ${args[*]} -> exit status $status"
echo "--- standard output (first lines)"; head -n 5 "$folder/stdout"
echo "--- standard error"; cat "$folder/stderr"
if [ "$status" -ne "$expected" ]; then
  echo "FAILED: expected exit status $expected"
  exit 1
fi
if [ "$expected" -ne 0 ]; then
  cmp -s "$folder/demo.mvo" "$folder/demo.before" || { echo "FAILED: the demo file was changed"; exit 1; }
  [ ! -e "$folder/out.mvo" ] || { echo "FAILED: an output file was written"; exit 1; }
  [ -s "$folder/stderr" ] || { echo "FAILED: nothing on standard error"; exit 1; }
  [ ! -s "$folder/stdout" ] || { echo "FAILED: a failing run reported on standard output"; exit 1; }
  [ -z "$(find "$folder" -name '.*.tmp')" ] || { echo "FAILED: a temporary file was left"; exit 1; }
fi
exit 0
