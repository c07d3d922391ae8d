#!/usr/bin/env bash
# The checks a distribution makes of the package `make package` built:
# desktop-file-validate on the menu entry, appstreamcli on the metainfo, and
# lintian on the .deb. Prints what each says; fails on any error.
#   check-package.sh BUILD_DIR
set -euo pipefail
build=$1
debs=("$build"/parvix_*.deb)
[ -e "${debs[0]}" ] || { echo "no parvix_*.deb in $build" >&2; exit 1; }
deb=$(ls -t "${debs[@]}" | head -n1)

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$deb" "$tree"

echo "== $deb"
dpkg-deb -f "$deb" Package Version Architecture Depends
echo "== desktop-file-validate usr/share/applications/parvix.desktop"
desktop-file-validate "$tree/usr/share/applications/parvix.desktop"
echo "(no output: valid)"
echo "== appstreamcli validate --no-net usr/share/metainfo/org.parvix.parvix.metainfo.xml"
appstreamcli validate --no-net "$tree/usr/share/metainfo/org.parvix.parvix.metainfo.xml"
echo "== lintian $(basename "$deb")"
# lintian refuses to run as root unless told it may.
lintian --allow-root --display-info --fail-on error "$deb" && echo "(lintian: no error)"
