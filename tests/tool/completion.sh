#!/usr/bin/env bash
# The bash completion completes what the tool accepts: option names, the values of options
# with a fixed set, and file names. Usage: completion.sh ecc200.bash
set -uo pipefail
source "$1"
failed=0
# expect "WORDS ON THE LINE" "words the completion must offer" ...
expect() {
  local line="$1"; shift
  read -r -a COMP_WORDS <<< "$line"
  [[ "$line" == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _ecc200
  for word in "$@"; do
    # grep reads the whole list (no -q): quitting at the first match could end printf by
    # SIGPIPE, which pipefail would count as a miss.
    if ! printf '%s\n' "${COMPREPLY[@]}" | grep -xF -- "$word" > /dev/null; then
      echo "FAILED: '$line' does not offer '$word' (offers: ${COMPREPLY[*]})"
      failed=1
    fi
  done
}
cd "$(mktemp -d)"
touch serials.txt
expect "ecc200 --mo" --mode
expect "ecc200 -" -V --version --batch --
expect "ecc200 -m " auto ascii c40 text x12 edifact base256
expect "ecc200 --size 14" 14x14 144x144
expect "ecc200 -s 8x" 8x18 8x32
expect "ecc200 -f " png svg eps pbm txt
expect "ecc200 --bg tr" transparent
expect "ecc200 --batch ser" serials.txt
expect "ecc200 -o ser" serials.txt
exit $failed
