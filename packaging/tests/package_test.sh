#!/bin/sh
# Checks of the installation and the Debian package; one part per ctest test.
#   package_test.sh desktop FILE.desktop      desktop-file-validate
#   package_test.sh appstream FILE.xml        appstreamcli validate
#   package_test.sh build DIR CPACK BUILDDIR  cpack -G DEB into DIR; the name
#   package_test.sh contents DIR              file list and control fields
#   package_test.sh lintian DIR               no lintian errors
#   package_test.sh install DIR               dpkg -x into a scratch root; the
#                                             installed programs run
# Exit code 77: skipped (a tool is missing; the message says which).
set -eu
part=$1
shift

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
skip_without() {  # skip_without TOOL DEBIAN-PACKAGE
  if ! command -v "$1" >/dev/null 2>&1; then
    echo "SKIP: $1 is not installed (Debian package $2; scripts/setup.sh installs it)"
    exit 77
  fi
}
# The package built by the build part, its version and architecture.
the_deb() {
  dir=$1
  [ -f "$dir/version" ] || fail "no package in $dir (package_build_test did not run)"
  version=$(cat "$dir/version")
  arch=$(dpkg --print-architecture)
  deb="$dir/oru6_${version}_${arch}.deb"
  [ -f "$deb" ] || fail "$deb is missing"
}

case $part in
desktop)
  skip_without desktop-file-validate desktop-file-utils
  out=$(desktop-file-validate "$1" 2>&1) || fail "desktop-file-validate $1: $out"
  # Hints count too: a second main category shows the program twice in menus.
  [ -z "$out" ] || fail "desktop-file-validate $1: $out"
  grep -qx 'Categories=Office;Dictionary;' "$1" || fail "categories of $1"
  grep -q '^Name\[cs\]=' "$1" || fail "no Czech name in $1"
  ;;

appstream)
  skip_without appstreamcli appstream
  appstreamcli validate --no-net "$1" || fail "appstreamcli validate $1"
  ;;

build)
  dir=$1 cpack=$2 build=$3
  skip_without dpkg-shlibdeps dpkg-dev
  rm -rf "$dir"
  mkdir -p "$dir"
  version=$(cat "$build/version.txt")
  arch=$(dpkg --print-architecture)
  if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$dir" >"$dir/cpack.log" 2>&1; then
    cat "$dir/cpack.log" >&2
    fail "cpack -G DEB"
  fi
  deb="$dir/oru6_${version}_${arch}.deb"
  [ -f "$deb" ] || fail "cpack did not write $deb: $(ls "$dir")"
  echo "$version" >"$dir/version"
  echo "built $deb"
  ;;

contents)
  the_deb "$1"
  dpkg-deb -c "$deb" | awk '{ print substr($1, 1, 1) " " $6 }' >"$1/files"
  # Every file (not directory) must be one of these.
  allowed='^(usr/bin/oru6|usr/bin/oru6-tool|usr/lib/(.*/)?oru6/libvwbridge\.so|usr/share/applications/oru6\.desktop|usr/share/metainfo/cz\.oru6\.Oru6\.metainfo\.xml|usr/share/icons/hicolor/[0-9]+x[0-9]+/apps/oru6\.png|usr/share/icons/hicolor/scalable/apps/oru6\.svg|usr/share/man/man1/oru6(-tool)?\.1\.gz|usr/share/doc/oru6/(copyright|changelog\.gz))$'
  stray=$(awk '$1 != "d" { sub(/^\.\//, "", $2); print $2 }' "$1/files" | grep -Ev "$allowed" || true)
  [ -z "$stray" ] || fail "files that do not belong in the package: $stray"
  for f in usr/bin/oru6 usr/bin/oru6-tool usr/share/applications/oru6.desktop \
    usr/share/metainfo/cz.oru6.Oru6.metainfo.xml usr/share/icons/hicolor/scalable/apps/oru6.svg \
    usr/share/icons/hicolor/48x48/apps/oru6.png usr/share/man/man1/oru6.1.gz \
    usr/share/man/man1/oru6-tool.1.gz \
    usr/share/doc/oru6/copyright usr/share/doc/oru6/changelog.gz; do
    grep -qx "[-l] ./$f" "$1/files" || fail "$f is not in the package"
  done
  grep -Eq '^- \./usr/lib/(.*/)?oru6/libvwbridge\.so$' "$1/files" || fail "libvwbridge.so is missing"
  field() { dpkg-deb -f "$deb" "$1"; }
  [ "$(field Package)" = oru6 ] || fail "Package: $(field Package)"
  [ "$(field Version)" = "$version" ] || fail "Version: $(field Version), built $version"
  [ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
  depends=$(field Depends)
  # Computed from the linked libraries, plus the plugins Qt loads at run time.
  for p in libc6 libqt6widgets6 libsqlite3-0 libqt6svg6 qt6-qpa-plugins; do
    echo "$depends" | grep -Eq "(^|, )$p( |,|$)" || fail "Depends lacks $p: $depends"
  done
  echo "$depends" | grep -q libicu || fail "Depends lacks ICU: $depends"
  ;;

lintian)
  skip_without lintian lintian
  the_deb "$1"
  rc=0
  # As root lintian wants to be told; its profile's errors fail the test.
  allow=""
  [ "$(id -u)" != 0 ] || allow=--allow-root
  lintian $allow --fail-on error --suppress-tags-from-file /dev/null "$deb" || rc=$?
  [ "$rc" = 0 ] || fail "lintian reports errors (above)"
  ;;

