// The program's icon in the desktop's notification area (tray) and its
// pop-up menu menuSysTray: "Otevřít", "Ukončit program", a separator,
// "Informace o programu".
#pragma once

#include <QObject>
#include <functional>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace oru::ui {

class TrayIcon : public QObject {
  Q_OBJECT
 public:
  explicit TrayIcon(QObject* parent = nullptr);
  ~TrayIcon() override;

  // Whether the desktop offers a notification area
  // (QSystemTrayIcon::isSystemTrayAvailable unless replaced, for tests).
  void setAvailability(std::function<bool()> available);
  bool available() const;

  // addTrayIcon: shows the icon, with the product name as its tip. Nothing
  // when it is there already; nothing, and false, when the desktop has no
  // notification area.
  bool add();
  // removeTrayIcon: nothing when there is no icon.
  void remove();
  // True exactly while the icon is there.
  bool present() const { return present_; }

  // The pop-up menu and its items by name (menuSysTrayShowOru,
  // menuSysTrayClose, menuSysTrayAbout).
  QMenu* menu() const { return menu_; }
  QAction* item(const char* name) const;
  // Enables or disables the three items.
  void setItemsEnabled(bool on);
  // Opens the menu at the mouse position.
  void popUpMenu();

 signals:
  void doubleClicked();  // also "Otevřít"
  void closeChosen();
  void aboutChosen();

 private:
  QMenu* menu_;
  QSystemTrayIcon* icon_ = nullptr;
  std::function<bool()> available_;
  bool present_ = false;
};

}  // namespace oru::ui
