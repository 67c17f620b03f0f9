/*
 * Builds the tray pop-up menu once, in the constructor, and keeps it for the object's life, while
 * the tray icon itself is created by add and destroyed by remove, with present_ telling which of
 * the two holds. The menu's items and a double-click on the icon come out as the class's signals.
 * Whether a tray can be shown is asked of the function given to setAvailability, or of Qt when
 * none is given.
 */
#include "mainwindow/tray_icon.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

#include "mainwindow/app_icon.h"
#include "mainwindow/product.h"

namespace oru::ui {

// The menu has no parent, so the destructor deletes it; it outlives every icon that add makes.
TrayIcon::TrayIcon(QObject* parent) : QObject(parent), menu_(new QMenu(QStringLiteral("SysTray"))) {
  menu_->setObjectName(QStringLiteral("menuSysTray"));
  const auto add = [this](const char* name, const QString& text, auto signal) {
    QAction* a = menu_->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, signal);
  };
  add("menuSysTrayShowOru", QStringLiteral("Otevřít"), &TrayIcon::doubleClicked);
  add("menuSysTrayClose", QStringLiteral("Ukončit program"), &TrayIcon::closeChosen);
  menu_->addSeparator()->setObjectName(QStringLiteral("menuSysTrayNothing1"));
  add("menuSysTrayAbout", QStringLiteral("Informace o programu"), &TrayIcon::aboutChosen);
  // Shown with the window, the items have nothing to do.
  setItemsEnabled(false);
}

TrayIcon::~TrayIcon() {
  remove();
  delete menu_;
}

void TrayIcon::setAvailability(std::function<bool()> available) {
  available_ = std::move(available);
}

bool TrayIcon::available() const {
  return available_ ? available_() : QSystemTrayIcon::isSystemTrayAvailable();
}

QAction* TrayIcon::item(const char* name) const {
  return menu_->findChild<QAction*>(QString::fromLatin1(name));
}

void TrayIcon::setItemsEnabled(bool on) {
  for (const char* name : {"menuSysTrayShowOru", "menuSysTrayClose", "menuSysTrayAbout"})
    item(name)->setEnabled(on);
}

bool TrayIcon::add() {
  if (present_) return true;
  if (!available()) return false;
  icon_ = new QSystemTrayIcon(appIcon(), this);
  icon_->setToolTip(productName());
  icon_->setContextMenu(menu_);
  // Only a double-click emits a signal; other activation reasons do nothing here.
  connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
    if (r == QSystemTrayIcon::DoubleClick) emit doubleClicked();
  });
  icon_->show();
  present_ = true;
  return true;
}

void TrayIcon::remove() {
  if (!present_) return;
  present_ = false;
  icon_->hide();
  // The menu is detached before the icon is deleted, as the same menu is attached again by the
  // next add.
  icon_->setContextMenu(nullptr);
  delete icon_;
  icon_ = nullptr;
}

void TrayIcon::popUpMenu() { menu_->popup(QCursor::pos()); }

}  // namespace oru::ui
