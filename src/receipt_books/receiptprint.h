#pragma once
// Printing a custom receipt as the preview canvas shows it: millimetre positions taken over
// unchanged, lines with their width in device dots, texts with their top-left corner at their
// box, a field's text on one line as its box shows it, a fixed text in its lines; amounts,
// numbers and right-aligned single fields flush right at the box's right edge; a summary wider
// than its box shortened and cut into at most four lines.
#include "receipt_books/customlayout.h"

#include <functional>
#include <vector>

namespace platform {
class Printer;
}

namespace receipt_books {

struct CanvasBox {
    QString text;
    double left = 0, top = 0, width = 0; // mm
    LayoutFont font;
    bool rightAligned = false;
};

// The canvas members from number 1 up, per set.
struct ReceiptCanvas {
    std::vector<LayoutLine> lines;
    std::vector<CanvasBox> labels, text1, xm, zy, dw, sl, dj, je, slv, se;
};

// Measures of the preview canvas in its own font, in millimetres.
struct CanvasMetrics {
    std::function<double(const QString &)> textWidth;
    double lineHeight = 0; // the height of "的"
};

// Draws the receipt and ends the document. Printer errors reach the caller.
void printReceipt(const ReceiptCanvas &canvas, platform::Printer &printer, const CanvasMetrics &metrics);

} // namespace receipt_books
