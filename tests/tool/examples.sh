#!/usr/bin/env bash
# The examples of the README's tool section and of `ecc200 --help` run as written: each in a
# fresh folder with the files they name (photo.jpg, serials.txt), the built tool first on PATH.
# Usage: examples.sh TOOL README
set -euo pipefail
tool="$1"
readme="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
ln -s "$tool" "$work/bin/ecc200"
export PATH="$work/bin:$PATH"

# The commands: README's first sh block after its tool heading, and --help's Examples, each
# without its trailing comment.
{
  awk '/^## The ecc200 tool/ {in_section = 1} in_section && /^```sh/ {in_block = 1; next}
       in_block && /^```/ {exit} in_block {print}' "$readme"
  ecc200 --help | awk '/^Examples:/ {on = 1; next} on && /^$/ {exit} on && /^  ecc200/ {print}'
} | sed -E 's/[[:space:]]{2,}#.*$//' > "$work/commands"
[ -s "$work/commands" ] || { echo "no examples found"; exit 1; }

failed=0
count=0
while IFS= read -r command; do
  count=$((count + 1))
  run="$work/run$count"
  mkdir "$run"
  head -c 3000 /dev/urandom > "$run/photo.jpg"
  printf 'SN-0001\nSN-0002\nSN-0003\n' > "$run/serials.txt"
  if ! (cd "$run" && bash -c "$command" > "$run.out" 2> "$run.err"); then
    echo "FAILED: $command"
    cat "$run.err"
    failed=1
    continue
  fi
  # Every file it names with -o is there.
  for output in $(grep -oE -- '-o [^ ]+' <<< "$command" | cut -c4-); do
    case "$output" in
      *%d*) ls "$run/${output%%%d*}"* > /dev/null 2>&1 || { echo "FAILED (no ${output}): $command"; failed=1; } ;;
      part.png) ls "$run"/part*.png > /dev/null 2>&1 || { echo "FAILED (no part files): $command"; failed=1; } ;;
      *) [ -e "$run/$output" ] || { echo "FAILED (no $output): $command"; failed=1; } ;;
    esac
  done
done < "$work/commands"
echo "$count examples run"
exit $failed
