# Shared by the importer tests: small dictd dictionaries written byte by byte.
# Source it after tool_test_lib.sh.

# The dictd base64 number of $1.
b64() {
  awk -v n="$1" 'BEGIN {
    d = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"; s = ""
    do { s = substr(d, n % 64 + 1, 1) s; n = int(n / 64) } while (n > 0)
    print s }'
}

# add_entry BASE KEY TEXT: appends TEXT to BASE.dict and its index line to
# BASE.index. KEY and TEXT are printf formats (\351 writes the byte 0xE9).
add_entry() {
  touch "$1.dict" "$1.index"
  off=$(wc -c < "$1.dict")
  printf "$3" >> "$1.dict"
  len=$(($(wc -c < "$1.dict") - off))
  printf "$2\t%s\t%s\n" "$(b64 "$off")" "$(b64 "$len")" >> "$1.index"
}

# big_dictionary BASE N: N entries "wordNNNNNN" with a line of text each.
big_dictionary() {
  awk -v base="$1" -v n="$2" 'function b64(v,  d, s) {
      d = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"; s = ""
      do { s = substr(d, v % 64 + 1, 1) s; v = int(v / 64) } while (v > 0)
      return s }
    BEGIN {
      off = 0
      for (i = 0; i < n; i++) {
        w = sprintf("word%06d", i)
        t = w "\nthe meaning of " w ", with some words around it to fill the line\n"
        printf "%s", t > (base ".dict")
        printf "%s\t%s\t%s\n", w, b64(off), b64(length(t)) > (base ".index")
        off += length(t)
      }
    }'
}
