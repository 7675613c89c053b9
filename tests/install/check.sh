#!/usr/bin/env bash
# Installs a build into a temporary prefix, and uses it there as an application would.
# usage: check.sh BUILD_FOLDER COMPILER
set -euo pipefail
build=$1 compiler=$2
here=$(cd "$(dirname "$0")" && pwd)
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
library=$(find "$prefix" -name libOrvaneKit.so)

echo "Through find_package"
cmake -S "$here" -B "$prefix/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$compiler" >/dev/null
cmake --build "$prefix/build"

echo "Through pkg-config"
read -ra flags < <(PKG_CONFIG_PATH=$(dirname "$library")/pkgconfig pkg-config --cflags --libs orvanekit)
"$compiler" -std=c++20 -Wall -Wextra -Werror "$here/../../examples/tour.cpp" "${flags[@]}" -o "$prefix/tour"

echo "Both programs start"
for program in "$prefix/build/tour" "$prefix/tour"; do
  [[ $(LD_LIBRARY_PATH=$(dirname "$library") "$program" 2>&1 || true) == usage:* ]]
done

echo "Every exported name stands in a public header"
public_words=$(grep -rhoE '\w+' "$prefix/include" | LC_ALL=C sort -u)
exported_names=$(nm -D --defined-only --demangle "$library" |
  sed -E 's/^\w+ \w //; s/^(.* for |.* thunk to )//; s/^orvane::(\w+).*/\1/' | LC_ALL=C sort -u)
internal=$(LC_ALL=C comm -13 <(echo "$public_words") <(echo "$exported_names"))
[[ -z $internal ]] || { echo "$internal"; exit 1; }
