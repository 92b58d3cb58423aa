#pragma once
// The files through which a VAT invoice goes to the outside invoicing software and comes back:
// the office's configuration file (<name>.Cfg: automatic import folder, result folder, an unused
// value, manual import folder), the XML interface file <Djh>.XML (GBK, CR LF), the result file
// <Djh>_开票结果.txt and the goods-code version file 商品编码版本号.BBH.
#include "platform/codepage.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace receipt_books {

struct VatConfig {
    QString autoImport, resultFolder, unused, manualImport;
    int valueCount = 0;
};
// The values of the configuration file; nullopt when it cannot be read.
std::optional<VatConfig> readVatConfig(const QString &path);
// The configuration file of an office entry ("code name"): <program folder>/<name>.Cfg.
QString vatConfigPath(const QString &officeEntry);

// The document number: 编号字 followed by 起始编号 as eight digits.
QString documentNumber(qint64 prefix, qint64 start);

struct VatInvoice {
    QString documentNumber;
    QStringList buyer; // name, taxpayer number, address and phone, bank and account, remark
    QList<QStringList> items; // item, model (规格型号), unit, quantity, price, amount, rate, tax, goods code
    QString goodsCodeVersion;
    QString issuer;
};
// The lines of the interface file.
QStringList interfaceFileLines(const VatInvoice &invoice);
// Every text the interface file takes from the window, named as the window shows it ("购方名称",
// "第2行的规格型号", "商品编码版本号"), for the GBK check before the file is written.
QList<platform::GbkField> interfaceFileTexts(const VatInvoice &invoice);
// The first item whose quantity, price, amount or rate is neither empty nor a number, as the
// user's message; empty when every item can go into the interface file.
QString vatItemProblem(const QList<QStringList> &items);

// A file name inside a folder typed with or without its final separator.
QString fileInFolder(const QString &folder, const QString &name);

struct VatResult {
    enum Outcome { Failed, Issued } outcome = Failed;
    QString invoiceNumber;
};
// The first line of a result file: its third piece (pieces cut at "：") holds the outcome code,
// a text and the invoice number (cut at "，"). A short or non-numeric line is a failure.
VatResult parseResultLine(const QString &line);

// The outside software's result file, looked at on every tick of the wait: complete once it holds
// something and has stood still (same size, same modification time) since the look before, so that
// a file still being written is never read.
class ResultFileWatch {
public:
    explicit ResultFileWatch(QString path = {}) : m_path(std::move(path)) {}
    bool exists() const;
    // Looks once; true when the file was there with the same size and time at the look before.
    bool complete();

private:
    QString m_path;
    qint64 m_size = -1;
    QDateTime m_time;
};

// The goods-code version kept in the program folder ("10.0" without the file or with an empty one).
QString goodsCodeVersion();
// Writes the version file whole, or says why not.
platform::FileWritten saveGoodsCodeVersion(const QString &version);

} // namespace receipt_books