install)
  the_deb "$1"
  root="$1/root"
  rm -rf "$root"
  dpkg -x "$deb" "$root"
  tool="$root/usr/bin/oru6-tool"
  [ "$("$tool" --version | head -1)" = "oru6-tool $version" ] ||
    fail "installed oru6-tool --version: $("$tool" --version)"
  missing=$(ldd "$root/usr/bin/oru6" "$tool" | grep 'not found' || true)
  [ -z "$missing" ] || fail "libraries not found: $missing"
  # The support library of the installation, not one of the build tree.
  out=$(env -u ORU_VWBRIDGE_PATH "$tool" support-library /) || fail "support-library: $out"
  echo "$out" | grep -Eq "^library: $root/usr/bin/\.\./lib/(.*/)?oru6/libvwbridge\.so$" ||
    fail "the installed tool did not load the installed library: $out"
  # The README's demo library, made and listed by the installed tool in a
  # scratch home.
  home="$1/home"
  rm -rf "$home"
  mkdir -p "$home"
  export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
  "$tool" demo-library >"$1/demo.log" 2>&1 || {
    cat "$1/demo.log" >&2
    fail "installed oru6-tool demo-library"
  }
  "$tool" list >"$1/list.txt" 2>&1 || {
    cat "$1/list.txt" >&2
    fail "installed oru6-tool list"
  }
  cat "$1/list.txt"
  for d in freedict-eng-ces.m14 freedict-ces-eng.m14 slovicka.mdb; do
    grep -q " $d " "$1/list.txt" || fail "the installed oru6-tool list does not show $d"
  done
  grep -q "^local directory: $home/data/oru6/books$" "$1/list.txt" || fail "local directory"
  # The installed program starts, shows its window (offscreen) and, when told
  # to end, writes its path and version as it closes.
  export XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=offscreen
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  "$root/usr/bin/oru6" >"$1/oru6.log" 2>&1 &
  pid=$!
  i=0
  while [ ! -e "$XDG_RUNTIME_DIR/oru6.lock" ] && [ $i -lt 100 ]; do
    sleep 0.1
    i=$((i + 1))
  done
  sleep 2
  kill -TERM "$pid"
  wait "$pid" || fail "the installed oru6 ended with code $?: $(cat "$1/oru6.log")"
  settings="$XDG_CONFIG_HOME/oru6/settings.reg"
  grep -qxF "\"version\"=\"${version%.*}0 ${version##*.}\"" "$settings" ||
    fail "version not stored: $(grep version "$settings")"
  grep -qx "\"app\"=\"$root/usr/bin/oru6\"" "$settings" ||
    fail "program path not stored: $(grep '"app"' "$settings")"
  ;;

*)
  fail "unknown part $part"
  ;;
esac
