/*
 * Builds the screens' fonts from the application font, replacing family, size and weight, and
 * writes colours as style sheet text.
 */
#include "app/toolkit/Style.h"

#include <QApplication>

#include "core/common/CommUti.h"

namespace mm::app::style {

namespace {

QFont fontNamed(const std::optional<std::string>& name, int pointSize, QFont::Weight weight) {
    QFont font = QApplication::font();
    // With no name, or an empty one, the application's own family stays, still with the requested
    // size and weight.
    if (name && !name->empty()) font.setFamily(QString::fromStdString(*name));
    font.setPointSize(pointSize);
    font.setWeight(weight);
    return font;
}

}  // namespace

QFont lightFont(int pointSize) {
    return fontNamed(CommUti::getLightFontName(), pointSize, QFont::Light);
}
QFont regularFont(int pointSize) {
    return fontNamed(CommUti::getRegularFontName(), pointSize, QFont::Normal);
}
QFont boldFont(int pointSize) {
    return fontNamed(CommUti::getBoldFontName(), pointSize, QFont::Bold);
}

QString colorSheet(const QColor& color) {
    // name() gives the #rrggbb form, so textGrey() becomes "color: #666666;".
    return QStringLiteral("color: %1;").arg(color.name());
}

}  // namespace mm::app::style
