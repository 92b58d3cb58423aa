#pragma once
// The print-file export window "打印文件导出": one receipt typed on the window's face, or a batch
// handed over by the opener, written into a copy of the receipt-printing program's template
// workbook; after printing, the blank numbers used (and the numbers the paper bears) are recorded.
// Inputs are set before the window is shown: the mode, the receipt type of the books offered and,
// for batch mode, the batch.
#include "common/receiptbooks.h"
#include "ledger/result.h"
#include "receipt_books/receiptworkbook.h"

#include <QWidget>
#include <array>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace grid {
class FlexGrid;
}
namespace platform {
class TypedWork;
}

namespace receipt_books {

class frm打印文件导出 : public QWidget {
public:
    explicit frm打印文件导出(QWidget *parent = nullptr);
    ~frm打印文件导出() override;

    void setMode(const QString &mode) { m_mode = mode; }
    void setReceiptType(const QString &code, const QString &text);
    // Batch mode: the receipts, numbered 1 up in the order given.
    void setBatch(const std::vector<PrintBatchReceipt> &batch);
    const std::vector<PrintBatchReceipt> &batch() const { return m_batch; }
    bool batchMode() const { return !m_batchMarker.isEmpty(); }
    QString exportFilePath() const { return m_exportFilePath; }

    bool 导出文件();
    bool 数据合法性检查();
    bool P数据合法性检查();
    // True when the number is already given to another receipt of the batch (after saying so).
    bool 票据冲突(const QString &number, int receipt);
    void ListReceiptBooksWithCounts();
    // The chosen book's blank numbers for the completion panel; false when they could not be read.
    // `stored`: the words of a write just made, said with the failure of that reading.
    bool ListBlankReceiptNumbersForCompletion(const QString &stored = {});
    // After a number was refused: the books offered again as they stand now (one written off or
    // returned meanwhile is no longer offered), the one chosen kept while it stays open.
    void reofferBooks();
    // A completion's refusal told; the books offered again when it refused a number.
    void refused(const ledger::Refusal &refusal);
    void DataToPicture8(int n);
    void DataToPicture11(int n);
    void buildBatchGrid();

    // Controls by their names.
    std::array<QLabel *, 8> Label1{};
    std::array<QLineEdit *, 2> Text1{};
    QLineEdit *Text2 = nullptr, *Text3 = nullptr, *Text4 = nullptr, *Text5 = nullptr, *Text6 = nullptr,
              *Text7 = nullptr, *Text8 = nullptr, *Text9 = nullptr, *Text10 = nullptr, *Text11 = nullptr,
              *Text13 = nullptr, *Text14 = nullptr, *Text16 = nullptr;
    std::array<QLineEdit *, 15> Text12{};
    std::array<QLineEdit *, 5> Text15{};
    std::array<QLineEdit *, 2> Text17{};
    std::array<QRadioButton *, 2> Option1{};
    QListWidget *List1 = nullptr, *List2 = nullptr, *List3 = nullptr, *List4 = nullptr, *List5 = nullptr,
                *List6 = nullptr;
    QToolButton *Picture3 = nullptr, *Picture4 = nullptr, *Picture5 = nullptr;
    std::array<QToolButton *, 7> Picture9{};
    QFrame *Picture1 = nullptr, *Picture2 = nullptr, *Picture6 = nullptr, *Picture7 = nullptr, *Picture8 = nullptr,
           *Picture11 = nullptr, *face = nullptr;
    grid::FlexGrid *MSFlexGrid1 = nullptr;
    QComboBox *Combo1 = nullptr;
    QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr, *Command4 = nullptr,
                *Command5 = nullptr, *Command6 = nullptr, *Command7 = nullptr, *Command8 = nullptr,
                *Command9 = nullptr, *Command10 = nullptr, *Command11 = nullptr, *Command12 = nullptr,
                *Command13 = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    void buildControls();
    void readSettings();
    void saveSettings();
    void togglePicker(QListWidget *list, QWidget *under);
    void chooseNumber(QListWidgetItem *item);
    void onExport();
    void onBookChosen();
    void onComplete();
    void onVoid();
    void assignNumbers();
    void onBatchComplete();
    void onGridClick();
    void confirmPayer();
    void confirmNumber();
    // A payer or number editor still open over its receipt, as its 确定 takes it.
    void takeOpenEditors();
    QPixmap PrintTopicture10();
    QPixmap PrintTopicture12();
    SingleReceipt singleReceipt() const;
    void removeExportFile();

    QString m_mode;
    QString m_typeCode, m_typeText;
    QString m_batchMarker;
    std::vector<PrintBatchReceipt> m_batch;
    QString m_exportFilePath;
    int m_resumeRow = 1;
    int m_editing = 0; // the receipt the payer or number editor was filled from
    // What is typed into each editor since it was filled (a click on another receipt asks about it).
    std::unique_ptr<platform::TypedWork> m_payerWork, m_numberWork;
    // The blank number the completion panel names in Text16 (or, after a void, the first one left,
    // as the list chooses it): what 票据作废 and 确定 act on, whatever the keys did in the list.
    common::ReceiptNumber m_chosenNumber;
    // The book whose blank numbers List4 and List6 hold.
    QString m_listedBook;
};

} // namespace receipt_books
