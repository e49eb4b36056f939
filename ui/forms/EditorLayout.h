#pragma once

#include <array>

#include "fields/FieldTable.h"

class QLineEdit;
class QTabWidget;
class QWidget;

namespace brindlemoor {

// The editor window's client area at its fixed places. Every widget is a
// child of client; the pointers are for the window to keep and wire.
struct EditorLayout {
    QWidget* client = nullptr;                  // the central widget, of fixed size
    QTabWidget* tbsOptions = nullptr;           // the tabs "P.1" to "P.4"
    QWidget* picOptions = nullptr;              // in front of the strip's pages, disabled
    std::array<QLineEdit*, kBoxCount> boxes{};  // indexed by Box
};

// Builds the client area under parent: the tab strip with its four tabs,
// then the panel with its line, labels and fifteen empty boxes in tab order,
// each label the buddy of the box it names. Connects nothing.
EditorLayout buildEditorLayout(QWidget* parent);

}  // namespace brindlemoor
