// The icons the windows load from the compiled-in resources: each one is
// present under its name, has the size the windows expect and is the picture
// meant for that name.
#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include "packaging/tests/IconLoader.h"

namespace {

struct IconCase {
    const char* path;
    int size;
    QColor mainColour;  // a colour the drawing is mostly made of
};

void PrintTo(const IconCase& c, std::ostream* os) {
    *os << c.path;
}

bool containsColour(const QImage& image, const QColor& colour) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() == 255 && pixel.rgb() == colour.rgb()) {
                return true;
            }
        }
    }
    return false;
}

class EachIcon : public testing::TestWithParam<IconCase> {};

TEST_P(EachIcon, LoadsAtItsSizeWithItsColours) {
    const IconCase& c = GetParam();
    const QImage image = loadIcon(c.path);
    ASSERT_FALSE(image.isNull()) << c.path << " is not in the resources";
    EXPECT_EQ(image.width(), c.size);
    EXPECT_EQ(image.height(), c.size);
    EXPECT_TRUE(containsColour(image, c.mainColour)) << c.path;
}

// Orange letters for the logo, a white bubble for the about icon, each at
// every size from 16 to 256.
const QColor kOrange(0xff, 0x8a, 0x00);
const QColor kWhite(0xff, 0xff, 0xff);
INSTANTIATE_TEST_SUITE_P(Icons, EachIcon,
                         testing::Values(IconCase{":/icons/logo-16.png", 16, kOrange},
                                         IconCase{":/icons/logo-32.png", 32, kOrange},
                                         IconCase{":/icons/logo-48.png", 48, kOrange},
                                         IconCase{":/icons/logo-64.png", 64, kOrange},
                                         IconCase{":/icons/logo-128.png", 128, kOrange},
                                         IconCase{":/icons/logo-256.png", 256, kOrange},
                                         IconCase{":/icons/about-16.png", 16, kWhite},
                                         IconCase{":/icons/about-32.png", 32, kWhite},
                                         IconCase{":/icons/about-48.png", 48, kWhite},
                                         IconCase{":/icons/about-64.png", 64, kWhite},
                                         IconCase{":/icons/about-128.png", 128, kWhite},
                                         IconCase{":/icons/about-256.png", 256, kWhite}));

TEST(IconResources, AboutIconHoldsTheBlueLetter) {
    for (const char* path :
         {":/icons/about-16.png", ":/icons/about-32.png", ":/icons/about-48.png",
          ":/icons/about-64.png", ":/icons/about-128.png", ":/icons/about-256.png"}) {
        EXPECT_TRUE(containsColour(loadIcon(path), QColor(0x00, 0x33, 0xcc))) << path;
    }
}

TEST(IconResources, UnknownNameLoadsNothing) {
    EXPECT_TRUE(loadIcon(":/icons/no-such-icon.png").isNull());
}

}  // namespace
