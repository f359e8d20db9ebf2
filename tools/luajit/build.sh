#!/usr/bin/env bash
# Builds the LuaJIT the client links: the source of the version Debian 12 packages (source package
# luajit, with Debian's own patches), our patches of tools/luajit/*.patch on top, built as Debian
# builds it (the amalgamated build, same GC64 and JIT settings). Installs the headers and the static
# library into DEST (include/, lib/), which the client links in: it runs on this LuaJIT wherever it is
# moved, whatever LuaJIT the machine has. Does nothing when DEST already holds this build; a build that
# fails leaves the last good one in place.
#
# Says what it does on stderr, which configuring shows even when its output is hidden.
#
# The source comes through apt from the machine's own sources, their deb entries read as deb-src, in an
# apt state folder of its own under DEST: the machine's apt configuration is not changed.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
dest="${1:?usage: build.sh DEST}"
mkdir -p "$dest"
dest="$(cd "$dest" && pwd)"
# Build folders configured at the same time share DEST: one builds, the others wait for it.
exec 9>"$dest/.lock"
if ! flock -n 9; then
  echo "LuaJIT: another configuration is building it into $dest; waiting for it" >&2
  flock 9
fi

# The build is identified by our patches and this script: a change to either builds again.
id="$(cat "$here"/*.patch "$here/build.sh" | sha256sum | cut -c1-16)"
stamp="$dest/built-$id"
[ -f "$stamp" ] && exit 0

need() {
  echo "LuaJIT: $*" >&2
  echo "LuaJIT: the client links LuaJIT built from Debian 12's source package luajit, which this step" \
       "fetches through apt; configure with -DWM_PACKAGED_LUAJIT=ON to link Debian's packaged" \
       "libluajit-5.1-dev instead (see README.md)." >&2
  if [ -d "$dest/lib" ]; then
    echo "LuaJIT: the last good build in $dest stays in place; what was built with it runs as before." >&2
  fi
  exit 1
}
for tool in apt-get dpkg-source dpkg-architecture patch make cc; do
  command -v "$tool" >/dev/null || need "needs $tool (packages apt, dpkg-dev, patch, build-essential)"
done

work="$dest/work"
rm -rf "$work"
apt="$work/apt"
mkdir -p "$apt/sources.list.d" "$apt/state/lists/partial" "$apt/cache/archives/partial"

# The machine's sources, their deb entries as deb-src: one-line lists and deb822 files.
: > "$apt/sources.list"
for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$list" ] || continue
  sed -nE 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' "$list" >> "$apt/sources.list"
done
for sources in /etc/apt/sources.list.d/*.sources; do
  [ -f "$sources" ] || continue
  sed -E 's/^Types:.*\<deb\>.*$/Types: deb-src/' "$sources" > "$apt/sources.list.d/$(basename "$sources")"
done

aptopts=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/sources.list.d"
         -o "Dir::State=$apt/state" -o "Dir::Cache=$apt/cache" -o Debug::NoLocking=1 -qq)
# apt's download sandbox user cannot write into a folder of root's making.
[ "$(id -u)" -eq 0 ] && aptopts+=(-o APT::Sandbox::User=root)

echo "LuaJIT: fetching the source package luajit through apt (once; the build then takes about a minute)" >&2
# Sources that offer no source indexes fail here on their own; the fetch below says whether luajit came.
apt-get "${aptopts[@]}" update >"$work/apt-update.log" 2>&1 || true
(cd "$work" && apt-get "${aptopts[@]}" source --download-only luajit) >"$work/apt-source.log" 2>&1 ||
  { cat "$work/apt-update.log" "$work/apt-source.log" >&2; need "could not fetch the source package luajit from the machine's apt sources"; }

dsc="$(ls "$work"/luajit_*.dsc | head -n 1)"
echo "LuaJIT: building $(basename "$dsc" .dsc) with our patches" >&2
dpkg-source --no-check -x "$dsc" "$work/src" >"$work/unpack.log" 2>&1 ||
  { cat "$work/unpack.log" >&2; need "could not unpack $(basename "$dsc")"; }
for p in "$here"/*.patch; do
  patch -d "$work/src" -p1 --quiet < "$p" || need "$(basename "$p") does not apply to $(basename "$dsc" .dsc)"
done

# As debian/rules builds it: no flags of ours, the library's own settings.
make -C "$work/src" -j "$(nproc)" amalg PREFIX=/usr MULTILIB="lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)" Q= E=@: \
  >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log" >&2; need "the build failed"; }

# Staged beside the last good build, then swapped in: until then that one stays whole.
src="$work/src/src"
stage="$work/stage"
mkdir -p "$stage/include" "$stage/lib"
cp "$src"/lua.h "$src"/lualib.h "$src"/lauxlib.h "$src"/luaconf.h "$src"/lua.hpp "$src"/luajit.h "$stage/include/"
cp "$src/libluajit.a" "$stage/lib/libluajit-5.1.a"
rm -rf "$dest"/built-* "$dest/include" "$dest/lib"
mv "$stage/include" "$stage/lib" "$dest/"
rm -rf "$work"
touch "$stamp"
echo "LuaJIT: built into $dest" >&2
