#include "mainwindow/product.h"

namespace oru::ui {

QString productName() {
  return QStringLiteral("Oru %1.%2").arg(ORU_VERSION_MAJOR).arg(ORU_VERSION_MINOR);
}

QString productWithBuild() {
  return QStringLiteral("%1 (build %2)").arg(productName()).arg(ORU_VERSION_BUILD);
}

QString versionSetting() {
  // Built in pieces: "%20" would read as the twentieth placeholder.
  return QString::number(ORU_VERSION_MAJOR) + QLatin1Char('.') +
         QString::number(ORU_VERSION_MINOR) + QStringLiteral("0 ") +
         QString::number(ORU_VERSION_BUILD);
}

}  // namespace oru::ui
