#pragma once
// A label for text the program does not write itself: a name, a unit (对方单位, a department, an
// office), an address, a reason or a path as another program or a person stored it, at any length
// its column holds. It never makes its window wider than the screen, and its whole text can
// always be read: it shows the text as plain text (never markup), on as many lines as the width its
// window gives it needs, broken between words where the text has them and anywhere inside a word
// too long for a line (a path, a name in letters without blanks). Line breaks in the text (CR LF,
// LF or CR alone) are line breaks. It asks for a line as wide as the whole text where there is
// room, and for a few characters' width at least; a layout gives it the height its width needs.
//
// Every label, caption and status panel that shows such text is one (docs/ARCHITECTURE.md,
// "Windows"); a status bar placed by position grows with it (platform::keepStatusBarHeightByPosition).
#include <QLabel>

namespace platform {

class WrappingLabel : public QLabel {
public:
    explicit WrappingLabel(QWidget *parent = nullptr);
    explicit WrappingLabel(const QString &text, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // What the frame, the margins and the indent take around the text.
    QSize chrome() const;
    // The size of the text laid out in `width` pixels; one line per line of the text when width < 0.
    QSizeF textSize(qreal width) const;
};

} // namespace platform
