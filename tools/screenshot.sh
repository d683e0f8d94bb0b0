#!/usr/bin/env bash
# Builds Mirelot and starts it on a virtual screen (Xvfb) of 1366x768 pixels. First as a new user
# (fresh home, no settings): a picture of the first-start question. Then with the settings of a
# user who has already started it once: pictures of the main window as it opens, with its menu bar
# given the keys by F10 (then Right), and with the "Options > Paramétrage" menu open. Last, each
# page of the record window (a stored record opened by the administrator), the first page of a new
# record, and the record list with its new-record frame, its export frame and its prospection view;
# the record window's save kept waiting by another copy's lock, with the pointer; last, the box of a
# start that finds records set beside their names.
#   tools/screenshot.sh [output folder]     (default: build/screenshots)
# Installs, with apt-get, what it needs and is missing: xvfb, xauth, scrot, xdotool.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-$root/build/screenshots}")"
"$root/tools/deps.sh"

tools=(xvfb xauth scrot xdotool)
missing=()
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build="${MIRELOT_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target mirelot window_pages -j"$(nproc)"
mkdir -p "$out"

home="$(mktemp -d)"
trap 'chattr -R -i "$home" 2>/dev/null || true; rm -rf "$home"' EXIT
export MIRELOT_HOME="$home" HOME="$home" QT_QPA_PLATFORM=xcb LANG=fr_FR.UTF-8 LC_ALL=C.UTF-8

# Starts the program given as first argument and waits for its first window to appear; stop ends it.
cat >"$home/start.sh" <<'INNER'
program="$1"; out="$2"
"$program" &
pid=$!
for _ in $(seq 50); do
  xdotool search --name "^Mirelot" >/dev/null 2>&1 && break
  sleep 0.2
done
stop() { kill "$pid"; wait "$pid" 2>/dev/null || true; }
INNER

# A new user: the first-start question, then the program is stopped.
cat >"$home/first.sh" <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
. "$(dirname "$0")/start.sh"
sleep 1
scrot -o "$out/mirelot-first-start.png"
# Every question answered with its default button: the proposed folder, the learning mode,
# the update check, then the address editor opens beside the main window.
for _ in 1 2 3 4; do
  xdotool key Return
  sleep 0.7
done
sleep 1
scrot -o "$out/mirelot-first-start-done.png"
stop
INNER

# A user who has started the program before: the main window and a menu.
cat >"$home/shoot.sh" <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
. "$(dirname "$0")/start.sh"
sleep 1
scrot -o "$out/mirelot-main-window.png"
# The menu bar given the keys by F10: its first menu drawn highlighted, then the next after Right.
# Without a window manager nothing gives the window the keyboard: it is given it, as a desktop does.
xdotool search --name "^Mirelot \[" windowfocus --sync
sleep 0.3
xdotool key F10
sleep 0.5
scrot -o "$out/mirelot-menu-bar-f10.png"
xdotool key Right
sleep 0.5
scrot -o "$out/mirelot-menu-bar-f10-right.png"
xdotool key Escape
sleep 0.5
# Open "Options", then "Paramétrage" (the second item of the menu bar, after its "|").
xdotool mousemove 45 12 click 1
sleep 0.5
xdotool key Down Right
sleep 0.7
scrot -o "$out/mirelot-options-menu.png"
stop
INNER
chmod +x "$home/first.sh" "$home/shoot.sh"

xvfb-run -a -s "-screen 0 1366x768x24" "$home/first.sh" "$build/app/mirelot" "$out"

