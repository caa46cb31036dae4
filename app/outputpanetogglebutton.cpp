/*
 * Paints a checkable text button by hand; the size hint and the painting measure the same title in
 * the same font, so a button at its hinted width shows its title unshortened.
 */
#include "outputpanetogglebutton.h"

#include <config/configmanager.h>

#include <QApplication>
#include <QPainter>

OutputPaneToggleButton::OutputPaneToggleButton(const QString &text, QWidget *parent)
    : QToolButton(parent)
    , _text(text)
{
    setFocusPolicy(Qt::NoFocus);
    setCheckable(true);
    setFont(QApplication::font());
    setMinimumHeight(25);
}

QSize OutputPaneToggleButton::sizeHint() const
{
    ensurePolished();
    QSize size = fontMetrics().size(Qt::TextSingleLine, _text);
    // The title is painted from x 10 and may take width() - 10 pixels, so a title 60 pixels wide
    // hints 81 and has 71 to fit in.
    size.rwidth() += 21;
    return size.expandedTo(QApplication::globalStrut());
}

void OutputPaneToggleButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFontMetrics metrics(font());
    // Centres the line vertically: a height of 25 with metrics of height 16 and ascent 12 gives 5
    // + 12 = 17.
    const int baseline = (height() - metrics.height() + 1) / 2 + metrics.ascent();
    if (isChecked()) {
        painter.save();
        const QColor background =
            ConfigManager::Instance.getTextCharFormat(QStringLiteral("selected-line"))
                .background()
                .color();
        painter.setBrush(background);
        // A factor below 100 makes darker() lighten the colour.
        painter.setPen(background.darker(50));
        // A rectangle of (width - 1) x (height - 1) pixels: the last row and column stay free.
        painter.drawRect(0, 0, width() - 2, height() - 2);
        painter.restore();
    }
    painter.setFont(font());
    painter.setPen(
        ConfigManager::Instance.getTextCharFormat(QStringLiteral("normal")).foreground().color());
    painter.drawText(10, baseline, metrics.elidedText(_text, Qt::ElideRight, width() - 10));
}
