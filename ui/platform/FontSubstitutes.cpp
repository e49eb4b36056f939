#include "ui/platform/FontSubstitutes.h"

#include <algorithm>

#include <QFontDatabase>
#include <QFontMetrics>

namespace brindlemoor {
namespace {

struct StandIns {
    const char* family;
    QStringList standIns;
};

const StandIns& standInsFor(const QString& family) {
    // DejaVu Sans Condensed is a last resort: still much wider than the original.
    static const StandIns kTable[] = {
        {"Arial", {QStringLiteral("Liberation Sans")}},
        {"Haettenschweiler",
         {QStringLiteral("Liberation Sans Narrow"), QStringLiteral("DejaVu Sans Condensed")}},
    };
    static const StandIns kNone{"", {}};
    for (const StandIns& entry : kTable) {
        if (family.compare(QLatin1String(entry.family), Qt::CaseInsensitive) == 0) return entry;
    }
    return kNone;
}

QFont makeFont(const char* family, qreal points, QFont::Weight weight) {
    QFont font(availableFamily(QString::fromLatin1(family)));
    font.setPointSizeF(points);
    font.setWeight(weight);
    return font;
}

bool isInstalled(const QString& family) {
    // Asking by name for a missing family costs a search through every font
    // for the best fallback. Its styles are found by the name alone, without
    // listing every family or running fontconfig's substitution rules for
    // it, as hasFamily does; a missing family has none.
    return !QFontDatabase::styles(family).isEmpty();
}

}  // namespace

QString availableFamily(const QString& family) {
    if (isInstalled(family)) return family;
    for (const QString& standIn : standInsFor(family).standIns) {
        if (isInstalled(standIn)) return standIn;
    }
    return family;
}

QFont windowFont() {
    return makeFont("Arial", 8.25, QFont::Normal);
}

QFont aboutTitleFont() {
    return makeFont("Haettenschweiler", 26.25, QFont::ExtraBold);
}

QFont aboutTextFont() {
    return makeFont("Haettenschweiler", 9.75, QFont::ExtraBold);
}

QFont fitToWidth(QFont font, const QStringList& lines, int width) {
    constexpr qreal kStep = 0.25;
    constexpr qreal kSmallest = 6.0;
    auto widest = [&lines](const QFont& f) {
        const QFontMetrics metrics(f);
        int result = 0;
        for (const QString& line : lines)
            result = std::max(result, metrics.horizontalAdvance(line));
        return result;
    };
    while (widest(font) > width && font.pointSizeF() - kStep >= kSmallest) {
        font.setPointSizeF(font.pointSizeF() - kStep);
    }
    return font;
}

}  // namespace brindlemoor
