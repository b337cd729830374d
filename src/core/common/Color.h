#pragma once
// A device RGB colour with channels in 0 to 1.
namespace mm {

struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
    bool operator==(const Color&) const = default;
};

// Red, green and blue in 0 to 255, alpha in 0 to 1.
inline Color getColor(double red, double green, double blue, double alpha) {
    return Color{red / 255.0, green / 255.0, blue / 255.0, alpha};
}

}  // namespace mm
