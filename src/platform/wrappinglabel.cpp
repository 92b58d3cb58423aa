#include "platform/wrappinglabel.h"

#include <QPainter>
#include <QStyleOption>
#include <QTextLayout>
#include <cmath>

namespace platform {

namespace {

// The least width a wrapping label asks for: a line of eight characters.
constexpr int kLeastCharacters = 8;

// Lays the text out in lines of `width` pixels (a line per line of the text when width < 0),
// broken between words where it can and inside a word too long for a line; returns the lines'
// height and their widest natural width.
QSizeF layOut(QTextLayout &layout, qreal width, Qt::Alignment alignment)
{
    QTextOption option(alignment & Qt::AlignHorizontal_Mask);
    option.setWrapMode(width < 0 ? QTextOption::ManualWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0, widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width < 0 ? 1e6 : std::max<qreal>(width, 1));
        line.setPosition(QPointF(0, height));
        height += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return {widest, height};
}

// The text as the label shows it: each line break (CR LF, LF or CR alone) as one break.
QString shownLines(const QString &text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    lines.replace(QLatin1Char('\r'), QChar::LineSeparator);
    lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return lines;
}

} // namespace

WrappingLabel::WrappingLabel(QWidget *parent) : WrappingLabel(QString(), parent) {}

WrappingLabel::WrappingLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true); // the size policy's height for width
}

QSize WrappingLabel::chrome() const
{
    const QMargins m = contentsMargins();
    int width = m.left() + m.right() + 2 * margin();
    const int height = m.top() + m.bottom() + 2 * margin();
    if (indent() > 0)
        width += indent();
    return {width, height};
}

QSizeF WrappingLabel::textSize(qreal width) const
{
    QTextLayout layout(shownLines(text()), font(), this);
    const QSizeF size = layOut(layout, width, alignment());
    // An empty text, or one of line breaks alone, still takes a line.
    return {size.width(), std::max<qreal>(size.height(), fontMetrics().height())};
}

QSize WrappingLabel::sizeHint() const
{
    const QSizeF text = textSize(-1);
    return QSize(int(std::ceil(text.width())), int(std::ceil(text.height()))) + chrome();
}

QSize WrappingLabel::minimumSizeHint() const
{
    // A line of a few characters, as high as the text's own lines: a layout gives the label the
    // height its width needs (heightForWidth).
    const QSizeF text = textSize(-1);
    const int least = fontMetrics().horizontalAdvance(QString(kLeastCharacters, QChar(0x6587)));
    return QSize(std::min(int(std::ceil(text.width())), least), int(std::ceil(text.height()))) + chrome();
}

int WrappingLabel::heightForWidth(int width) const
{
    const QSize around = chrome();
    return int(std::ceil(textSize(std::max(width - around.width(), 1)).height())) + around.height();
}

void WrappingLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QRect room = contentsRect().adjusted(margin() + std::max(indent(), 0), margin(), -margin(), -margin());
    QTextLayout layout(shownLines(text()), font(), this);
    const QSizeF size = layOut(layout, room.width(), alignment());
    qreal top = room.top();
    if (alignment() & Qt::AlignVCenter)
        top += (room.height() - size.height()) / 2;
    else if (alignment() & Qt::AlignBottom)
        top += room.height() - size.height();
    QStyleOption option;
    option.initFrom(this);
    painter.setPen(option.palette.color(foregroundRole()));
    layout.draw(&painter, QPointF(room.left(), std::max<qreal>(top, room.top())));
}

} // namespace platform
