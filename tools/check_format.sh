#!/usr/bin/env bash
# Fails when a C++ source of the tree differs from what the root .clang-format makes of it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
find engine audio extensions scripting game tests bench tools fuzz \
     \( -name '*.cpp' -o -name '*.h' \) -type f -print0 |
  xargs -0 clang-format --dry-run --Werror
