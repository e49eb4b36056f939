#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <ostream>

class QIcon;

// Readable geometry in failure messages.
inline void PrintTo(const QSize& size, std::ostream* os) {
    *os << size.width() << "x" << size.height();
}
inline void PrintTo(const QPoint& point, std::ostream* os) {
    *os << "(" << point.x() << ", " << point.y() << ")";
}
inline void PrintTo(const QRect& rect, std::ostream* os) {
    *os << rect.width() << "x" << rect.height() << " at (" << rect.x() << ", " << rect.y() << ")";
}

namespace brindlemoor::testing {

// Checks that a window icon offers every size from 16 to 256 pixels, each the
// image drawn for that size (:/icons/NAME-SIZE.png), not a scaled one.
void expectIconSet(const QIcon& icon, const char* name);

}  // namespace brindlemoor::testing
