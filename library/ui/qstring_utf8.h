// Conversions between the core's UTF-8 std::string and QString.
#pragma once

#include <QString>
#include <string>

namespace oru::ui {

inline QString toQ(const std::string& s) {
  return QString::fromUtf8(s.data(), qsizetype(s.size()));
}
inline std::string fromQ(const QString& s) { return s.toStdString(); }

}  // namespace oru::ui
