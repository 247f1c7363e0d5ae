#!/usr/bin/env bash
# Which part of the source may include which.
#
#   program code (src/ except vpc/ and zorvpc/)  -> src/platform/ only: no host
#                                                   headers, nothing of the PC
#   src/vpc/                                     -> src/platform/ and itself
#   src/zorvpc/ (the host tool)                  -> on top of both; nothing
#                                                   includes it
#
# Inside src/vpc/ every layer (bios, dos, fs, memory, shell, term) builds on
# machine/, never the reverse: machine/ takes from the layers only their
# records in the RAM image (<layer>/state.h, plain records that include no
# header of the PC), except machine/boot* and machine/template, which put a PC
# together out of every layer and which no layer includes. The in-process
# test PC (testing/) is included by tests only.
set -u
src=${1:?source directory}
passed=0
failed=0

# Quoted includes as "file:line:target" for the files under $1.
includes() {
    grep -rnoE '#include[[:space:]]*"[^"]+"' "$1" --include='*.cpp' --include='*.h' |
        sed -E 's/#include[[:space:]]*"([^"]+)"$/\1/'
}

# check NAME HITS: a rule holds when it found nothing.
check() {
    if [ -z "$2" ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "$1:"
        echo "$2"
    fi
}

host='#include[[:space:]]*<(unistd\.h|fcntl\.h|sys/[^>]*|termios\.h|signal\.h|csignal|cstdio|stdio\.h|iostream|fstream|sstream|filesystem|chrono|thread|ctime|time\.h|dirent\.h|cstdlib|stdlib\.h|pthread\.h)>'
check "Host headers in program code (use src/platform instead)" \
    "$(grep -rnE "$host" "$src" --include='*.cpp' --include='*.h' | grep -vE "^$src/(vpc|zorvpc)/")"

all=$(includes "$src")
program=$(echo "$all" | grep -vE "^$src/(vpc|zorvpc)/")
vpc=$(echo "$all" | grep -E "^$src/vpc/")

check "Program code including the virtual PC or its tool (use src/platform instead)" \
    "$(echo "$program" | grep -E ':(vpc|zorvpc)/[^:]*$')"

check "The virtual PC including program code or the tool (it uses src/platform only)" \
    "$(echo "$vpc" | grep -vE ':(platform|vpc)/[^:]*$' | grep -vE "^$src/vpc/[^:]*:[0-9]+:[^/]+$")"

check "machine/ including a layer above it (only the layers' state.h records)" \
    "$(echo "$vpc" | grep -E "^$src/vpc/machine/" | grep -vE "^$src/vpc/machine/(boot[a-z_]*|template)\.(h|cpp):" |
        grep -E ':vpc/' | grep -vE ':vpc/(machine/[^/]+|[a-z]+/state\.h)$')"

check "A layer including machine/boot or machine/template (they sit on top)" \
    "$(echo "$vpc" | grep -vE "^$src/vpc/machine/(boot[a-z_]*|template)\.(h|cpp):" |
        grep -E ':vpc/machine/(boot[a-z_]*|template)\.h$')"

check "A RAM record (state.h) including a header of the PC" \
    "$(echo "$vpc" | grep -E "^$src/vpc/[a-z]+/state\.h:" | grep -E ':vpc/')"

check "The run time including the in-process test PC (tests only)" \
    "$(echo "$vpc" | grep -vE "^$src/vpc/testing/" | grep -E ':vpc/testing/')"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
