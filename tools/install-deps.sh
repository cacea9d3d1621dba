#!/usr/bin/env bash
# Installs what the build and the tests need, when it is missing (Debian 12 or later).
# With --fuzz, also clang and its libFuzzer runtime for tools/run-fuzz.sh.
set -euo pipefail

packages=(cmake make g++ pkg-config libgtest-dev qt6-base-dev fonts-liberation)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-14-dev)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
