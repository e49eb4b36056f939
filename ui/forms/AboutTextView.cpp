/*
 * Paints a QPlainTextEdit's visible blocks itself, each through its QTextLayout, so the selection
 * is drawn and the caret is not. getPaintContext supplies the selections and palette, and each
 * selection is cut into block-relative ranges before a block is drawn.
 */
#include "ui/forms/AboutTextView.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>

namespace brindlemoor {

AboutTextView::AboutTextView(QWidget* parent) : QPlainTextEdit(parent) {
    setCursorWidth(0);
}

void AboutTextView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    QPointF offset = contentOffset();
    QRect area = event->rect();
    // Keep the right margin clear of a selection that runs to a line's end.
    const qreal widest = document()->documentLayout()->documentSize().width();
    // The clip ends at the right edge of the wider of viewport and document, minus the margin:
    // with offset 0, viewport 300, document 280 and margin 4, drawing stops at x 296.
    const int maxX = static_cast<int>(offset.x() + std::max<qreal>(viewport()->width(), widest) -
                                      document()->documentMargin());
    area.setRight(std::min(area.right(), maxX));
    painter.setClipRect(area);

    // The context holds the selection and the palette; its cursor position
    // is what would draw the caret, and it is never used.
    const QAbstractTextDocumentLayout::PaintContext context = getPaintContext();
    painter.setPen(context.palette.text().color());
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF bounds = blockBoundingRect(block).translated(offset);
        if (block.isVisible() && bounds.bottom() >= area.top() && bounds.top() <= area.bottom()) {
            QList<QTextLayout::FormatRange> selections;
            const int start = block.position();
            for (const auto& range : context.selections) {
                const int from = range.cursor.selectionStart() - start;
                const int to = range.cursor.selectionEnd() - start;
                // Selection offsets are document positions; subtracting the block's start makes
                // them block-relative, and only ranges that overlap this block are kept. A block
                // at 40 of length 20 with a selection from 50 to 70 gets start 10, length 20.
                if (from < block.length() && to > 0 && to > from) {
                    QTextLayout::FormatRange format;
                    format.start = from;
                    format.length = to - from;
                    format.format = range.format;
                    selections.append(format);
                }
            }
            block.layout()->draw(&painter, offset, selections, area);
        }
        if (block.isVisible()) offset.ry() += bounds.height();
        // The next block starts below the viewport, so no later block can be seen.
        if (offset.y() > viewport()->height()) break;
    }
}

}  // namespace brindlemoor