rm -f "$home/registry.json"
mkdir -p "$home/Mirelot"
cat >"$home/registry.json" <<JSON
{"format": "Mirelot registry", "version": 1, "hives": {
 "HKEY_CURRENT_USER": {"name": "HKEY_CURRENT_USER", "values": [], "keys": []},
 "HKEY_LOCAL_MACHINE": {"name": "HKEY_LOCAL_MACHINE", "values": [], "keys": [
  {"name": "SOFTWARE", "values": [], "keys": [{"name": "Mirelot", "values": [], "keys": [
   {"name": "Version", "keys": [], "values": [{"name": "Version", "type": 1, "data": "Z2010"}]},
   {"name": "Options Générales", "keys": [], "values": [{"name": "Check UPDATE sur Web", "type": 1, "data": "3"}]},
   {"name": "Paramètres", "keys": [], "values": [
     {"name": "Dossier", "type": 1, "data": "$home/Mirelot"},
     {"name": "Validation Espèces", "type": 1, "data": "0"},
     {"name": "Adresses email Check1", "type": 1, "data": "6"},
     {"name": "Adresses email Check2", "type": 1, "data": "6"}]}]}]}]}}}
JSON
xvfb-run -a -s "-screen 0 1366x768x24" "$home/shoot.sh" "$build/app/mirelot" "$out"

# The record window, page by page, and the record list, with settings and a data folder of their own.
mkdir -p "$home/record"
MIRELOT_HOME="$home/record" HOME="$home/record" \
  xvfb-run -a -s "-screen 0 1366x768x24" "$build/tests/recordlist/window_pages" "$out" >/dev/null
# A start after saves stopped on a folder whose rename cannot replace a file, their locks then lost:
# a record beside its free name, a record beside a name another file holds, a hidden file that is
# no record, a record beside its name whose lock a copy is making at this moment (it names no copy
# yet), and the former version of a record, which a save left beside its name once its new file held
# it, proved so by its lock, that the folder does not let the program remove (made immutable, where
# the file system allows it). Its box is taken, then answered.
lockof() { printf '%s' "$1" | sed 's/.*/\L&/' | sha256sum | cut -c1-16; }
mapfile -t stored < <(cd "$home/record/Donnees" && ls -1 -- *.FLX2009 | head -4)
mv "$home/record/Donnees/${stored[0]}" "$home/Mirelot/.mirelot-verrou-$(lockof "${stored[0]}")~"
cp "$home/record/Donnees/${stored[1]}" "$home/Mirelot/.mirelot-verrou-$(lockof "${stored[1]}")~"
cp "$home/record/Donnees/${stored[1]}" "$home/Mirelot/"
printf 'du texte\n' >"$home/Mirelot/.mirelot-verrou-0123456789abcdef~"
mv "$home/record/Donnees/${stored[2]}" "$home/Mirelot/.mirelot-verrou-$(lockof "${stored[2]}")~"
: >"$home/Mirelot/.mirelot-verrou-$(lockof "${stored[2]}")"
former="$home/Mirelot/.mirelot-verrou-$(lockof "${stored[3]}")"
cp "$home/record/Donnees/${stored[3]}" "$home/Mirelot/"
printf 'version précédente\n' >"$former~"
identity() { printf '%s:%s' "$(stat -c %s "$1")" "$(date -r "$1" +%s%N)"; }
printf 'Mirelot\nmachine=autre-machine\nboot=autre\nnamespace=pid:[1]\nprocess=1\nstart=1\ntoken=ab12\nfile=%s\naside=%s\nplacing=%s\nend\n' \
  "${stored[3]}" "$(identity "$former~")" "$(identity "$home/Mirelot/${stored[3]}")" >"$former"
touch -d '-2 minutes' "$former"
chattr +i "$former~" 2>/dev/null || true
cat >"$home/setaside.sh" <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
. "$(dirname "$0")/start.sh"
sleep 1.5
scrot -o "$out/mirelot-start-set-aside-records.png"
xdotool key Return
sleep 0.5
stop
INNER
chmod +x "$home/setaside.sh"
xvfb-run -a -s "-screen 0 1366x768x24" "$home/setaside.sh" "$build/app/mirelot" "$out"

echo "Pictures in $out:"
ls -1 "$out"
