#pragma once
// The one conversion between the engines' byte strings and Qt's texts. Paths are bytes: a name that is
// not valid UTF-8 is shown with replacement characters, and a path the user picked in a dialog goes back
// to the exact bytes the file system knows it by.
#include <QFile>
#include <QString>
#include <string>

namespace mm::app {

// A UTF-8 text of the engines (labels, names) for display.
inline QString toQString(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
// A path for display: its bytes decoded as UTF-8, undecodable bytes shown as replacement characters.
inline QString pathText(const std::string& path) {
    return toQString(path);
}
// A path Qt handed over (a dialog's choice, a drop) as the file system's bytes.
inline std::string pathBytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}
// A text typed by the user, for the engines.
inline std::string toUtf8(const QString& text) {
    return text.toUtf8().toStdString();
}

}  // namespace mm::app
