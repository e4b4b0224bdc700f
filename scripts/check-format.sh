#!/usr/bin/env bash
# Checks that every C++ source in the tree is formatted as .clang-format says; exits 1 and names
# the files that are not. `scripts/check-format.sh --fix` formats them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=(--dry-run --Werror)
[ "${1:-}" = "--fix" ] && mode=(-i)
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.h' '*.cpp')
else
  mapfile -t files < <(find apps bench core engine fuzz game render_gl tests \( -name '*.h' -o -name '*.cpp' \) | sort)
fi
# Formatting rules move between clang-format releases; the tree is kept in Debian 12's (14).
version=$(clang-format --version | sed -n 's/.*version \([0-9]*\).*/\1/p')
[ "$version" = 14 ] || echo "check-format: clang-format $version, the tree is kept with 14" >&2
if ! printf '%s\0' "${files[@]}" | xargs -0 -n 40 -P "$(nproc 2>/dev/null || echo 2)" \
    clang-format --style=file "${mode[@]}"; then
  echo "check-format: some files differ from .clang-format; run scripts/check-format.sh --fix" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files formatted as .clang-format says"
