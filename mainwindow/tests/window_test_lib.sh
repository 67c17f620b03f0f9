# Shared set-up of the tests that run the program under an X server of its
# own. A test script sources it first thing, with the program and the tool as
# its two arguments (set ORU_DBUS_SESSION=1 before for a D-Bus session of its
# own too, ORU_SCREEN=WxHxD for another screen size). It gives oru6 and tool,
# a scratch home (work), the program's directories inside it, a cleanup that
# kills the program, and the small helpers the tests share.
set -eu
if [ -z "${ORU_OWN_DISPLAY:-}" ]; then
  if [ "${ORU_DBUS_SESSION:-}" = 1 ]; then
    exec xvfb-run -a -s "-screen 0 ${ORU_SCREEN:-1024x768x24}" \
      dbus-run-session -- env ORU_OWN_DISPLAY=1 sh "$0" "$@"
  fi
  exec xvfb-run -a -s "-screen 0 ${ORU_SCREEN:-1024x768x24}" env ORU_OWN_DISPLAY=1 sh "$0" "$@"
fi
oru6=$1
tool=$2

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/oru-window-XXXXXX")
pid=""
cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME/oru6/books" "$XDG_CONFIG_HOME/oru6"
chmod 700 "$XDG_RUNTIME_DIR"
books="$XDG_DATA_HOME/oru6/books"
settings="$XDG_CONFIG_HOME/oru6/settings.reg"

# Builds the English-Czech title books/NAME.m14 from "keyword translation"
# pairs on standard input, one per line; entries are numbered in that order.
build_title() {
  {
    printf '@info title=%s\n@info shorttitle=%s\n@info source=English\n@info dest=Czech\n' "$1" "$1"
    while read -r key text; do
      printf '@topic %s\n%s\n@keyword %s\n' "$key" "$text" "$key"
    done
  } >"$work/$1.txt"
  "$tool" build-title "$work/$1.txt" -o "$books/$1.m14" >/dev/null 2>&1 ||
    fail "cannot build the test title $1"
}

# The title books/words.m14 of seven English words, entries numbered in
# this order: apple 0, banana, cherry, horse, house 4, housing, orange.
build_words_title() {
  build_title words <<'SRC'
apple jablko
banana banán
cherry třešeň
horse kůň
house dům
housing bydlení
orange pomeranč
SRC
}

# The value NAME of the settings section whose header ends with SECTION.
# The names go through the environment: awk -v would read "\f" in
# 'Dictionaries\fr.m14' as an escape.
value() {
  sect="$1]" name="\"$2\"" awk '
    BEGIN { sect = ENVIRON["sect"]; name = ENVIRON["name"] }
    /^\[/ { inside = (length($0) >= length(sect) && substr($0, length($0) - length(sect) + 1) == sect) }
    inside && index($0, name "=") == 1 { print substr($0, length(name) + 2) }' "$settings"
}
stored_is() { [ -f "$settings" ] && [ "$(value "$1" "$2")" = "$3" ]; }

# Starts the program with the arguments given and waits for its main window
# (wid); the output goes to work/oru6.log.
start() {
  "$oru6" "$@" >"$work/oru6.log" 2>&1 &
  pid=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Oru 6\.0$' | head -1) ||
    fail "no main window appeared"
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  sleep 0.5
}

# SIGTERM, as at the end of the desktop session; the program must end with 0.
stop() {
  kill -TERM "$pid"
  rc=0
  wait "$pid" || rc=$?
  pid=""
  [ "$rc" = 0 ] || fail "SIGTERM ended the program with code $rc"
}

# Runs the command given until it succeeds, for at most 15 seconds (the
# program may lag behind the X server on a busy machine).
eventually() {
  tries=0
  until "$@"; do
    tries=$((tries + 1))
    [ "$tries" -lt 30 ] || return 1
    sleep 0.5
  done
}
