#!/usr/bin/env bash
# Installs the build into a scratch root (ROOT/usr) and builds the MIME
# database of the installed definition there, as a desktop's
# update-mime-database would.
#   install-tree.sh BUILD_DIR ROOT
set -euo pipefail
build=$1 root=$2
rm -rf "$root"
cmake --install "$build" --prefix "$root/usr" >/dev/null
update-mime-database "$root/usr/share/mime"
