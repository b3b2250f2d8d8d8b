#!/usr/bin/env bash
# Makes the Debian package of the build, looks at its control data and
# contents, unpacks it into a scratch root and runs the installation checks
# (test_install) on that root.
#   package-deb.sh BUILD_DIR SCRATCH TEST_INSTALL
set -euo pipefail
build=$1 scratch=$2 checks=$3
fail() { echo "package: $*" >&2; exit 1; }

rm -rf "$scratch"
mkdir -p "$scratch"
cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
debs=("$scratch"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb in $scratch/out"
deb=${debs[0]}

# Control data: dependencies found from the programs' libraries, and the
# maintainer scripts that refresh the desktop's caches.
[ "$(dpkg-deb -f "$deb" Package)" = merivo ] || fail "package name"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6core6 libqt6gui6 libepoxy0 libc6 qt6-qpa-plugins libgl1-mesa-dri; do
  grep -q "\b$needed\b" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
mkdir "$scratch/control"
dpkg-deb -e "$deb" "$scratch/control"
for script in postinst postrm; do
  [ -x "$scratch/control/$script" ] || fail "$script missing or not executable"
  sh -n "$scratch/control/$script" || fail "$script is not valid sh"
  for tool in update-mime-database update-desktop-database gtk-update-icon-cache; do
    grep -q "$tool" "$scratch/control/$script" || fail "$script does not run $tool"
  done
done

# Contents: everything below /usr, owned by root, programs stripped.
listing=$(dpkg-deb -c "$deb")
if grep -v -E ' \./(usr(/.*)?)?$' <<<"$listing" | grep -q .; then fail "files outside /usr:"$'\n'"$listing"; fi
if grep -v -E '^[-dl][rwxs-]{9} root/root ' <<<"$listing" | grep -q .; then fail "files not owned by root"; fi
mkdir "$scratch/root"
dpkg-deb -x "$deb" "$scratch/root"
for program in "$scratch"/root/usr/bin/*; do
  file -b "$program" | grep -q ', stripped' || fail "$program is not stripped"
done

# The same checks as for `cmake --install`, on the unpacked package.
update-mime-database "$scratch/root/usr/share/mime"
MERIVO_TEST_TMP="$scratch/tmp" MERIVO_INSTALL_PREFIX="$scratch/root/usr" \
  XDG_DATA_HOME="$scratch/root/usr/share" XDG_CONFIG_HOME="$scratch/config" "$checks"
echo "package: $(basename "$deb") ($(du -h "$deb" | cut -f1)) checked"
