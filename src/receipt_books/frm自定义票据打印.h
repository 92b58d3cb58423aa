#pragma once
// The custom receipt print window "自定义票据打印": one receipt from a layout kept in the
// database, shown on a millimetre canvas, numbered (a blank number of a receipt book chosen in the
// picker, or a number the window makes under the layout's 编号字), recorded and printed; the
// result goes back to the opener. Inputs are set before the window is shown: the mode, the
// receipt type of status panel 6, and in mode "前台收款" the receipt window's receipt.
#include "receipt_books/customlayout.h"
#include "receipt_books/customreceipt.h"

#include <QWidget>
#include <array>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStatusBar;

namespace receipt_books {

class ReceiptCanvasWidget;
struct ReceiptCanvas;

class frm自定义票据打印 : public QWidget {
public:
    explicit frm自定义票据打印(QWidget *parent = nullptr);
    ~frm自定义票据打印() override;

    // Inputs, set before showing.
    void setMode(const QString &mode) { m_mode = mode; }
    QString mode() const { return m_mode; }
    // Status panel 6: the receipt type's code, a blank and its name; empty for none.
    void setReceiptType(const QString &codeAndName);
    void setFrontDeskReceipt(const FrontDeskReceipt &r) { m_frontDesk = r; }
    // Modes "内换票处理" and "调换票处理": where a confirmed print's "book,number" goes.
    void setOpenerHandBack(std::function<void(const QString &)> handBack) { m_openerHandBack = std::move(handBack); }

    // Layout and data steps.
    bool 初始化(const QString &layoutName);
    void 获取前台收款数据();
    void 获取装修票据数据(const QString &layoutName);
    // rows: the caller's line table, row 0 headings, columns 1 item .. 6 amount.
    void 获取内换票处理数据(const QString &layoutName, const QList<QStringList> &rows, const QString &payer);
    // row: one receipt of the caller's table: column 0 the layout, groups of eight from column 9.
    void 获取调换票处理数据(const QStringList &row, const QString &payer);

    // Book lists and void.
    void 票据簿列表();
    // The blank numbers of the chosen book; after a write (`stored`, its words), a reading that
    // fails says that the write stands.
    void ListBlankReceiptNumbers(const QString &stored = {});
    // After a number was refused: the books offered again as they stand now (one written off or
    // returned meanwhile is no longer offered), the one chosen kept while it stays open.
    void reofferBooks();
    // True when the number was voided; else what kept it is told, and `numberMoved` (where given)
    // says whether the number itself was refused (used, voided or written off elsewhere since).
    bool 票据作废(bool *numberMoved = nullptr);
    // Prints the canvas as it stands.
    void 票据打印();

    // State for the opener and tests.
    QString currentReceiptNumber() const { return m_receiptNumber; }
    QString receiptTotal() const { return m_total; }
    bool layoutLoaded() const { return m_layout.has_value(); }
    const std::vector<ledger::InvoiceLine> &receiptLines() const { return m_lines; }
    // The texts of the single boxes with this key, and of the item boxes of a set and line.
    QStringList fieldTexts(const QString &key) const;
    QString lineText(FieldSet set, int line) const;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void buildControls();
    void activate();
    void clearCanvas();
    void placeCanvas();
    QLineEdit *addBox(const LayoutField &f);
    void setBoxes(FieldSet set, int line, const QString &text);
    bool setItemLine(int n, const ledger::InvoiceLine &l, bool withTax);
    void fillSingleBoxes(bool frontDesk, const QString &payer);
    ReceiptCanvas canvasContent() const;
    ledger::CustomReceipt draft() const;
    void onCombo2Chosen();
    void onPrint();
    void onPicker();
    void onConfirmNumber();
    void onVoidClicked();
    void onChoosePrinter();
    bool onLeave();
    void handBackConfirmed(const QString &book, const QString &number);
    void finish();
    double mmWidth(const QString &text) const;

public:
    // Controls by their names.
    QScrollArea *Picture1 = nullptr;
    ReceiptCanvasWidget *Picture2 = nullptr;
    QFrame *Picture3 = nullptr;
    QFrame *Picture4 = nullptr;
    QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr, *Command4 = nullptr,
                *Command5 = nullptr, *Command6 = nullptr;
    QLabel *Label2 = nullptr;
    std::array<QLabel *, 4> Label3{};
    QComboBox *Combo1 = nullptr, *Combo2 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QLabel *typePanel = nullptr; // status panel 6
    std::vector<QLabel *> Label1;
    // The nine box sets (member 0 the hidden design member), by FieldSet.
    std::array<std::vector<QLineEdit *>, 9> boxes;

private:
    QString m_mode;
    QString m_receiptType;
    FrontDeskReceipt m_frontDesk;
    std::function<void(const QString &)> m_openerHandBack;
    std::optional<CustomLayout> m_layout;
    std::vector<ledger::InvoiceLine> m_lines;
    QString m_total = QStringLiteral("0");
    QString m_paymentMethod;
    QString m_receiptNumber;
    int m_receiptId = 0; // 票据.ID of the number the last print wrote
    bool m_activated = false;
    bool m_printBlocked = false; // no layout, or too few item lines
    bool m_closing = false;
};

} // namespace receipt_books
