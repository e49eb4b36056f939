#include "ui/platform/Icons.h"

#include <QString>

namespace brindlemoor {
namespace {

// The sizes rendered from each icon's drawing, as in the hicolor theme.
constexpr int kSizes[] = {16, 32, 48, 64, 128, 256};

QIcon iconSet(const char* name) {
    QIcon icon;
    for (int size : kSizes) {
        icon.addFile(QStringLiteral(":/icons/%1-%2.png").arg(QLatin1String(name)).arg(size),
                     QSize(size, size));
    }
    return icon;
}

}  // namespace

QIcon logoIcon() {
    return iconSet("logo");
}

QIcon aboutIcon() {
    return iconSet("about");
}

}  // namespace brindlemoor
