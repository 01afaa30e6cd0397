#!/bin/sh
# The package as a user would get it, unpacked into a throwaway folder (the
# machine's own dpkg database is never touched):
#   - the system layout's tree, and nothing of the folder layout's;
#   - the version of CMake in the package, the listing, the manual page and
#     --version;
#   - the desktop entry and the listing valid, the entry starting the
#     program with a PATH without /usr/games, appstreamcli compose finding
#     the icon, lintian without an error or a warning.
#   - the program's package and the data's: the data (Architecture: all)
#     holds share/games/nuporo and what it needs alone, the program needs
#     exactly that version of it;
#   check_package.sh DEB DATA_DEB VERSION REVISION APP_ID NEWS DATA_FILES
# DATA_FILES: the build's data_files.txt, the sound and music files one a line.
set -eu
deb=$1 data_deb=$2 version=$3 revision=$4 id=$5 news=$6 data_files=$7
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package: $*" >&2; exit 1; }
# Without a tool to check with, skipped (status 77), naming its package.
for tool in dpkg-deb:dpkg lintian:lintian appstreamcli:appstream desktop-file-validate:desktop-file-utils \
            gio:libglib2.0-bin file:file; do
  command -v "${tool%%:*}" >/dev/null 2>&1 || { echo "skipped: ${tool%%:*} is not installed (${tool#*:})"; exit 77; }
done

dpkg-deb -x "$deb" "$work/root"
dpkg-deb -x "$data_deb" "$work/root"
root=$work/root
dpkg-deb -x "$data_deb" "$work/data"
# The data package: share/games/nuporo and its own documentation, nothing else.
others=$(cd "$work/data" && find . -type f | grep -v '^\./usr/share/games/nuporo/' |
         grep -v '^\./usr/share/doc/nuporo-data/\(copyright\|changelog\.gz\|changelog\.Debian\.gz\)$' |
         grep -v '^\./usr/share/lintian/overrides/nuporo-data$' || true)
[ -z "$others" ] || fail "nuporo-data holds more than the game's data: $others"
[ "$(dpkg-deb -f "$data_deb" Architecture)" = all ] || fail "nuporo-data is not Architecture: all"
[ -z "$(dpkg-deb -c "$deb" | grep ' \./usr/share/games/')" ] || fail "nuporo holds files of share/games"
echo "package: the installed tree"
(cd "$root" && find . -mindepth 1 | sort | sed 's/^\./  /')

[ -s "$data_files" ] || fail "$data_files: missing or empty"
while read -r name; do
  [ -f "$root/usr/share/games/nuporo/$name" ] || fail "no usr/share/games/nuporo/$name"
done < "$data_files"
for f in usr/games/nuporo usr/share/applications/$id.desktop \
         usr/share/metainfo/$id.metainfo.xml usr/share/man/man6/nuporo.6.gz \
         usr/share/doc/nuporo/copyright usr/share/doc/nuporo/changelog.gz usr/share/doc/nuporo/changelog.Debian.gz; do
  [ -f "$root/$f" ] || fail "no $f"
done
for size in 16 24 32 48 64 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x$size/apps/$id.png
  [ -f "$icon" ] || fail "no $size x $size icon"
  file "$icon" | grep -q "PNG image data, $size x $size" || fail "$icon: $(file -b "$icon")"
done
# Each player's record is their own: none is shipped.
[ -z "$(find "$root" -name nup.dat)" ] || fail "the package ships a nup.dat"
gzip -t "$root/usr/share/man/man6/nuporo.6.gz" || fail "the manual page is not gzip"

# One version everywhere; the upstream changelog is our NEWS, the Debian one
# the package's own.
for d in "$deb" "$data_deb"; do
  [ "$(dpkg-deb -f "$d" Version)" = "$version-$revision" ] ||
    fail "$d: package version $(dpkg-deb -f "$d" Version), not $version-$revision"
  [ "$(dpkg-deb -f "$d" Section)" = games ] || fail "$d: section $(dpkg-deb -f "$d" Section), not games"
