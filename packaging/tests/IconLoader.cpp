/*
 * Loads the image at a Latin-1 path; an unknown one yields a null QImage.
 */
#include "packaging/tests/IconLoader.h"

#include <QString>

QImage loadIcon(const char* path) {
    return QImage(QString::fromLatin1(path));
}
