#!/usr/bin/env bash
# The reader-file fuzz target, on its own: built with clang, ASan and UBSan apart from the normal
# build (only the record module and the Windows-1252 table, over Qt Core), then its seeds (the
# golden reader files behind their layouts) and the corpus grown so far are replayed, and a
# fixed number of new inputs run. Bounded by count and by time.
# Usage: tests/fuzz/lettore/esegui.sh [output folder]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
out="${1:-$root/build/fuzz-lettore}"
mkdir -p "$out/corpus"
# shellcheck disable=SC2046
clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/src" $(pkg-config --cflags Qt6Core) \
  "$here/fuzz_recordlettore.cpp" "$root/src/input/RecordLettore.cpp" "$root/src/platform/testo/Cp1252.cpp" \
  $(pkg-config --libs Qt6Core) -o "$out/fuzz_recordlettore"
"$out/fuzz_recordlettore" -seed=54 -runs="${VENDULINI_FUZZ_RUNS:-50000}" -max_total_time=40 -max_len=1024 \
  -print_final_stats=1 "$out/corpus" "$here/semi"
