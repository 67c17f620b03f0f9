/*
 * Implements the New and Edit user-dictionary commands. Each builds a frmNewDict, fills it,
 * installs a store callback that writes through clsLibrary, and runs the dialog through the
 * DialogHost. The callback's false keeps the dialog open. On success the callback sets a variable
 * captured by reference, which the command reads after run returns to decide on the note, the
 * rescan and its result.
 */
#include "userdict/ui/dictionary_commands.h"

#include <QDate>
#include <QObject>
#include <filesystem>
#include <system_error>

#include "lang/utf8.h"
#include "library/library.h"
#include "userdict/format.h"
#include "userdict/ui/dialog_host.h"
#include "userdict/ui/frm_new_dict.h"

namespace oru::ui {

DictionaryInfo proposedUserDictionary(int year) {
  const std::string y = std::to_string(year);
  DictionaryInfo info;
  info.longNameLocal = "Titul slovníku - dlouhá verze";
  info.longNameEnglish = "Dictionary title - long";
  info.mediumNameLocal = "Titul slovníku - střední verze";
  info.mediumNameEnglish = "Dictionary title - medium";
  info.shortNameLocal = "Titul krátce";
  info.shortNameEnglish = "Title short";
  info.langSrc = "English";
  info.langDest = "Czech";
  info.company = "Vaše společnost";
  info.copyright = "(c) Vaše jméno/společnost " + y;
  info.version = "1.0";
  info.published = y;
  return info;
}

bool userDictNameTaken(const clsLibrary& library, const std::string& baseName) {
  const std::string fileName = baseName + ".mdb";
  // The catalogue check matches the exact file name. The directory scan then catches local files
  // in any letter case, so "Test.MDB" blocks the base name "test".
  if (library.getIndex(fileName) >= 0) return true;
  std::error_code ec;
  // A missing or unreadable local directory sets ec and yields an empty iteration, so only the
  // catalogue result counts.
  for (const auto& entry : std::filesystem::directory_iterator(library.getLocalPath(), ec)) {
    if (text::equalsAsciiNoCase(entry.path().filename().string(), fileName)) return true;
  }
  return false;
}

std::string newUserDictionary(clsLibrary& library, const clsLanguages& languages, QWidget* parent,
                              DialogHost* host, const HelpHandler& help) {
  DialogHost& h = hostOr(host);
  frmNewDict dialog(languages, parent, host);
  if (help) QObject::connect(&dialog, &frmNewDict::helpRequested, help);
  dialog.setValues(proposedUserDictionary(QDate::currentDate().year()));
  // The check captures library by reference; this is valid because the dialog runs and ends within
  // this call.
  dialog.setNameTaken(
      [&library](const std::string& base) { return userDictNameTaken(library, base); });
  std::string created;
  // Runs when the user confirms; returning false keeps the dialog open so the short name can be
  // changed and stored again.
  dialog.setStore([&](frmNewDict& d) {
    std::string path;  // the local directory
    const int rc = library.CreateUserDict(d.values(), d.fileName(), path);
    if (rc == kUserDictFileExists) {
      // Another program put a file of that name there after the check.
      h.error(&d, QObject::tr("Slovník se jménem souboru %1 již existuje. Název slovníku nesmí "
                              "existovat; změňte prosím krátký název.")
                      .arg(QString::fromStdString(d.fileName()) + QStringLiteral(".mdb")));
      return false;
    }
    if (rc != 0) {
      h.error(&d, QObject::tr("Chyba při vytváření slovníku"));
      return false;
    }
    // created stays empty on every failure path and on cancel, so after run it doubles as the
    // success flag.
    created = d.fileName() + ".mdb";
    return true;
  });
  h.run(dialog);
  if (created.empty()) return {};
  h.note(parent, QObject::tr("Slovník byl vytvořen"));
  library.Rescan(1);
  return created;
}

bool editUserDictionary(clsLibrary& library, const clsLanguages& languages, int index,
                        QWidget* parent, DialogHost* host, const HelpHandler& help) {
  DialogHost& h = hostOr(host);
  DictionaryInfo info;
  // A failed read reports the file name and error code and never opens the dialog.
  if (const int rc = library.GetUserDictAttr(index, info); rc != 0) {
    h.error(parent, QObject::tr("Údaje slovníku %1 nelze přečíst (chyba %2).")
                        .arg(QString::fromStdString(library.GetFileName(index)))
                        .arg(rc));
    return false;
  }
  frmNewDict dialog(languages, parent, host);
  if (help) QObject::connect(&dialog, &frmNewDict::helpRequested, help);
  dialog.setEditMode(true);
  // Edit takes the file name from the catalogue entry and installs no name-taken check.
  dialog.setFileName(library.GetFileName(index));
  dialog.setValues(info);
  bool updated = false;
  dialog.setStore([&](frmNewDict& d) {
    if (const int rc = library.UpdateUserDictAttr(index, d.values()); rc != 0) {
      h.error(&d, QObject::tr("Údaje slovníku se nepodařilo uložit (chyba %1). Zkontrolujte, "
                              "že žádný název ani jazyk není prázdný.")
                      .arg(rc));
      return false;
    }
    updated = true;
    return true;
  });
  h.run(dialog);
  // Cancelling after a failed save leaves updated false, so there is no rescan and false is
  // returned.
  if (updated) library.Rescan(1);
  return updated;
}

}  // namespace oru::ui
