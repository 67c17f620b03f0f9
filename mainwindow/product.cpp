#include "mainwindow/product.h"

#include "oru6_version.h"

namespace oru::ui {

QString productName() {
  return QStringLiteral("Oru %1.%2").arg(ORU_VERSION_MAJOR).arg(ORU_VERSION_MINOR);
}

QString productWithBuild() {
  return QStringLiteral("%1 (build %2)").arg(productName()).arg(ORU_BUILD_NUMBER);
}

QString versionSetting() {
  // Built in pieces: "%20" would read as the twentieth placeholder.
  return QString::number(ORU_VERSION_MAJOR) + QLatin1Char('.') +
         QString::number(ORU_VERSION_MINOR) + QStringLiteral("0 ") +
         QString::number(ORU_BUILD_NUMBER);
}

}  // namespace oru::ui
