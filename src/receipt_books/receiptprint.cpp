/*
 * Draws a ReceiptCanvas on the printer in millimetres: lines, then fixed labels, then each field
 * set in a fixed order, each text aligned left or right in its box, and finally ends the document.
 * Summaries too wide for their box are re-cut through summaryLines, measured with the canvas's
 * metrics rather than the printer's.
 */
#include "receipt_books/receiptprint.h"

#include "platform/printer.h"
#include "receipt_books/summarylines.h"

namespace receipt_books {

namespace {

void useFont(platform::Printer &p, const LayoutFont &f) { p.setFont(f.name, f.size, f.bold); }

void printLeft(platform::Printer &p, const CanvasBox &b)
{
    useFont(p, b.font);
    p.printText(b.left, b.top, b.text);
}

void printRight(platform::Printer &p, const CanvasBox &b)
{
    useFont(p, b.font);
    // The printer's own width of the text is taken off the box's right edge. A box at 10 mm, 30 mm
    // wide, holding an 8 mm text prints from 32 mm.
    p.printText(b.left + b.width - p.textWidth(b.text), b.top, b.text);
}

} // namespace

void printReceipt(const ReceiptCanvas &c, platform::Printer &p, const CanvasMetrics &m)
{
    p.setScaleMode(int(platform::ScaleUnit::Millimetres));
    for (const LayoutLine &l : c.lines) {
        p.setDrawWidth(l.width);
        p.line(l.x1, l.y1, l.x2, l.y2);
    }
    // A fixed text's lines one below the other, as the canvas shows them.
    for (const CanvasBox &b : c.labels) {
        useFont(p, b.font);
        const QStringList lines = platform::printedLines(b.text);
        for (int j = 0; j < lines.size(); ++j)
            p.printText(b.left, b.top + j * p.textHeight(lines.at(j)), lines.at(j));
    }
    for (const CanvasBox &b : c.text1) {
        if (b.rightAligned)
            printRight(p, b);
        else
            printLeft(p, b);
    }
    for (const CanvasBox &b : c.xm)
        printLeft(p, b);
    // Every summary box is wrapped to the first box's width, not to its own.
    const double summaryWidth = c.zy.empty() ? 0 : c.zy.front().width;
    for (const CanvasBox &b : c.zy) {
        if (m.textWidth(b.text) > b.width) {
            useFont(p, b.font);
            const QStringList lines = summaryLines(b.text, summaryWidth, m.textWidth);
            // Lines after the fourth are dropped, and each line sits one canvas lineHeight below
            // the one before.
            for (int j = 0; j < lines.size() && j < 4; ++j)
                p.printText(b.left, b.top + j * m.lineHeight, lines.at(j));
        } else {
            printLeft(p, b);
        }
    }
    for (const CanvasBox &b : c.dw)
        printLeft(p, b);
    for (const auto *set : {&c.sl, &c.dj, &c.je, &c.slv, &c.se})
        for (const CanvasBox &b : *set)
            printRight(p, b);
    p.endDoc();
}

} // namespace receipt_books
