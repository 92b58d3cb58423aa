// The payment window's list of the contract's payments with the state of their claims, its
// printout.
#include "payments/frm合同付款处理.h"

#include "common/datetext.h"
#include "common/errors.h"
#include "common/money.h"
#include "grid/flexgrid.h"
#include "grid/gridreport.h"
#include "shell/childwindows.h"

#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>

// Returns false when the list cannot be read. With fromTick set, Check1 is flipped back so the
// tick again matches the list still on screen.
bool frm合同付款处理::Command3_Click(bool fromTick)
{
    Label1_26->setText(Text3[0]->text() + QLatin1Char(' ') + Text3[1]->text());
    try {
        const std::vector<payments::PaymentListLine> lines =
            payments::loadPaymentList(Text3[0]->text(), Check1->isChecked());
        grid::FlexGrid &g = *MSFlexGrid2;
        g.setRedraw(false);
        g.setRows(1);
        // "Paid" counts every listed line. "Confirmed" counts only lines in state 支付完成.
        payments::DecimalText paid, confirmed;
        for (const payments::PaymentListLine &l : lines) {
            const int r = g.Rows();
            g.setRows(r + 1);
            g.setTextMatrix(r, 0, QString::number(r));
            g.setTextMatrix(r, 1, common::dateText(l.date));
            g.setTextMatrix(r, 2, ledger::money(l.amount));
            g.setTextMatrix(r, 3, l.claimNumber);
            g.setTextMatrix(r, 4, l.state);
            g.setTextMatrix(r, 5, l.confirmation);
            g.setTextMatrix(r, 6, l.paidOn);
            paid = common::add(paid, l.amount);
            if (l.state == QStringLiteral("支付完成"))
                confirmed = common::add(confirmed, l.amount);
            g.setTextMatrix(r, 7, QStringLiteral("点击查看"));
            // Row and column are set first so the colour and underline go to this row's column 7,
            // the cell a click opens.
            g.setRow(r);
            g.setCol(7);
            g.setCellForeColor(QColor(0, 0, 255));
            g.setCellFontUnderline(true);
            widenColumns(g, r, 0, 7);
        }
        g.setRedraw(true);
        Label1_15->setText(QStringLiteral("合计支付： ") + ledger::money(paid) + QStringLiteral("  确认支付： ")
                           + ledger::money(confirmed));
        // The list covers the window, inset 4 px on every side.
        Picture1->setGeometry(rect().adjusted(4, 4, -4, -4));
        Picture1->show();
        Picture1->raise();
    } catch (const std::exception &e) {
        // A tick whose list was not read goes back to the list shown before the failure is told.
        if (fromTick)
            Check1->setChecked(!Check1->isChecked());
        common::ErrorNumberMessage(e);
        return false;
    }
    return true;
}

// Prints nothing when the grid holds only its heading row. The title carries the contract number
// and today's date.
void frm合同付款处理::Command7_Click()
{
    if (MSFlexGrid2->Rows() <= 1)
        return;
    try {
        grid::PrintGridReport(*MSFlexGrid2, 1, QStringLiteral("合同付款清单"),
                              QStringLiteral("合同编号") + Text3[0]->text() + QStringLiteral(" 截至日期")
                                  + common::dateText(QDate::currentDate()),
                              true, 0);
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
    }
}
