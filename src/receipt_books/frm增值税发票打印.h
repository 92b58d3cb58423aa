#pragma once
// The VAT invoice print window "增值税发票打印": hands one invoice to the outside invoicing
// software as an interface file (automatic: the window waits for the result file; manual: the
// user reports the outcome), locates the printed number among the department's blank receipts,
// voids skipped numbers and, on "打印完成", raises the office's file numbering and hands the
// receipt back. Inputs are set before the window is shown.
#include "receipt_books/vatfiles.h"

#include <QElapsedTimer>
#include <QWidget>
#include <array>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

namespace grid {
class FlexGrid;
}
namespace platform {
class WaitingWindow;
}

namespace receipt_books {

struct VatPrintRequest {
    QString mode;              // "合同收款": the result goes back to the receipt window
    QList<QStringList> items;  // item, model (规格型号), unit, quantity, price, amount, rate, tax, goods code
    QStringList buyer;         // name, taxpayer number, address and phone, bank and account, remark
    QString officeEntry;       // office code, a blank, the configuration name
};

class frm增值税发票打印 : public QWidget {
public:
    explicit frm增值税发票打印(QWidget *parent = nullptr);
    ~frm增值税发票打印() override;

    void setRequest(const VatPrintRequest &r);
    // The longest wait for the result file, in seconds (90).
    void setWaitLimit(int seconds) { m_waitLimit = seconds; }
    bool waiting() const;

    void 票据类型列表();
    void 票据簿列表();
    // The blank numbers below the located one; false when they could not be read. `stored`: the
    // words of a write just made, said with the failure of that reading.
    bool ListBlankReceiptNumbers(const QString &stored = {});
    bool 建立接口文件(bool manual);
    VatInvoice shownInvoice() const; // the invoice as the window shows it
    void 解析回写文件();
    void 票据定位();
    QString documentNumberInUse() const { return m_djh; }

    // Controls by their names.
    std::array<QLabel *, 11> Label1{};
    QComboBox *Combo1 = nullptr, *Combo2 = nullptr;
    grid::FlexGrid *MSFlexGrid1 = nullptr, *MSFlexGrid2 = nullptr;
    QLineEdit *Text1 = nullptr, *Text2 = nullptr;
    QListWidget *List1 = nullptr;
    QFrame *Picture1 = nullptr;
    QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr, *Command4 = nullptr,
                *Command5 = nullptr, *Command6 = nullptr, *Command7 = nullptr, *Command8 = nullptr;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void buildControls();
    void onTypeChosen();
    bool prepareExport(bool manual);
    void automaticExport();
    // After the wait for the outside software, whose buttons took the focus off: `next` takes it.
    void focusOnceWaited(QWidget *next);
    void manualExport();
    // The wait for the result file, from its first moment: the window takes no input and refuses
    // to close meanwhile (the interface file lies in the import folder, and the outside software
    // may issue the invoice from it at any moment).
    void startWaiting();
    void stopWaiting();
    void onWaitTick();
    void onVoidSkipped();
    void onFinish();
    void setExportButtons(bool enabled);
    void showReceiptPanel();
    QString officeCode() const { return m_office.section(QLatin1Char(' '), 0, 0); }
    QString resultFile() const;

    QString m_mode, m_office;
    QString m_savedType;
    VatConfig m_config;
    qint64 m_prefix = 0, m_start = 0;
    QString m_djh;
    QString m_locatedNumber; // the number the last search found, as the box held it
    QTimer *m_wait = nullptr;
    std::unique_ptr<platform::WaitingWindow> m_waitingWindow;
    QElapsedTimer m_waitClock;
    ResultFileWatch m_result;
    // After a time-out: takes this document's interface file back out of the automatic import
    // folder; false when the outside software has taken it (or holds it) already.
    bool withdrawAutomaticFile();
    int m_waitLimit = 90;
};

} // namespace receipt_books
