#!/usr/bin/env bash
# Installs what the build and the tests need, when it is missing (Debian 12 or later).
# With --fuzz, also clang and its libFuzzer runtime for tools/run-fuzz.sh.
# Not root, it installs through sudo; where there is no sudo, or sudo will not do it, it
# names what is missing and how to install it as root, and fails.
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

# Names what is missing and how root installs it, then fails.
cannot() {
  local install="apt-get install -y --no-install-recommends ${missing[*]}"
  {
    echo "$0: missing packages: ${missing[*]}"
    echo "They cannot be installed from here: $1."
    echo "Install them as root, then run this again:"
    echo "  apt-get update && $install"
    echo "for example: su -c 'apt-get update && $install'"
  } >&2
  exit 1
}

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo > /dev/null || cannot "not root, and sudo is not installed"
  # With a terminal, sudo may ask for a password; without one, a prompt would wait for
  # nobody, so sudo must refuse at once instead.
  if [ -t 0 ]; then
    sudo=(sudo)
  else
    sudo=(sudo -n)
  fi
  "${sudo[@]}" -v || cannot "sudo refused (not allowed, or it needs a password and there is no terminal)"
fi

echo "Installing: ${missing[*]}"
# sudo starts apt-get with an environment of its own, so the setting goes through env.
if ! "${sudo[@]}" apt-get update -qq ||
  ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -qq -y --no-install-recommends "${missing[@]}"; then
  [ ${#sudo[@]} -eq 0 ] && exit 1
  cannot "sudo apt-get failed"
fi
