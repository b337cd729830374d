#pragma once
// How the pop-ups' vertical sliders are drawn: a 4-point bar 8 points from the left over the whole
// height, and over it from the bottom a bar of the progress colour 85 points high at full value. No knob.
#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace mm::app {

struct CustomSliderCell {
    QColor sliderProgressColor = QColor::fromRgbF(0.227f, 0.710f, 0.286f);
    QColor sliderBackgroundColor = QColor::fromRgbF(0.2f, 0.227f, 0.282f);
    QColor sliderKnobColor = QColor::fromRgbF(0.2f, 0.6f, 1.0f);
    double sliderHeight = 0;
    double sliderBarRadius = 2;
    double sliderKnobWidth = 2;
    double sliderKnobHeight = 2;
    QRectF leftBarRect;

    // The height of the progress bar: the value × 0.85 for the "sound" slider (0 to 100), × 85 for
    // any other (0 to 1).
    static double progressHeight(const QString& identifier, double value);
    // Draws into `bounds`; a highlighted slider (pointer over it) is drawn a little lighter.
    void draw(QPainter& painter, const QRectF& bounds, const QString& identifier, double value, bool highlighted);
};

}  // namespace mm::app
