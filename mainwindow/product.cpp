#include "mainwindow/product.h"

namespace oru::ui {

QString productName() {
  return QStringLiteral("Oru %1.%2").arg(ORU_VERSION_MAJOR).arg(ORU_VERSION_MINOR);
}

QString productWithBuild() {
  return QStringLiteral("%1 (build %2)").arg(productName()).arg(ORU_VERSION_BUILD);
}

QString versionSetting() {
  return QStringLiteral("%1.%20 %3")
      .arg(ORU_VERSION_MAJOR)
      .arg(ORU_VERSION_MINOR)
      .arg(ORU_VERSION_BUILD);
}

}  // namespace oru::ui
