#!/usr/bin/env bash
# Builds tests/install/hooks, installs it as a package would (DESTDIR, and a
# prefix given only at install time) and checks the registration files.
#   install-hooks.sh SOURCE_DIR CMAKE_DIR SCRATCH
set -euo pipefail
source=$1 modules=$2 scratch=$3
fail() { echo "hooks: $*" >&2; exit 1; }
rm -rf "$scratch"
cmake -S "$source" -B "$scratch/build" -DMERIVO_CMAKE_DIR="$modules" -DCMAKE_INSTALL_PREFIX=/usr/local >/dev/null
cmake --build "$scratch/build" >/dev/null
DESTDIR="$scratch/root" cmake --install "$scratch/build" --prefix /opt/merivo >/dev/null
root=$scratch/root/opt/merivo

[ -x "$root/bin/merivo-editor" ] || fail "program not in bin/"
[ -f "$root/lib/merivo/libmerivo-viewer.so" ] || fail "server library not in lib/merivo/"
registration="$root/share/merivo/classes/{4A1B2C3D-0A1B-4C2D-8E3F-0123456789AB}.conf"
[ -f "$registration" ] || fail "no registration: $(find "$scratch/root" -type f)"
expected=$'Description=Merivo viewer control\nInprocServer=/opt/merivo/lib/merivo/libmerivo-viewer.so'
[ "$(cat "$registration")" = "$expected" ] || fail "registration reads:"$'\n'"$(cat "$registration")"
registration="$root/share/merivo/classes/{9C1D2E3F-4A5B-4C6D-8E7F-0A1B2C3D4E5F}.conf"
expected=$'Description=Merivo editor\nLocalServer=/opt/merivo/bin/merivo-editor\nBusName=org.example.MerivoEditor'
[ "$(cat "$registration")" = "$expected" ] || fail "local server registration reads:"$'\n'"$(cat "$registration")"
registration="$root/share/merivo/classes/{2E4F6A8C-1B3D-4F5A-9C7E-0D2B4F6A8C1E}.conf"
expected=$'Description=Texture editor\nLocalServer=/opt/merivo/bin/merivo-editor\nBusName=org.example.MerivoEditor'
[ "$(cat "$registration")" = "$expected" ] || fail "second class's registration reads:"$'\n'"$(cat "$registration")"
service="$root/share/dbus-1/services/org.example.MerivoEditor.service"
expected=$'[D-BUS Service]\nName=org.example.MerivoEditor\nExec=/opt/merivo/bin/merivo-editor /Automation'
[ "$(cat "$service")" = "$expected" ] || fail "service file reads:"$'\n'"$(cat "$service")"
echo "hooks: registration and service files name the installed files"
