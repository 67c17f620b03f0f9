// Which help page belongs to which window. Every window and dialog asks for
// its help with an id of its own (a dialog's name such as "frmDicts", a tab's
// topic number such as "410" of the options dialog, "zoruvur"); this table
// is the one place that turns those ids into pages of the help.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace oru::ui {

struct HelpTopic {
  const char* id;      // what the window sends with its help request
  const char* window;  // the window or dialog (for the reader of the table)
  const char* page;    // page of the help, with an anchor where the topic is part of a page
};

// Every known help id, in no particular order.
const std::vector<HelpTopic>& helpTopics();

// The page (file name under the help's resource folder, with "#anchor" where
// the topic has one) for a help id; the contents page "index.html" for an
// empty or unknown id.
QString helpPageFor(const QString& id);

// Every page of the help, contents first, in the order the contents list
// them; searching the help goes through them in this order.
QStringList helpPages();

// The resource folder of the help pages (":/help").
QString helpFolder();

}  // namespace oru::ui
