#include "ui/platform/Icons.h"

#include <QImage>
#include <QPixmap>
#include <QResource>
#include <QString>
#include <cstring>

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

// The logo's image of one size from its pixels as they are (red, green, blue,
// alpha), stored uncompressed beside the PNG: the editor window's icon is
// needed before the window first shows, and on X11 Qt hands the desktop every
// size at once, which decoding six PNGs made a tenth of the start-up's work.
QPixmap logoImage(int size) {
    const QResource pixels(QStringLiteral(":/icons/logo-%1.rgba").arg(size));
    // Rows of four-byte pixels need no padding: the image's bytes are the file's.
    QImage image(size, size, QImage::Format_RGBA8888);
    if (pixels.compressionAlgorithm() != QResource::NoCompression ||
        pixels.size() != image.sizeInBytes()) {
        return {};
    }
    std::memcpy(image.bits(), pixels.data(), static_cast<std::size_t>(pixels.size()));
    return QPixmap::fromImage(std::move(image));
}

}  // namespace

QIcon logoIcon() {
    QIcon icon;
    for (int size : kSizes) icon.addPixmap(logoImage(size));
    return icon;
}

QIcon aboutIcon() {
    return iconSet("about");
}

}  // namespace brindlemoor
