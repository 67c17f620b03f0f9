#!/bin/sh
# Writes the man page of oru6-tool from the tool's own help text, so the page
# follows every command added or changed (run by the build).
# Usage: help2roff.sh TOOL SOURCE-DIR OUT.1
# The help text's layout (tools/main.cpp): "Usage:" and "  or:" lines, a
# description, then sections ("Commands:") of entries: a line indented by two
# (the term) followed by lines indented by eight (its description).
set -eu
tool=$1 src=$2 out=$3

version=$("$tool" --version | sed -n 2p)   # "Oru 6.0 (build 205)"
date=$(git -C "$src" log -1 --format=%cs 2>/dev/null || true)
[ -n "$date" ] || date=$(date -u +%Y-%m-%d)

"$tool" --help | awk -v version="$version" -v date="$date" '
  function roff(s) {
    gsub(/\\/, "\\e", s)
    gsub(/-/, "\\-", s)
    sub(/^[.\047]/, "\\\\&&", s)
    return s
  }
  BEGIN {
    printf ".TH ORU6\\-TOOL 1 \"%s\" \"%s\" \"User Commands\"\n", date, version
    print ".SH NAME"
    print "oru6\\-tool \\- command\\-line companion of the ORU6 dictionary viewer"
    print ".SH SYNOPSIS"
    state = "synopsis"
  }
  /^Usage: / || /^  or: / {
    sub(/^(Usage|  or): +/, "")
    name = $1
    sub(/^[^ ]+ */, "")
    if (synopses++) print ".br"
    print ".B " roff(name)
    if ($0 != "") print roff($0)
    next
  }
  /^$/ { if (state == "description" && text) pending = 1; next }
  /^[A-Z][A-Za-z ]*:$/ {
    sub(/:$/, "")
    print ".SH " toupper($0)
    state = "section"
    next
  }
  state == "section" && /^  [^ ]/ {
    sub(/^ +/, "")
    print ".TP"
    print ".B " roff($0)
    lines = 0
    next
  }
  state == "section" {
    sub(/^ +/, "")
    if (lines++ == 1) print ".br"  # the details start below the summary
    print roff($0)
    next
  }
  {
    if (state == "synopsis") { print ".SH DESCRIPTION"; state = "description" }
    if (pending) { print ".PP"; pending = 0 }
    print roff($0)
    text = 1
  }
  END {
    print ".SH \"SEE ALSO\""
    print ".BR oru6 (1)"
  }
' >"$out.tmp"
mv "$out.tmp" "$out"
