#!/usr/bin/env bash
# The Debian package, made by CPack from a build's install rules in a scratch folder:
# its contents (the programs, the manual page, the licence and documentation, the demo suite
# only as an example), stripped programs, dependencies that cover every shared library a
# program needs, manual pages that man renders without a warning, and no lintian error.
# As root it is also installed with dpkg -i, its program run, and removed with dpkg -r,
# which must leave none of its files behind.
#   check_package.sh BUILD_FOLDER
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:?build folder}" && pwd)"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# dpkg-shlibdeps (CPack computes the dependencies with it), lintian, man.
"$source_dir/scripts/lib/ensure-packages.sh" dpkg-dev file lintian man-db

scratch="$(mktemp -d "${TMPDIR:-/tmp}/zt-package.XXXXXX")"
installed=""
cleanup() {
  if [[ -n "$installed" ]]; then dpkg -r zentario >/dev/null 2>&1 || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

if ! cpack --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  fail "cpack could not make the package"
fi
debs=("$scratch"/*.deb)
[[ ${#debs[@]} -eq 1 && -f "${debs[0]}" ]] || fail "cpack made no single .deb: ${debs[*]}"
deb="${debs[0]}"
version="$(dpkg-deb -f "$deb" Version)"
echo "== ${deb##*/}"
dpkg-deb -f "$deb" Package Version Architecture Depends

echo "== contents"
dpkg-deb -c "$deb" | awk '{ print $1, $6 }' | tee "$scratch/contents"
awk '{ print $2 }' "$scratch/contents" | sed 's|^\./|/|; s|/$||' | sort >"$scratch/paths"
for path in /usr/bin/zentario /usr/share/man/man1/zentario.1.gz /usr/bin/zentario-records \
  /usr/share/man/man1/zentario-records.1.gz /usr/share/doc/zentario/copyright /usr/share/doc/zentario/changelog.gz \
  /usr/share/doc/zentario/README.md /usr/share/doc/zentario/examples/zentario-launcher.sh \
  /usr/share/doc/zentario/examples/suite/FORMS/ZENTARIO.QFM \
  /usr/share/doc/zentario/examples/suite/Vorn.ini; do
  grep -qxF "$path" "$scratch/paths" || fail "the package lacks $path"
done
# Only programs, documentation and lintian's notes: no live suite, nothing under /etc,
# /srv, /var or /opt.
outside="$(grep -vE '^/usr(/bin(/[^/]+)?|/share(/doc(/zentario(/.*)?)?|/man(/man1(/[^/]+)?)?|/lintian(/overrides(/zentario)?)?)?)?$' "$scratch/paths" || true)"
[[ -z "$outside" ]] || fail "files outside the programs and their documentation: $outside"

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
grep -q '^License: Expat$' "$root/usr/share/doc/zentario/copyright" ||
  fail "the copyright file names no licence"

# Stripped programs; every shared library a program needs comes from a package it depends on.
depends="$(dpkg-deb -f "$deb" Depends)"
multiarch="$(dpkg-architecture -qDEB_HOST_MULTIARCH)"
for program in "$root"/usr/bin/*; do
  description="$(file -b "$program")"
  [[ "$description" == *ELF* ]] || continue
  [[ "$description" == *", stripped"* ]] || fail "${program#"$root"} is not stripped: $description"
  while read -r library; do
    owner="$(dpkg -S "*/$multiarch/$library" 2>/dev/null | head -n1 | cut -d: -f1)"
    [[ -n "$owner" ]] || fail "${program#"$root"} needs $library, which no installed package holds"
    [[ ",$depends," == *[,\ ]"$owner"[\ ,\(]* ]] ||
      fail "${program#"$root"} needs $library of $owner, but the package depends on '$depends'"
  done < <(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
done

echo "== manual pages"
for page in "$root"/usr/share/man/man1/*.gz; do
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" >"$scratch/man.txt" 2>"$scratch/man.err" ||
    fail "man cannot render ${page##*/}: $(cat "$scratch/man.err")"
  [[ ! -s "$scratch/man.err" ]] || fail "man warns about ${page##*/}: $(cat "$scratch/man.err")"
  for heading in NAME SYNOPSIS "EXIT STATUS" EXAMPLES; do
    grep -qx "$heading" "$scratch/man.txt" || fail "${page##*/} has no $heading section"
  done
  sed -n '4p' "$scratch/man.txt"
done
# The program's page is the administrator's: where it looks and what it writes.
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$root/usr/share/man/man1/zentario.1.gz" >"$scratch/man.txt"
for heading in ENVIRONMENT FILES; do
  grep -qx "$heading" "$scratch/man.txt" || fail "zentario.1 has no $heading section"
done

echo "== lintian"
status=0
lintian --fail-on error --tag-display-limit 0 "$deb" >"$scratch/lintian.txt" 2>&1 || status=$?
grep -v 'root privileges' "$scratch/lintian.txt" || echo "no tags"
[[ $status -eq 0 ]] || fail "lintian reports errors (status $status)"

echo "== install and remove"
if [[ "$(id -u)" -ne 0 ]]; then
  echo "skipped: dpkg -i and dpkg -r need root"
  exit 0
fi
# One such check at a time on this machine, and never over a zentario installed by someone.
lock_dir=/run/lock
[[ -d "$lock_dir" ]] || lock_dir=/tmp
exec 9>>"$lock_dir/zentario-package-check"
flock 9
if dpkg-query -W -f='${Status}' zentario 2>/dev/null | grep -q ' installed$'; then
  echo "skipped: a zentario package is installed here already, and is left alone"
  exit 0
fi
# dpkg waits for no one: another installation running at the same time is waited for.
dpkg_retrying() {
  local i
  for ((i = 0; i < 300; i++)); do
    "$@" >"$scratch/dpkg.log" 2>&1 && return 0
    grep -q 'lock' "$scratch/dpkg.log" || break
    sleep 1
  done
  cat "$scratch/dpkg.log" >&2
  return 1
}
installed=yes
dpkg_retrying dpkg -i "$deb" || fail "dpkg -i failed"
[[ "$(/usr/bin/zentario --version)" == "zentario $version" ]] || fail "the installed program answers '$(/usr/bin/zentario --version)'"
/usr/bin/zentario-records --help >/dev/null || fail "the installed zentario-records does not run"
[[ "$(man -w zentario)" == /usr/share/man/man1/zentario.1.gz ]] || fail "man does not find zentario(1)"
dpkg -L zentario | sort >"$scratch/listed"
dpkg_retrying dpkg -r zentario || fail "dpkg -r failed"
installed=""
dpkg-query -W -f='${Status}' zentario 2>/dev/null | grep -q ' installed$' && fail "still installed after dpkg -r"
while read -r path; do
  [[ -d "$path" || ! -e "$path" ]] || fail "$path is left after dpkg -r"
done <"$scratch/listed"
[[ ! -e /usr/share/doc/zentario ]] || fail "/usr/share/doc/zentario is left after dpkg -r"
echo "installed with dpkg -i, ran zentario $version, removed with dpkg -r: nothing left"
echo "PASS"
