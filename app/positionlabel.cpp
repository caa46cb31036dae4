/*
 * Measures and paints a single line of rich text from one cached document, which the size hints,
 * the comparison of hints and the painting share. Each entry point except drawContents first asks
 * ownLayout whether the label qualifies and otherwise leaves the work to QLabel. The document is
 * filled again only when the text, font, alignment or wrap mode differs from what it holds, so a
 * repaint with nothing changed reuses the layout. The hints polish the label before measuring,
 * because a style may still change its font.
 */
#include "positionlabel.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QtMath>

PositionLabel::PositionLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    // The settings that a label's text control gives its document, once.
    _document.setUndoRedoEnabled(false);
    _document.documentLayout()->setProperty(
        "cursorWidth", QApplication::style()->pixelMetric(QStyle::PM_TextCursorWidth));
    // The default margin of 4 pixels would make both dimensions of the hint 8 pixels larger.
    _document.setDocumentMargin(0);
    _document.setTextWidth(-1);
}

// A single line of rich text without interaction: the cases where a stock label draws its
// document as it was laid out for its size hints.
bool PositionLabel::ownLayout(const QString &text) const
{
    // Plain text, wrapping, a buddy or any interaction flag other than LinksAccessibleByMouse,
    // such as selectable text, sends the label back to QLabel's own code. Auto-detected text
    // counts as rich only if it looks like markup.
    const Qt::TextFormat format = textFormat();
    return (format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text))) &&
           !wordWrap() && !buddy() &&
           !(textInteractionFlags() & ~Qt::TextInteractionFlags(Qt::LinksAccessibleByMouse));
}

// The reference is to the shared member: a later call with another text replaces the contents
// under it.
const QTextDocument &PositionLabel::document(const QString &text) const
{
    QTextOption option = _document.defaultTextOption();
    const bool sameOption =
        option.alignment() == alignment() && option.wrapMode() == QTextOption::ManualWrap;
    if (_documentText != text || _document.defaultFont() != font() || !sameOption) {
        if (!sameOption) {
            option.setAlignment(alignment());
            option.setWrapMode(QTextOption::ManualWrap);
            _document.setDefaultTextOption(option);
        }
        // Each change of the document lays it out again.
        if (_document.defaultFont() != font())
            _document.setDefaultFont(font());
        _document.setHtml(text);
        // Kept beside the document, since its toHtml() would return generated markup and not the
        // string given.
        _documentText = text;
    }
    return _document;
}

// As a stock label measures a rich text that it does not wrap.
QSize PositionLabel::hintFor(const QString &text) const
{
    const QSizeF size = document(text).size();
    const Qt::Alignment align =
        QStyle::visualAlignment(_document.defaultTextOption().textDirection(), alignment());
    int horizontal = 2 * margin();
    int vertical = horizontal;
    int indentation = indent();
    // A negative indent means automatic and counts only with a frame. With an x 7 pixels wide and
    // margin 0 the hint grows by 7, while drawContents shifts the text by 7 / 2 = 3.
    if (indentation < 0 && frameWidth())
        indentation = fontMetrics().horizontalAdvance(QLatin1Char('x')) - margin() * 2;
    if (indentation > 0) {
        if (align & (Qt::AlignLeft | Qt::AlignRight))
            horizontal += indentation;
        if (align & (Qt::AlignTop | Qt::AlignBottom))
            vertical += indentation;
    }
    const QMargins margins = contentsMargins();
    // Fractions round up, so a text 80.2 pixels wide gets 81 and is not cut.
    return QSize(qCeil(size.width()) + horizontal + margins.left() + margins.right(),
                 qCeil(size.height()) + vertical + margins.top() + margins.bottom())
        .expandedTo(minimumSize());
}

QSize PositionLabel::sizeHint() const
{
    const QString shown = text();
    if (!ownLayout(shown))
        return QLabel::sizeHint();
    ensurePolished();
    return hintFor(shown);
}

QSize PositionLabel::minimumSizeHint() const
{
    // Without wrapping, a stock label's smallest size is its size hint.
    return ownLayout(text()) ? sizeHint() : QLabel::minimumSizeHint();
}

bool PositionLabel::keepsSizeHints(const QString &text) const
{
    const QString shown = this->text();
    if (!ownLayout(shown) || !ownLayout(text))
        return false;
    ensurePolished();
    // The order matters for the cache: the document ends up holding the candidate text, so
    // switching the label to it needs no further layout, while keeping the old text costs one at
    // the next paint.
    const QSize hint = hintFor(shown);
    return hintFor(text) == hint;
}

void PositionLabel::paintEvent(QPaintEvent *event)
{
    const QString shown = text();
    if (!ownLayout(shown)) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawContents(painter);
}

// Does not check ownLayout itself, so callers must. The painter is left translated and clipped; a
// caller that goes on drawing with it has to save and restore it.
void PositionLabel::drawContents(QPainter &painter)
{
    const QTextDocument &laidOut = document(text());
    drawFrame(&painter);
    // The rectangle and the colours in which a stock label draws its document.
    QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const Qt::Alignment align =
        QStyle::visualAlignment(laidOut.defaultTextOption().textDirection(), alignment());
    int indentation = indent();
    if (indentation < 0 && frameWidth())
        indentation = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin();
    if (indentation > 0) {
        if (align & Qt::AlignLeft)
            area.setLeft(area.left() + indentation);
        if (align & Qt::AlignRight)
            area.setRight(area.right() - indentation);
        if (align & Qt::AlignTop)
            area.setTop(area.top() + indentation);
        if (align & Qt::AlignBottom)
            area.setBottom(area.bottom() - indentation);
    }
    const qreal height = laidOut.documentLayout()->documentSize().height();
    // Centring a document 14 high in an area of 20 gives 3. One taller than the area stays at 0,
    // so its top remains visible and the bottom is clipped.
    qreal top = 0;
    if (align & Qt::AlignVCenter)
        top = qMax((area.height() - height) / 2, qreal(0));
    else if (align & Qt::AlignBottom)
        top = qMax(area.height() - height, qreal(0));
    const QRectF layout =
        QRectF(area.x(), top + area.y(), area.width(), area.height()).toAlignedRect();
    QStyleOption option;
    option.initFrom(this);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = option.palette;
    // The document layout draws with the Text role, but a label may use another foreground role,
    // whose colour is therefore copied over while the label is enabled.
    if (foregroundRole() != QPalette::Text && isEnabled())
        context.palette.setColor(QPalette::Text, context.palette.color(foregroundRole()));
    painter.translate(layout.topLeft());
    painter.setClipRect(layout.translated(-layout.x(), -layout.y()));
    laidOut.documentLayout()->draw(&painter, context);
}
