// The dictionary manager's New and Edit commands for user dictionaries:
// frmNewDict shown with the proposals (New) or the stored attributes (Edit),
// then the dictionary created or its attributes rewritten through the
// library. The manager refills and selects its list afterwards.
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "lang/dictionary_info.h"

class QWidget;

namespace oru {
class clsLanguages;
class clsLibrary;
}  // namespace oru

namespace oru::ui {

class DialogHost;

// Opens the program's help on a page (the dialog's name); may be empty.
using HelpHandler = std::function<void(const QString& page)>;

// What New proposes: the placeholder titles, English -> Czech, "Vaše
// společnost", "(c) Vaše jméno/společnost " + year, version "1.0", year.
DictionaryInfo proposedUserDictionary(int year);

// Whether a user dictionary of this base name (without ".mdb") exists: a
// file of that name (in any letter case) in the local directory, or a
// dictionary of that file name in the catalogue (local or shared).
bool userDictNameTaken(const clsLibrary& library, const std::string& baseName);

// New: shows frmNewDict with the proposals (this year's); on OK creates the
// dictionary in the local directory. A failed creation shows "Chyba při
// vytváření slovníku" and keeps the dialog open; success shows "Slovník byl
// vytvořen" and rescans the library (Rescan(1)). Returns the new file name
// with ".mdb", or "" when nothing was created.
std::string newUserDictionary(clsLibrary& library, const clsLanguages& languages, QWidget* parent,
                              DialogHost* host = nullptr, const HelpHandler& help = {});

// Edit: shows frmNewDict in Edit mode with the attributes of catalogue entry
// index; on OK rewrites them (a failure is shown and keeps the dialog open)
// and rescans the library. True when the attributes were rewritten.
bool editUserDictionary(clsLibrary& library, const clsLanguages& languages, int index,
                        QWidget* parent, DialogHost* host = nullptr, const HelpHandler& help = {});

}  // namespace oru::ui