done
zcat "$root/usr/share/doc/nuporo/changelog.gz" | cmp -s - "$news" || fail "changelog.gz is not NEWS"
# The README a player reads, not the developers' one.
cmp -s "$root/usr/share/doc/nuporo/README.md" "$(dirname "$news")/docs/README.player.md" ||
  fail "usr/share/doc/nuporo/README.md is not the player's README"
zcat "$root/usr/share/doc/nuporo/changelog.Debian.gz" | head -n 1 | grep -qF "nuporo ($version-$revision) " ||
  fail "changelog.Debian.gz is not of $version-$revision"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/$id.metainfo.xml" ||
  fail "the listing's release is not $version"
zcat "$root/usr/share/man/man6/nuporo.6.gz" | grep -q "^\.TH NUPORO 6 .* \"Nuporo $version\"" ||
  fail "the manual page's heading does not say $version"
got=$("$root/usr/games/nuporo" --version) || fail "--version failed"
[ "$got" = "nuporo $version" ] || fail "--version says '$got', not 'nuporo $version'"
deps=$(dpkg-deb -f "$deb" Depends)
echo "$deps" | grep -qF "nuporo-data (= $version-$revision)" || fail "Depends has no nuporo-data (= $version-$revision): $deps"
for p in libqt6widgets6 qt6-qpa-plugins fonts-ipafont-gothic fonts-ipafont-mincho; do
  echo "$deps" | grep -q "$p" || fail "Depends has no $p: $deps"
done
# The tunes are rendered through our own instruments: no soundfont is needed.
echo "$deps" | grep -q "soundfont" && fail "Depends names a soundfont: $deps"

# The desktop entry starts the program by its full path, since /usr/games is
# not on every desktop's PATH, and names the icon in the theme.
entry=$root/usr/share/applications/$id.desktop
grep -qx 'Exec="/usr/games/nuporo"' "$entry" || fail "$entry: $(grep ^Exec "$entry")"
grep -qx "Icon=$id" "$entry" || fail "$entry: $(grep ^Icon "$entry")"
# Launched as a desktop launches it (gio, GLib's launcher), with a PATH
# without /usr/games, the unpacked tree standing in for /: the program
# starts, finds no display and says so on the launcher's stderr.
sed "s|^Exec=\"/|Exec=\"$root/|" "$entry" >"$work/$id.desktop"
env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$work" gio launch "$work/$id.desktop" >"$work/launch.log" 2>&1 ||
  fail "gio launch refused the desktop entry: $(cat "$work/launch.log")"
for i in $(seq 1 300); do grep -q 'nuporo: needs a graphical display' "$work/launch.log" && break; sleep 0.1; done
grep -q 'nuporo: needs a graphical display' "$work/launch.log" ||
  fail "the desktop entry did not start the program: $(cat "$work/launch.log")"
out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/$id.metainfo.xml" ||
  fail "appstreamcli validate failed"

# A software centre's view: compose the tree's metadata; no error, and the
# icon found and cached.
compose=$work/compose
appstreamcli compose --no-net --origin=nuporo --result-root="$compose" --prefix=/usr "$root" >"$work/compose.log" 2>&1 ||
  { cat "$work/compose.log"; fail "appstreamcli compose failed"; }
cat "$work/compose.log"
grep -qi 'error' "$work/compose.log" && fail "appstreamcli compose reports an error"
hints=$(find "$compose" -name '*hints*' -exec sh -c 'case "$1" in *.gz) zcat "$1";; *) cat "$1";; esac' _ {} \; 2>/dev/null || true)
echo "$hints" | grep -q 'icon-not-found' && fail "appstreamcli compose did not find the icon: $hints"
find "$compose" -path '*icons*' -name "*.png" | grep -q . || fail "appstreamcli compose cached no icon"
zcat "$(find "$compose" -name '*.xml.gz' | head -n 1)" | grep -q "<icon type=\"cached\"" ||
  fail "the composed listing has no icon"

# lintian: no error and no warning (infos, pedantic and experimental tags
# are shown).
lintian --display-info --display-experimental --pedantic --tag-display-limit 0 "$deb" "$data_deb" >"$work/lintian.log" 2>&1 || true
cat "$work/lintian.log"
grep -q '^[EW]:' "$work/lintian.log" && fail "lintian reports an error or a warning"
echo "package: $deb and $data_deb are fine"
