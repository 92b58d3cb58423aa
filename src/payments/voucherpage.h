#pragma once
// The accounting voucher page, drawn once in millimetres onto a surface: the printer's page or the
// preview picture. The surface keeps a font and measures texts in millimetres.
#include "payments/claimview.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <optional>
#include <QString>

namespace platform {
class Printer;
}

namespace payments {

class VoucherSurface {
public:
    virtual ~VoucherSurface() = default;
    virtual void setFont(const QString &name, double size, bool bold) = 0;
    virtual void setFontSize(double size) = 0;
    virtual void setFontBold(bool bold) = 0;
    virtual double fontSize() const = 0;
    virtual double textWidth(const QString &text) const = 0;
    virtual double textHeight(const QString &text) const = 0;
    virtual void printText(double x, double y, const QString &text) = 0;
    virtual void line(double x1, double y1, double x2, double y2) = 0;
};

// The printer in millimetres (its scale is set here).
class PrinterVoucherSurface : public VoucherSurface {
public:
    explicit PrinterVoucherSurface(platform::Printer &printer);
    void setFont(const QString &name, double size, bool bold) override;
    void setFontSize(double size) override;
    void setFontBold(bool bold) override;
    double fontSize() const override;
    double textWidth(const QString &text) const override;
    double textHeight(const QString &text) const override;
    void printText(double x, double y, const QString &text) override;
    void line(double x1, double y1, double x2, double y2) override;

private:
    platform::Printer &m_printer;
};

// A picture of the given size in millimetres at the screen's resolution, white at first.
class PictureVoucherSurface : public VoucherSurface {
public:
    PictureVoucherSurface(double widthMm, double heightMm, double dotsPerMm = 96 / 25.4);
    ~PictureVoucherSurface() override;
    PictureVoucherSurface(const PictureVoucherSurface &) = delete;
    PictureVoucherSurface &operator=(const PictureVoucherSurface &) = delete;
    void setFont(const QString &name, double size, bool bold) override;
    void setFontSize(double size) override;
    void setFontBold(bool bold) override;
    double fontSize() const override { return m_size; }
    double textWidth(const QString &text) const override;
    double textHeight(const QString &text) const override;
    void printText(double x, double y, const QString &text) override;
    void line(double x1, double y1, double x2, double y2) override;
    // The picture drawn so far.
    const QImage &image();

private:
    void applyFont();
    QImage m_image;
    QPainter m_painter;
    std::optional<QFontMetricsF> m_metrics;
    double m_dpm;
    QString m_name = QStringLiteral("宋体");
    double m_size = 10.5;
    bool m_bold = false;
};

constexpr int VoucherLinesPerSheet = 7;
// A claim of more than seven lines continues on further sheets.
int voucherSheets(const VoucherData &voucher);

// The cell rule: a text in a table cell whose row top is y, left edge x and width w; a right-aligned
// text ends 1 mm inside the cell, a left-aligned one too wide at 8 pt is split over two lines.
void PrintData(VoucherSurface &s, const QString &text, double y, double x, double w, bool rightAligned);

// One sheet of the voucher (sheet from 0). The head, the table rules and the labels are drawn even
// for a claim that was not found.
void drawVoucherSheet(VoucherSurface &s, const VoucherData &voucher, int sheet, const QString &organisation);

} // namespace payments
