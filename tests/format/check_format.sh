#!/usr/bin/env bash
# Fails, naming file and line, when a tracked C++ file drifts from the house
# style in .clang-format. `clang-format -i FILE` puts a file right.
set -uo pipefail
root=${1:-$(dirname "$0")/../..}
cd "$root" || exit 2

if ! command -v clang-format >/dev/null; then
  echo "clang-format is missing: ./run setup installs it"
  exit 1
fi
files=$(git ls-files -- '*.cpp' '*.h') || { echo "not a git checkout: no tracked files to check"; exit 1; }
[ -n "$files" ] || { echo "no tracked C++ files found"; exit 1; }
# --Werror turns each drift into an error that names the file and line.
echo "$files" | xargs -d '\n' clang-format --style=file --dry-run --Werror
