#!/usr/bin/env bash
# The checks a distribution makes of the packages `make package` built:
# desktop-file-validate on the menu entry, appstreamcli on the metainfo,
# lintian --pedantic on every .deb (no error, no hardening tag that
# debian/*.lintian-overrides does not explain), and that
# parvix-cli depends on no Qt or graphics library. Prints what each says;
# fails on any finding.
#   check-package.sh PACKAGE_DIR
set -euo pipefail
dir=$1
latest() {
  local found
  found=$(ls -t "$dir"/"$1"_*.deb 2>/dev/null | head -n1) || true
  [ -n "$found" ] || { echo "check-package.sh: no $1_*.deb in $dir" >&2; exit 1; }
  echo "$found"
}
cli_deb=$(latest parvix-cli)
window_deb=$(latest parvix)

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$window_deb" "$tree"

for deb in "$cli_deb" "$window_deb"; do
  echo "== $(basename "$deb")"
  dpkg-deb -f "$deb" Package Version Architecture Depends
done
echo "== parvix-cli depends on no Qt, X11 or graphics library"
if dpkg-deb -f "$cli_deb" Depends | grep -Ei 'libqt|libx11|libxcb|libegl|libgl|fontconfig'; then
  echo "FAILED: parvix-cli depends on the libraries above" >&2
  exit 1
fi
echo "(none)"

echo "== desktop-file-validate usr/share/applications/org.parvix.parvix.desktop"
desktop-file-validate "$tree/usr/share/applications/org.parvix.parvix.desktop"
echo "(no output: valid)"
echo "== appstreamcli validate --no-net --strict usr/share/metainfo/org.parvix.parvix.metainfo.xml"
appstreamcli validate --no-net --strict "$tree/usr/share/metainfo/org.parvix.parvix.metainfo.xml"

debs=("$dir"/parvix*_*.deb)
echo "== lintian --pedantic $(cd "$dir" && echo parvix*_*.deb)"
# lintian refuses to run as root unless told it may. Overridden tags are
# shown too (O:, after the override's reason as N: lines); they do not fail.
report=$(lintian --allow-root --pedantic --display-info --show-overrides --fail-on none "${debs[@]}")
[ -z "$report" ] && echo "(lintian: no tag)" || echo "$report"
if grep -E '^E: ' <<<"$report" >/dev/null; then
  echo "FAILED: lintian reports errors" >&2
  exit 1
fi
if grep -E '^[EWIPX]: .*hardening' <<<"$report"; then
  echo "FAILED: lintian reports a hardening tag" >&2
  exit 1
fi
