/*
 * Maps the help ids that windows send to pages of the built-in help, and lists the pages in
 * contents order. The help window uses helpPageFor to open a topic, helpPages to search across
 * pages, and helpFolder as the resource root for both. Ids missing from the table fall back to the
 * contents page.
 */
#include "mainwindow/help_topics.h"

namespace oru::ui {

const std::vector<HelpTopic>& helpTopics() {
  // A function-local static, so the table is built once on the first call and every later call
  // returns that same vector.
  static const std::vector<HelpTopic> topics = {
      {"frmMain", "hlavní okno", "hlavni-okno.html"},
      {"firstStart", "hlavní okno bez slovníků", "zaciname.html"},
      {"410", "Nastavení, záložka Obecné", "nastaveni.html#obecne"},
      {"420", "Nastavení, záložka Prohledávání", "nastaveni.html#prohledavani"},
      {"430", "Nastavení, záložka Adresáře", "nastaveni.html#adresare"},
      {"440", "Skupiny slovníků", "skupiny.html"},
      {"450", "Fulltextové hledání", "fulltext.html"},
      {"frmDicts", "Správa slovníků", "sprava-slovniku.html"},
      {"frmInstall", "Instalace slovníků", "instalace.html"},
      {"frmDictInfo", "Informace o slovníku", "informace.html"},
      {"frmNewDict", "Nový slovník", "novy-slovnik.html"},
      {"frmEnglish", "Anglický název slovníku", "novy-slovnik.html#anglicky-nazev"},
      {"frmRTFedit", "Editor", "editor.html"},
      {"frmSelUserDict", "Výběr slovníku", "vyber-slovniku.html"},
      {"zoruvur", "Zoruvur", "zoruvur.html"},
      {"zoruvur-tisk", "Zoruvur – tisk", "zoruvur-tisk.html"},
  };
  return topics;
}

QString helpPageFor(const QString& id) {
  // A linear search with case-sensitive comparison in which the first matching id wins. An empty
  // id matches no entry and falls through to the contents page.
  for (const HelpTopic& t : helpTopics())
    if (id == QLatin1String(t.id)) return QString::fromUtf8(t.page);
  // For example, helpPageFor("999") returns "index.html", and helpPageFor("410") returns
  // "nastaveni.html#obecne".
  return QStringLiteral("index.html");
}

// A new list is built on each call, and its pages carry no anchors. The order sets the search
// order, and the contents page must stay at index 0 because a search from an unknown page starts
// just after it.
QStringList helpPages() {
  return {QStringLiteral("index.html"),
          QStringLiteral("zaciname.html"),
          QStringLiteral("hlavni-okno.html"),
          QStringLiteral("fulltext.html"),
          QStringLiteral("dotazy.html"),
          QStringLiteral("preklad-v-textu.html"),
          QStringLiteral("uzivatelske-slovniky.html"),
          QStringLiteral("novy-slovnik.html"),
          QStringLiteral("editor.html"),
          QStringLiteral("vyber-slovniku.html"),
          QStringLiteral("zoruvur.html"),
          QStringLiteral("zoruvur-tisk.html"),
          QStringLiteral("sprava-slovniku.html"),
          QStringLiteral("instalace.html"),
          QStringLiteral("informace.html"),
          QStringLiteral("skupiny.html"),
          QStringLiteral("nastaveni.html")};
}

// Serves both as the browser's search path and, joined with "/" and a page name, as a QFile path.
QString helpFolder() { return QStringLiteral(":/help"); }

}  // namespace oru::ui
