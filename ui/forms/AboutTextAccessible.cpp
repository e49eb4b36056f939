/*
 * Answers a screen reader's text queries for a QPlainTextEdit by reading and moving the box's own
 * QTextCursor and document. Every offset is a position in the document's plain text, so
 * characterCount, text and the clamps in the setters all measure against the same string. Only
 * selection index 0 exists, matching the box's single selection; other indexes are ignored or
 * reported as empty.
 */
#include "ui/forms/AboutTextAccessible.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace brindlemoor {

AboutTextAccessible::AboutTextAccessible(QPlainTextEdit* text)
    : QAccessibleWidget(text, QAccessible::EditableText) {}

QPlainTextEdit* AboutTextAccessible::textBox() const {
    // The constructor hands QAccessibleWidget a QPlainTextEdit, so the widget is always one and
    // this static_cast holds.
    return static_cast<QPlainTextEdit*>(widget());
}

QString AboutTextAccessible::plainText() const {
    return textBox()->document()->toPlainText();
}

QAccessible::State AboutTextAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    s.multiLine = true;
    s.selectableText = true;
    // A read-only box is reported as not editable, and the other way round, so the two flags never
    // disagree.
    s.readOnly = textBox()->isReadOnly();
    s.editable = !s.readOnly;
    return s;
}

void* AboutTextAccessible::interface_cast(QAccessible::InterfaceType type) {
    // Qt reaches the text methods below only through interface_cast; without this answer they
    // would never be called.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

void AboutTextAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    const QTextCursor cursor = textBox()->textCursor();
    // Any index other than 0, or index 0 with nothing selected, leaves both offsets at 0.
    if (selectionIndex != 0 || !cursor.hasSelection()) return;
    *startOffset = cursor.selectionStart();
    *endOffset = cursor.selectionEnd();
}

int AboutTextAccessible::selectionCount() const {
    return textBox()->textCursor().hasSelection() ? 1 : 0;
}

void AboutTextAccessible::addSelection(int startOffset, int endOffset) {
    // The box holds only one selection, so adding one replaces whatever was selected.
    setSelection(0, startOffset, endOffset);
}

void AboutTextAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex != 0) return;
    QTextCursor cursor = textBox()->textCursor();
    cursor.clearSelection();
    textBox()->setTextCursor(cursor);
}

void AboutTextAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0) return;
    // Both ends are clamped into 0 to characterCount(): with 120 characters, 100 to 500 selects
    // 100 to 120. The first setPosition sets the anchor and the second keeps it, so a start after
    // the end gives a backward selection.
    const int last = characterCount();
    QTextCursor cursor = textBox()->textCursor();
    cursor.setPosition(std::clamp(startOffset, 0, last));
    cursor.setPosition(std::clamp(endOffset, 0, last), QTextCursor::KeepAnchor);
    textBox()->setTextCursor(cursor);
}

int AboutTextAccessible::cursorPosition() const {
    return textBox()->textCursor().position();
}

void AboutTextAccessible::setCursorPosition(int position) {
    QTextCursor cursor = textBox()->textCursor();
    cursor.setPosition(std::clamp(position, 0, characterCount()));
    textBox()->setTextCursor(cursor);
}

QString AboutTextAccessible::text(int startOffset, int endOffset) const {
    const QString all = plainText();
    const auto from = std::clamp<qsizetype>(startOffset, 0, all.size());
    // A negative end means up to the end of the text; otherwise the end is clamped to at least the
    // start, so 10 to 4 gives an empty string.
    const auto to = endOffset < 0 ? all.size() : std::clamp<qsizetype>(endOffset, from, all.size());
    return all.mid(from, to - from);
}

int AboutTextAccessible::characterCount() const {
    return static_cast<int>(plainText().size());
}

QRect AboutTextAccessible::characterRect(int offset) const {
    // Negative offsets and the end position itself get an empty rectangle.
    if (offset < 0 || offset >= characterCount()) return {};
    QTextCursor cursor = textBox()->textCursor();
    cursor.setPosition(offset);
    QRect r = textBox()->cursorRect(cursor);
    cursor.setPosition(offset + 1);
    const QRect next = textBox()->cursorRect(cursor);
    // The width is the gap to the next caret position when both lie on one line; at a line's end
    // or a wrap the next caret is elsewhere and the caret's own rectangle is kept.
    if (next.top() == r.top() && next.left() > r.left()) r.setRight(next.left() - 1);
    // cursorRect is in viewport coordinates; the corner is mapped to screen coordinates for the
    // reader.
    return {textBox()->viewport()->mapToGlobal(r.topLeft()), r.size()};
}

int AboutTextAccessible::offsetAtPoint(const QPoint& point) const {
    const QPoint local = textBox()->viewport()->mapFromGlobal(point);
    // A point outside the visible viewport gives -1 rather than the nearest character.
    if (!textBox()->viewport()->rect().contains(local)) return -1;
    return textBox()->cursorForPosition(local).position();
}

void AboutTextAccessible::scrollToSubstring(int, int) {
    // The box shows its whole text; there is nothing to scroll.
}

QString AboutTextAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    // One run of plain text: no attributes anywhere.
    *startOffset = 0;
    *endOffset = characterCount();
    // An offset equal to the count is still in range here, unlike in characterRect; beyond it both
    // ends become -1.
    if (offset < 0 || offset > *endOffset) *startOffset = *endOffset = -1;
    return {};
}

}  // namespace brindlemoor
