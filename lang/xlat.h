// Folding of Czech accented letters to their plain base letters.
#pragma once

#include <string>
#include <string_view>

namespace oru {

// Replaces each of the 30 accented Czech letters "áéíóúůýčďěňřšťž" and
// "ÁÉÍÓÚŮÝČĎĚŇŘŠŤŽ" by its plain letter (case is kept: "Ů" -> "U") and keeps
// every other character, so the result has as many characters (code points)
// as text. Letters of other languages ("Ä", "ß") stay. Bytes that are not
// valid UTF-8 are copied unchanged. No length limit.
std::string xlat(std::string_view text);

}  // namespace oru
