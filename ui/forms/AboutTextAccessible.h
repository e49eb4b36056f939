#pragma once

#include <QAccessibleWidget>

class QPlainTextEdit;

namespace brindlemoor {

// What a screen reader is told about the about window's read-only text: its
// name, the whole text, the caret and the selection. Qt's own interface for a
// text box also lists its viewport and two hidden scroll bars, which this box
// never shows; this one has no children.
class AboutTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit AboutTextAccessible(QPlainTextEdit* text);

    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    using QAccessibleWidget::text;

  private:
    QPlainTextEdit* textBox() const;
    QString plainText() const;
};

}  // namespace brindlemoor
