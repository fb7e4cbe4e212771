#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, when some are missing: with
# apt-get as root, or through sudo otherwise. Without either it says what to install and
# fails. Called by scripts/run and scripts/test; with arguments, installs those packages
# instead (tests/package/check_package.sh: the tools that check the Debian package;
# scripts/test-terminals: the terminals and X tools).
set -euo pipefail

packages=(cmake ninja-build g++ lld clang libclang-rt-14-dev clang-format libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev libncurses-dev tmux valgrind python3)
[ $# -gt 0 ] && packages=("$@")

if ! command -v dpkg >/dev/null 2>&1; then
  echo "Not a Debian system: make sure ${packages[*]} (or their equivalents) are installed." >&2
  exit 0
fi

missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

install_hint() {
  echo "Install them as root, then run this again:" >&2
  echo "  apt-get install ${missing[*]}" >&2
}

cannot_install() {
  echo "Missing Debian packages: ${missing[*]}." >&2
  echo "They cannot be installed from here: $1." >&2
  install_hint
  exit 1
}

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif ! command -v sudo >/dev/null 2>&1; then
  cannot_install "this is not root and sudo is not installed"
elif sudo -n true 2>/dev/null || [ -t 0 ]; then
  # sudo without a password, or one that can ask for it at this terminal.
  as_root=(sudo)
else
  cannot_install "this is not root and sudo needs a password, with no terminal to ask it at"
fi

echo "Installing missing Debian packages: ${missing[*]}" >&2
if ! "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update ||
  ! "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends "${missing[@]}"; then
  echo "Installing ${missing[*]} failed." >&2
  install_hint
  exit 1
fi
