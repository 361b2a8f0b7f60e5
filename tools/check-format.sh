#!/bin/sh
# Fails, naming them, when tracked C++ files are not laid out as .clang-format
# says.  Generated files (*_generated.*) are left out; tables aligned by hand
# sit between `// clang-format off` and `// clang-format on`.
# Run from anywhere: tools/check-format.sh [CLANG_FORMAT]
cd "$(dirname "$0")/.." || exit 2
clang_format=${1:-clang-format}
command -v "$clang_format" >/dev/null || { echo "check-format: no $clang_format (make lint installs it)" >&2; exit 2; }
bad=$(git ls-files -- '*.cpp' '*.h' ':!:*_generated.*' |
  xargs -r -n 16 -P "$(nproc)" sh -c 'for f; do "$0" --dry-run --Werror "$f" >/dev/null 2>&1 || echo "$f"; done' "$clang_format" |
  sort)
[ -z "$bad" ] && exit 0
echo "$bad"
echo "check-format: $(echo "$bad" | wc -l) file(s) not as .clang-format lays them out; run: make format FILES=\"...\"" >&2
exit 1
