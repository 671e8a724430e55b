#!/usr/bin/env bash
# debian_archive (scripts/deps.sh) reads the machine's own archive address
# from its apt sources, in both formats, and reports none where there is
# none: machines behind their own mirror keep using it.
set -u
. "$(dirname "$0")/../scripts/deps.sh"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
passed=0 failed=0
expect() {
  local want=$1 got
  got=$(debian_archive "$root")
  if [ "$got" = "$want" ]; then
    echo "PASS $2: '$got'"; passed=$((passed + 1))
  else
    echo "FAIL $2: '$got', not '$want'"; failed=$((failed + 1))
  fi
}
mkdir -p "$root/etc/apt/sources.list.d"

expect "" "no sources: no address"

cat >"$root/etc/apt/sources.list.d/debian.sources" <<'TXT'
Types: deb-src
URIs: http://sources.example.org/debian
Suites: bookworm
Components: main

Types: deb
URIs: http://mirror.example.org/security
Suites: bookworm-security
Components: main

Types: deb
# a comment
URIs: http://mirror.example.org/debian http://second.example.org/debian
Suites: bookworm bookworm-updates
Components: main
TXT
expect "http://mirror.example.org/debian" "deb822: the bookworm stanza's first URI, not deb-src's or security's"

rm "$root/etc/apt/sources.list.d/debian.sources"
cat >"$root/etc/apt/sources.list" <<'TXT'
# deb http://commented.example.org/debian bookworm main
deb http://proxy.example.org:3142/debian-security bookworm-security main
deb [arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://proxy.example.org:3142/debian bookworm main contrib
TXT
expect "http://proxy.example.org:3142/debian" "one-line list: options skipped, the bookworm line"

echo "deps_sources: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
