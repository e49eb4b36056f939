/*
 * Checks that an icon offers exactly six sizes and that each size's pixmap matches its own
 * resource image pixel for pixel.
 */
#include "tests/support/ui/QtChecks.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace brindlemoor::testing {

void expectIconSet(const QIcon& icon, const char* name) {
    const QList<QSize> sizes = {{16, 16}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
    EXPECT_EQ(icon.availableSizes(), sizes);
    for (const QSize& size : sizes) {
        SCOPED_TRACE(size.width());
        // The resource name comes from the name and the width, so "about" at 32 pixels reads
        // :/icons/about-32.png.
        const QImage drawn(QStringLiteral(":/icons/%1-%2.png").arg(name).arg(size.width()));
        ASSERT_FALSE(drawn.isNull());
        // A device pixel ratio of 1.0 asks for exactly the listed size; converting both images to
        // ARGB32 keeps a difference in storage format from failing equal pixels.
        const QImage offered = icon.pixmap(size, 1.0).toImage();
        EXPECT_TRUE(offered.convertToFormat(QImage::Format_ARGB32) ==
                    drawn.convertToFormat(QImage::Format_ARGB32))
            << "not the image drawn for this size";
    }
}

}  // namespace brindlemoor::testing
