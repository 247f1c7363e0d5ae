#!/usr/bin/env bash
# Program code (everything under src/ except the virtual PC and its host tool
# zorvpc) must reach DOS, the BIOS and the host only through src/platform: no
# host headers.
set -u
src=${1:?source directory}
pattern='#include[[:space:]]*<(unistd\.h|fcntl\.h|sys/[^>]*|termios\.h|signal\.h|csignal|cstdio|stdio\.h|iostream|fstream|sstream|filesystem|chrono|thread|ctime|time\.h|dirent\.h|cstdlib|stdlib\.h|pthread\.h)>'
hits=$(grep -rnE "$pattern" "$src" --include='*.cpp' --include='*.h' | grep -vE "^$src/(vpc|zorvpc)/" || true)
if [ -n "$hits" ]; then
  echo "Host headers in program code (use src/platform instead):"
  echo "$hits"
  echo "0 passed, 1 failed"
  exit 1
fi
echo "1 passed, 0 failed"
