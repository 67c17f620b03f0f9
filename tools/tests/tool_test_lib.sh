# Shared by the oru6-tool command tests. Source it after setting $tool to the
# oru6-tool binary: it makes a fresh root with its own settings and data
# directories (removed on exit) and defines fail, expect, expect_fail and kill_at.

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
export XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data"

fail() { echo "FAIL: $*" >&2; exit 1; }
# expect NAME PATTERN COMMAND...: the command succeeds and prints PATTERN.
expect() {
  name=$1 pattern=$2
  shift 2
  out=$("$tool" "$@" 2>&1) || fail "$name: exit status $? from: $*
$out"
  printf '%s\n' "$out" | grep -q -- "$pattern" || fail "$name: no '$pattern' in:
$out"
}

# expect_fail NAME PATTERN COMMAND...: the command fails (status 1, not a
# crash) and prints PATTERN.
expect_fail() {
  name=$1 pattern=$2
  shift 2
  status=0
  out=$("$tool" "$@" 2>&1) || status=$?
  [ "$status" = 1 ] || fail "$name: exit status $status (wanted 1) from: $*
$out"
  printf '%s\n' "$out" | grep -q -- "$pattern" || fail "$name: no '$pattern' in:
$out"
}

# kill_at NAME PATTERN COMMAND...: runs the command and kills it (SIGKILL) as
# soon as a line of its progress on stderr matches the shell pattern PATTERN
# (e.g. '*storing*'; quotes inside it would count as characters);
# fails unless it died of that kill.
kill_at() {
  name=$1 pattern=$2
  shift 2
  fifo="$root/progress"
  rm -f "$fifo"
  mkfifo "$fifo"
  "$tool" "$@" >/dev/null 2>"$fifo" &
  pid=$!
  while IFS= read -r line; do
    case $line in $pattern) kill -9 "$pid"; break ;; esac
  done < "$fifo"
  status=0
  wait "$pid" || status=$?
  rm -f "$fifo"
  [ "$status" = 137 ] || fail "$name: not killed (status $status)"
}
