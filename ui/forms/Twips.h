#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace brindlemoor {

// Both windows are laid out in twips, 1440 per inch: 15 to a logical pixel at
// 96 dpi. Qt's high-DPI scaling maps logical pixels to the screen.
inline constexpr int kTwipsPerPixel = 15;

constexpr int pixels(int twips) {
    return twips / kTwipsPerPixel;
}

inline QRect twipsRect(int left, int top, int width, int height) {
    return {pixels(left), pixels(top), pixels(width), pixels(height)};
}

inline QSize twipsSize(int width, int height) {
    return {pixels(width), pixels(height)};
}

inline QPoint twipsPoint(int left, int top) {
    return {pixels(left), pixels(top)};
}

}  // namespace brindlemoor
