#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace brindlemoor {

// Arial and Haettenschweiler are Windows faces. Where one is not installed, a
// face from Debian's font packages stands in: Liberation Sans (same metrics as
// Arial) and the condensed Liberation Sans Narrow Bold. Returns the family to
// ask Qt for: the family itself if installed, else its first installed
// stand-in, else the family (and Qt's own fallback).
QString availableFamily(const QString& family);

// The editor window's font: Arial 8.25 pt, normal weight.
QFont windowFont();
// The about window's title and text: Haettenschweiler 26.25 pt and 9.75 pt,
// extra bold.
QFont aboutTitleFont();
QFont aboutTextFont();

// Steps the size down until each line is at most width pixels wide, for a
// stand-in face that runs wider than the one the layout was made for.
QFont fitToWidth(QFont font, const QStringList& lines, int width);

}  // namespace brindlemoor
