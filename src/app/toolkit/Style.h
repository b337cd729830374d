#pragma once
// The colours and the three font weights every screen uses. The font names are the ones the shell
// writes into the product information file at launch; a screen asks for a weight and a point size.
//
//   label->setFont(mm::app::style::lightFont(14));
//   label->setStyleSheet(mm::app::style::colorSheet(mm::app::style::textGrey()));
#include <QColor>
#include <QFont>
#include <QString>

namespace mm::app::style {

inline QColor textGrey() {
    return QColor(102, 102, 102);
}
inline QColor selectedGreen() {
    return QColor(78, 187, 71);
}

QFont lightFont(int pointSize);
QFont regularFont(int pointSize);
QFont boldFont(int pointSize);

// "color: #rrggbb;" for a label's style sheet.
QString colorSheet(const QColor& color);

}  // namespace mm::app::style
