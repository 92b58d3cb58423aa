// The receipt window's invoice panel: charge items, lines and VAT, books and numbers, the
// confirmation without printing, the history, the header library and the remaining buttons.
#include "receipts/frm合同收款.h"
#include "shell/invoicingopener.h"
#include "receipts/frm票据查询.h"
#include "platform/dialogrunner.h"
#include "platform/focushandover.h"

#include "common/errors.h"
#include "common/money.h"
#include "db/query.h"
#include "ledger/amounts.h"
#include "ledger/numbers.h"
#include "grid/celleditor.h"
#include "grid/flexgrid.h"
#include "grid/windowhelpers.h"
#include "platform/prompt.h"
#include "platform/screenunits.h"
#include "platform/textentry.h"
#include "receipts/receiptrecords.h"
#include "shell/childwindows.h"
#include "shell/signin.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTreeWidget>
#include <optional>

using common::DecimalText;

// ---- Charge items and lines ----

bool frm合同收款::LoadChargeItemTree()
{
    try {
        fillChargeItemTree();
    } catch (const std::exception &e) {
        // No item of the office offered, and why: an empty tree alone would read as an office
        // without charge items.
        common::ErrorNumberMessage(e);
        return false;
    }
    return true;
}

void frm合同收款::fillChargeItemTree()
{
    ChargeItemCache.load({});
    if (Combo3->currentIndex() < 0)
        return;
    try {
        ChargeItemCache.load(officeCode());
    } catch (...) {
        TreeView3->clear();
        throw;
    }
    TreeView3->clear();
    QMap<QString, QTreeWidgetItem *> categories;
    QString previous;
    for (const ledger::ChargeItemSetting &s : ChargeItemCache.items()) {
        if (s.DH.isEmpty())
            continue;
        if (s.hasCategory && s.收费类别 != previous) {
            auto *c = new QTreeWidgetItem(TreeView3, {s.收费类别});
            c->setData(0, Qt::UserRole, QStringLiteral("L") + s.收费类别);
            categories.insert(s.收费类别, c);
            previous = s.收费类别;
        }
        QTreeWidgetItem *parent = s.hasCategory ? categories.value(s.收费类别) : nullptr;
        if (!parent)
            continue;
        auto *n = new QTreeWidgetItem(parent, {s.XM});
        n->setData(0, Qt::UserRole, QStringLiteral("X") + s.DH);
    }
    TreeView3->expandAll();
}

DecimalText frm合同收款::查找当前税率(const QString &code)
{
    const ledger::ChargeItemSetting *s = ChargeItemCache.find(code);
    if (!s) {
        // An item that is not cached leaves no attributes of another item behind.
        CurrentItemAttributes = {};
        return {};
    }
    CurrentItemAttributes = {s->应税科目, s->SKDH, s->SKXM, s->对应科目, s->增值税特殊管理, s->特定约束类型代码, s->零税率标识};
    return ledger::rateFraction(s->税率);
}

void frm合同收款::增值税计算(int row)
{
    grid::FlexGrid &g = *MSFlexGrid2;
    const ledger::LineVat v = ledger::vatOnRecompute(g.TextMatrix(row, 3), g.TextMatrix(row, 4), g.TextMatrix(row, 5), CurrentTaxRate);
    if (int(LineRates.size()) < g.Rows())
        LineRates.resize(size_t(g.Rows()));
    LineRates[size_t(row)] = CurrentTaxRate;
    g.setTextMatrix(row, 6, v.rateShown);
    g.setTextMatrix(row, 7, v.tax);
    g.setTextMatrix(row, 12, CurrentItemAttributes.SKDH);
    g.setTextMatrix(row, 13, CurrentItemAttributes.SKXM);
    g.setTextMatrix(row, 14, v.netUnitPrice);
    g.setTextMatrix(row, 15, v.netAmount);
    g.setTextMatrix(row, 16, CurrentItemAttributes.特定约束类型代码);
}

void frm合同收款::updateInvoiceTotals()
{
    std::vector<QString> amounts, taxes;
    for (int r = 1; r < MSFlexGrid2->Rows(); ++r) {
        amounts.push_back(MSFlexGrid2->TextMatrix(r, 5));
        taxes.push_back(MSFlexGrid2->TextMatrix(r, 7));
    }
    Text1[1]->setText(receipts::sumTexts(amounts));
    Text1[3]->setText(receipts::sumTexts(taxes));
    Text1[2]->setText(receipts::differenceText(Text1[1]->text(), Text1[3]->text()));
}

void frm合同收款::Command8_Click()
{
    TreeView3->setVisible(!TreeView3->isVisible());
    if (!TreeView3->isVisible())
        return;
    TreeView3->raise();
    grid::FlexGrid &g = *MSFlexGrid2;
    g.setCol(0);
    TreeView3->move(g.x() + platform::twipsToPixelsX(g.CellLeft()), Command8->y() + Command8->height());
    TreeView3->setFocus();
}

void frm合同收款::Command22_Click()
{
    // The item settings of the chosen office; afterwards the tree and the lines are read again with
    // the settings as they now stand.
    shell::openInvoiceItemSettings(officeCode());
    // Settings that could not be read leave the lines as they were (confirming them judges them
    // by the settings as stored), never recomputed at no rate as if the office had none.
    if (LoadChargeItemTree())
        recomputeLinesBySettings();
}

void frm合同收款::recomputeLinesBySettings()
{
    grid::FlexGrid &g = *MSFlexGrid2;
    if (g.Rows() <= 1 || g.TextMatrix(1, 0).isEmpty())
        return;
    for (int r = 1; r < g.Rows(); ++r) {
        CurrentTaxRate = 查找当前税率(g.TextMatrix(r, 10)).rounded(4);
        g.setTextMatrix(r, 11, CurrentItemAttributes.应税科目);
        增值税计算(r);
    }
    std::vector<QString> taxes;
    for (int r = 1; r < g.Rows(); ++r)
        taxes.push_back(g.TextMatrix(r, 7));
    Text1[3]->setText(receipts::sumTexts(taxes));
    Text1[2]->setText(receipts::differenceText(Text1[1]->text(), Text1[3]->text()));
}

void frm合同收款::TreeView3_NodeClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    const QString key = node->data(0, Qt::UserRole).toString();
    if (!key.startsWith(QLatin1Char('X')))
        return;
    grid::FlexGrid &g = *MSFlexGrid2;
    const int r = g.Row();
    if (r < 1)
        return;
    const QString code = key.mid(1);
    g.setTextMatrix(r, 0, node->text(0));
    g.setTextMatrix(r, 10, code);
    CurrentTaxRate = 查找当前税率(code).rounded(4);
    if (int(LineRates.size()) < g.Rows())
        LineRates.resize(size_t(g.Rows()));
    LineRates[size_t(r)] = CurrentTaxRate;
    const ledger::LineVat v = ledger::vatOnPick(g.TextMatrix(r, 4), g.TextMatrix(r, 5), CurrentTaxRate);
    g.setTextMatrix(r, 6, v.rateShown);
    g.setTextMatrix(r, 7, v.tax);
    g.setTextMatrix(r, 9, CurrentItemAttributes.对应科目);
    g.setTextMatrix(r, 11, CurrentItemAttributes.应税科目);
    g.setTextMatrix(r, 12, CurrentItemAttributes.SKDH);
    g.setTextMatrix(r, 13, CurrentItemAttributes.SKXM);
    g.setTextMatrix(r, 14, v.netUnitPrice);
    g.setTextMatrix(r, 15, v.netAmount);
    g.setTextMatrix(r, 16, CurrentItemAttributes.特定约束类型代码);
    if (Option2[0]->isChecked())
        CheckLeaseItemOnAdd();
    g.setCol(8);
    g.setCellBackColor(QColor(255, 0, 0));
    g.setRowData(r, 1);
    TreeView3->hide();
    g.setCol(2);
    updateInvoiceTotals();
}

void frm合同收款::MSFlexGrid2_Click()
{
    LineEditor->close();
    TreeView3->hide();
    grid::FlexGrid &g = *MSFlexGrid2;
    if (g.Row() < 1 || g.TextMatrix(g.Row(), 0).isEmpty())
        return;
    if (g.Col() == 1 || g.Col() == 2) {
        LineEditor->open(g.Row(), g.Col(), g.TextMatrix(g.Row(), g.Col()));
        Command8->hide();
    } else if (g.Col() == 0) {
        Command8->show();
    }
}

void frm合同收款::Text4_Enter() { LineEditor->enter(); }

bool frm合同收款::commitLineText(int row, int col, const QString &typed)
{
    grid::FlexGrid &g = *MSFlexGrid2;
    if (row < 1 || row >= g.Rows())
        return false;
    g.setTextMatrix(row, col, typed);
    return true;
}

std::vector<ledger::InvoiceLine> frm合同收款::invoiceLines() const
{
    std::vector<ledger::InvoiceLine> lines;
    const grid::FlexGrid &g = *MSFlexGrid2;
    for (int r = 1; r < g.Rows(); ++r) {
        ledger::InvoiceLine l;
        l.item = g.TextMatrix(r, 0);
        l.summary = g.TextMatrix(r, 1);
        l.unit = g.TextMatrix(r, 2);
        l.quantity = g.TextMatrix(r, 3);
        l.unitPrice = g.TextMatrix(r, 4);
        l.amount = g.TextMatrix(r, 5);
        l.rate = r < int(LineRates.size()) ? LineRates[size_t(r)] : DecimalText{};
        l.tax = g.TextMatrix(r, 7);
        l.subject = g.TextMatrix(r, 9);
        l.itemCode = g.TextMatrix(r, 10);
        l.taxSubject = g.TextMatrix(r, 11);
        l.skdh = g.TextMatrix(r, 12);
        l.skxm = g.TextMatrix(r, 13);
        l.netUnitPrice = g.TextMatrix(r, 14);
        l.netAmount = g.TextMatrix(r, 15);
        l.constraintCode = g.TextMatrix(r, 16);
        l.picked = g.RowData(r) == 1;
        lines.push_back(l);
    }
    return lines;
}

// ---- Books and numbers ----

void frm合同收款::LoadManagementOffice()
{
    m_choosing = true;
    Combo3->clear();
    try {
        for (const QString &o : receipts::loadManagementOffices(deptCode()))
            Combo3->addItem(o);
    } catch (const db::DbError &e) {
        inform(QStringLiteral("错误号: %1 错误描述: %2").arg(e.number(), e.description()));
    }
    m_choosing = false;
    if (Combo3->count() > 0) {
        Combo3->setCurrentIndex(0);
        Combo3_Click();
    }
}

void frm合同收款::票据簿列表()
{
    const int i = Combo2->currentIndex();
    if (i < 0)
        return;
    const receipts::ReceiptType &t = ReceiptTypes[size_t(i)];
    // Lists emptied first, and chosen again after a read that failed.
    const QScopedValueRollback<bool> choosing(m_choosing, true);
    Combo5->clear();
    Combo8->clear();
    for (const common::ReceiptBook &b : common::openReceiptBooks(deptCode(), t.code()))
        Combo5->addItem(b.bookNumber + QLatin1Char(' ') + t.name());
    Combo5->setCurrentIndex(-1);
}

void frm合同收款::reofferBooks()
{
    const QString chosen = Combo5->currentText();
    票据簿列表();
    Combo5->setCurrentIndex(Combo5->findText(chosen));
    ListBlankReceiptNumbers();
}

void frm合同收款::ListBlankReceiptNumbers()
{
    Combo8->clear();
    if (Combo5->currentIndex() < 0)
        return;
    for (const common::ReceiptNumber &n : common::blankReceiptNumbers(receipts::firstWord(Combo5->currentText())))
        Combo8->addItem(n.number, n.id);
    if (Combo8->count() > 0)
        Combo8->setCurrentIndex(0);
}

void frm合同收款::Text10_Enter()
{
    const QString n = Text10->text().trimmed();
    db::Query q = db::exec(QStringLiteral("SELECT 入库单编号, 票据编号 FROM 票据 WHERE 票据编号 = ? ORDER BY ID"), {n});
    bool found = false;
    if (q.next()) {
        const QString book = q.value(0).toString();
        const QString number = q.value(1).toString();
        q.finish(); // the first such number; the lists below read again
        for (int i = 0; i < Combo5->count(); ++i) {
            if (receipts::firstWord(Combo5->itemText(i)) == book) {
                Combo5->setCurrentIndex(i);
                ListBlankReceiptNumbers();
                const int k = Combo8->findText(number);
                if (k >= 0) {
                    Combo8->setCurrentIndex(k);
                    found = true;
                }
                break;
            }
        }
    }
    if (!found) {
        // The number refused stays selected whole: the next one typed replaces it.
        platform::selectRefusedText(Text10);
        inform(QStringLiteral("未找到匹配的票据本和票据，请核对！"), QStringLiteral("提醒"));
    }
}

// ---- Confirmation ----

void frm合同收款::clearInvoice()
{
    MSFlexGrid2->setRows(1);
    LineRates.assign(1, DecimalText{});
    Command8->hide();
    Text4->hide();
    TreeView3->hide();
    for (int i = 1; i <= 3; ++i)
        Text1[i]->setText(QStringLiteral("0"));
}

bool frm合同收款::allElectricChecksPass()
{
    auto blank = [](const QLineEdit *box) { return box->text().trimmed().isEmpty(); };
    if (blank(Text1[4]) && blank(Text1[5])) {
        inform(QStringLiteral("请输入手机号码或电子信箱地址！"));
        return false;
    }
    if (!blank(Text1[5]) && !Text1[5]->text().contains(QLatin1Char('@'))) {
        inform(QStringLiteral("请输入合法电子信箱地址！"));
        Text1[5]->setFocus();
        return false;
    }
    if (Option5->isChecked()) {
        const QString texts[] = {QStringLiteral("全电专票必须填写购货人名称！"), QStringLiteral("全电专票必须填写购货人纳税识别号！"),
                                 QStringLiteral("全电专票必须填写购货人地址电话！"), QStringLiteral("全电专票必须填写购货人银行及账号！")};
        for (int i = 0; i < 4; ++i) {
            if (blank(Text5[i])) {
                inform(texts[i]);
                Text5[i]->setFocus();
                return false;
            }
        }
    } else if (blank(Text5[0])) {
        inform(QStringLiteral("全电普票必须填写购货人名称！"));
        Text5[0]->setFocus();
        return false;
    }
    // What the receipt would be refused for as the rows stand (a receipt still waiting for its
    // invoice, a contract that cannot take a receipt now, a plan line received elsewhere meanwhile)
    // is told before the question: a PC ticket is asked for only after it.
    if (const ledger::Done judged = ledger::judgeReceipt(allElectricReceipt({})); !judged) {
        refusedOnStoredRows(judged.refusal());
        showPendingRetry();
        return false;
    }
    // So are the lines the invoice cannot take.
    if (!CheckLeaseItemCount()) {
        inform(QStringLiteral("有多行“特定约束类型代码”为06的项目，\n代码为06的开票项目只能开具一条！\n\n请重新选择开票项目！"));
        return false;
    }
    if (platform::Prompt::show(QStringLiteral("您确定要开具“全电发票%1”吗？").arg(Option4->isChecked() ? QStringLiteral("普票") : QStringLiteral("专票")),
                               QStringLiteral("系统提示"), platform::PromptIcon::Question, platform::PromptButtons::YesNo)
        != platform::PromptAnswer::Yes)
        return false;
    return true;
}

void frm合同收款::whileBusy(const std::function<void()> &work)
{
    // No second click while the receipt is requested or written. The focus waits on the lines
    // meanwhile (not on the next button, 开票项目设置) and is back on 收款确定 afterwards.
    const platform::FocusParked parked({Command1}, MSFlexGrid2);
    Command1->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        work();
    } catch (...) {
        QApplication::restoreOverrideCursor();
        Command1->setEnabled(true);
        throw;
    }
    QApplication::restoreOverrideCursor();
    Command1->setEnabled(true);
}

void frm合同收款::handFocusToTheNextReceipt()
{
    // The next receipt starts back at the plans, which the panel's close leads to.
    platform::handFocusOver({Command1}, Image4);
}

std::vector<receipts::PlanAmount> frm合同收款::tickedPlans() const
{
    std::vector<receipts::PlanAmount> plans;
    const grid::FlexGrid &g = *MSFlexGrid1;
    // An open contract's new line, which 分摊 shows, is no plan line yet.
    for (int r = 1; r < g.Rows(); ++r)
        if (isTicked(r) && g.RowData(r) != 0)
            plans.push_back({int(g.RowData(r)), g.TextMatrix(r, 5), g.TextMatrix(r, 6)});
    return plans;
}

void frm合同收款::Command1_Click()
{
    if (MSFlexGrid2->Rows() <= 1)
        return;
    if (Option2[0]->isChecked() && !Combo2->currentText().contains(QStringLiteral("全电发票"))) {
        inform(QStringLiteral("票据类型请选择“全电发票”！"));
        Combo2->setFocus();
        return;
    }
    const std::vector<ledger::InvoiceLine> lines = invoiceLines();
    for (const ledger::InvoiceLine &l : lines) {
        if (l.itemCode.isEmpty()) {
            inform(QStringLiteral("请确定收费项目！"));
            return;
        }
    }
    if (Combo1->currentIndex() < 0 && !Check2->isChecked()) {
        inform(QStringLiteral("请选择收款方式！"));
        return;
    }
    if (Option2[0]->isChecked()) {
        if (!allElectricChecksPass())
            return;
        bool done = false;
        ReceiptBooked = false;
        whileBusy([&] { done = 全电发票处理(); });
        // A receipt stored shows the plans as stored, whether its invoice was issued or waits for
        // 全电票重新请求 (the plans are the same either way).
        const QString finished = QStringLiteral("收款处理完成！");
        const bool booked = std::exchange(ReceiptBooked, false);
        if (done)
            handFocusToTheNextReceipt();
        const bool shown = !booked || showPlansAsStored(done ? finished : QStringLiteral("收款已经保存。"));
        if (done) {
            Entered.markSaved();
            if (shown)
                inform(finished);
        }
        return;
    }
    if (!Check6->isChecked()) {
        inform(QStringLiteral("其它类型票据请勾选【无需打印票据】！"));
        return;
    }
    // A type whose books are issued needs one stocked and handed out to the department (none on a
    // company's first days): told before the question, as read now.
    if (const int i = Combo2->currentIndex(); ReceiptTypeKind() != 2 && i >= 0
        && common::openReceiptBooks(deptCode(), ReceiptTypes[size_t(i)].code()).empty()) {
        inform(QStringLiteral("没有【%1】的票据簿入库并领用到部门【%2】，请先进行票据入库及领用！").arg(Combo2->currentText(), Text3[1]->text()));
        return;
    }
    ledger::ReceiptInput in;
    in.contractNumber = Text3_0Tag;
    in.officeCode = officeCode();
    // A layout numbered here names its 编号字; a receipt type, the book chosen and its blank number.
    if (ReceiptTypeKind() == 2) {
        in.bookNumber = receipts::firstWord(Combo2->currentText());
    } else {
        in.bookNumber = Combo5->currentIndex() < 0 ? QString() : receipts::firstWord(Combo5->currentText()).trimmed();
        if (Combo8->currentIndex() >= 0)
            in.number = {Combo8->currentText(), Combo8->currentData().toInt()};
    }
    in.lines = lines;
    in.plans = receipts::planShares(tickedPlans());
    in.totalText = Text1[1]->text();
    in.invoiceDate = DTPicker2->date();
    in.receiptDate = DTPicker1->date();
    readBillHeader(in);
    in.preIssued = Check2->isChecked();
    in.userId = shell::Session::signIn().CurrentUserId;
    // The refusal judged the rows as stored now: the window shows them, the number's books or the
    // plans and items.
    const auto refused = [&](const ledger::Refusal &refusal) {
        if (refusal.kind != ledger::Refusal::Kind::NumberTaken)
            return refusedOnStoredRows(refusal);
        inform(refusal.text);
        reofferBooks();
    };
    // A number used, voided or written off elsewhere, a book closed, a contract no longer in force:
    // told before the question, as the stored rows give them now.
    if (const ledger::Done judged = ledger::judgeReceiptWithoutPrinting(in); !judged)
        return refused(judged.refusal());
    if (platform::Prompt::show(QStringLiteral("您确定要不打印票据进行收款吗？"), QStringLiteral("系统提示"),
                               platform::PromptIcon::Question, platform::PromptButtons::YesNo)
        != platform::PromptAnswer::Yes)
        return;

    std::optional<ledger::Result<ledger::RecordedReceipt>> result;
    whileBusy([&] { result.emplace(ledger::recordReceiptWithoutPrinting(in)); });
    if (!*result)
        return refused(result->refusal());
    const ledger::RecordedReceipt &recorded = result->value();
    if (recorded.madeHere) {
        Combo5->clear();
        Combo5->addItem(recorded.bookNumber + QStringLiteral(" 自定义票据"));
        Combo5->setCurrentIndex(0);
        Combo8->clear();
    } else {
        const int used = Combo8->findData(recorded.number.id);
        if (used >= 0)
            Combo8->removeItem(used);
        if (Combo8->count() > 0)
            Combo8->setCurrentIndex(0);
    }
    handFocusToTheNextReceipt();
    clearInvoice();
    const QString recordedText = QStringLiteral("合同不打印票据收款处理成功！");
    // Recorded all the same when the plans cannot be read again (said so).
    const bool shown = showPlansAsStored(recordedText);
    Entered.markSaved();
    if (shown)
        inform(recordedText);
}

// ---- History and the other buttons ----

void frm合同收款::Command11_Click()
{
    grid::FlexGridRows rows = receipts::loadReceiptHistory(Text3_0Tag);
    const bool any = !rows.isEmpty();
    grid::FlexGrid &g = *MSFlexGrid3;
    g.setRedraw(false);
    g.setRows(1);
    g.replaceBody(std::move(rows));
    // Columns only grow, to the widest text shown (each character measured once, not each text).
    const std::vector<double> widths = grid::columnTextWidths(g, this, 1);
    for (int c = 0; c < 7 && c < int(widths.size()); ++c) {
        const int width = int(widths[size_t(c)]) + 90;
        if (any && width > g.ColWidth(c))
            g.setColWidth(c, width);
    }
    g.setRedraw(true);
    Picture2->show();
    Picture2->raise();
}

void frm合同收款::Command12_Click() { Picture2->hide(); }

void frm合同收款::MSFlexGrid3_Click()
{
    grid::FlexGrid &g = *MSFlexGrid3;
    if (g.Rows() <= 1)
        return;
    g.setCol(0);
    g.setColSel(g.Cols() - 1);
}

void frm合同收款::Command3_Click()
{
    frm票据查询 query(this);
    query.Tag = Text3_0Tag;
    query.List1Tag = receipts::firstWord(Text3[1]->text());
    platform::DialogRunner::exec(query);
    // A reissue, void or collection stored there, or a receipt another workstation made meanwhile,
    // moves what the plans have received: the plans are read again, the receipt being entered kept
    // (each tick by its line, where the line still takes it).
    try {
        reloadReceiptPlans();
    } catch (const std::exception &e) {
        // What was stored there stands; the plans shown are those before it, read again when the
        // window reopens.
        if (query.Stored.isEmpty())
            common::NotShownAgainMessage(e);
        else
            common::StoredNotShownMessage(query.Stored, e);
    }
}

void frm合同收款::MSFlexGrid3_DblClick()
{
    if (MSFlexGrid3->Rows() <= 1)
        return;
    Picture2->hide();
    Command3_Click();
}

void frm合同收款::Command26_Click()
{
    Picture7->setGeometry(0, 0, width(), height());
    Picture7->show();
    Picture7->raise();
    Text12[1]->setText(Text1[1]->text());
    Text12[0]->clear();
    Text12[0]->setFocus();
}

void frm合同收款::Command19_Click() { Picture7->hide(); }

void frm合同收款::Command16_Click()
{
    if (MSFlexGrid2->Rows() <= 1) {
        inform(QStringLiteral("没有开票信息，请输入！"));
    } else if (Combo2->currentIndex() < 0) {
        inform(QStringLiteral("请选择票据类型！"));
        Combo2->setFocus();
    } else {
        inform(QStringLiteral("打印增值税纸质发票功能关闭！\n\n请勾选【无需打印票据】！"));
    }
}

void frm合同收款::Command4_Click()
{
    ActivatedOnce = false;
    reject();
}

// ---- Header library ----

void frm合同收款::fillHeaderList(const std::vector<receipts::InvoiceHeader> &headers)
{
    Text6->clear();
    List1->clear();
    for (const receipts::InvoiceHeader &h : headers) {
        auto *item = new QListWidgetItem(h.name, List1);
        item->setData(Qt::UserRole, h.id);
    }
    if (List1->count() > 0) {
        List1->setCurrentRow(0);
        Text6->setText(List1->item(0)->text());
    }
}

// The header library read for the open list: a read that fails leaves none of the entries listed
// before (another keyword's), so that 确定 cannot take one of them for the keyword now shown.
std::vector<receipts::InvoiceHeader>
frm合同收款::readHeaderList(const std::function<std::vector<receipts::InvoiceHeader>()> &read)
{
    try {
        return read();
    } catch (...) {
        List1->clear();
        throw;
    }
}

void frm合同收款::Command6_Click()
{
    const std::vector<receipts::InvoiceHeader> headers = receipts::loadInvoiceHeaders();
    if (headers.empty()) {
        inform(QStringLiteral("发票抬头库为空，请导入抬头库数据！"));
        Picture1->hide();
        return;
    }
    fillHeaderList(headers);
    Picture1->move((width() - Picture1->width()) / 2, (height() - Picture1->height()) / 2);
    Picture1->show();
    Picture1->raise();
    Picture4->setEnabled(false);
}

void frm合同收款::Command7_Click()
{
    const std::vector<receipts::InvoiceHeader> headers = readHeaderList([] { return receipts::loadInvoiceHeaders(); });
    if (headers.empty()) {
        inform(QStringLiteral("发票抬头库为空，请导入抬头库数据！"));
        Command10_Click();
        return;
    }
    fillHeaderList(headers);
}

// The entry of the list the user sees chosen: the list's current entry once a click with Ctrl took
// its choice away is none.
QListWidgetItem *frm合同收款::chosenHeader() const
{
    const QList<QListWidgetItem *> chosen = List1->selectedItems();
    return chosen.isEmpty() ? nullptr : chosen.front();
}

void frm合同收款::Command9_Click()
{
    QListWidgetItem *item = chosenHeader();
    if (!item)
        return;
    const std::optional<receipts::InvoiceHeader> h = receipts::invoiceHeader(item->data(Qt::UserRole).toInt());
    if (!h) {
        inform(QStringLiteral("所选抬头已不在抬头库中，请重新选择！"));
        Command7_Click();
        return;
    }
    for (int i = 0; i < 4; ++i)
        Text5[i]->clear();
    auto fill = [](QLineEdit *box, const QString &value, bool isNull) {
        box->setText(receipts::cleaned(isNull ? box->text() : value));
    };
    fill(Text5[0], h->name, h->nameNull);
    fill(Text5[1], h->taxNumber, h->taxNull);
    fill(Text5[2], h->addressPhone, h->addressNull);
    fill(Text5[3], h->bankAccount, h->bankNull);
    fill(Text1[4], h->mobile, h->mobileNull);
    fill(Text1[5], h->email, h->emailNull);
    Command10_Click();
}

void frm合同收款::Command10_Click()
{
    Picture4->setEnabled(true); // before the list hides: the focus goes back to 发票抬头库
    Picture1->hide();
}

void frm合同收款::Text6_Enter()
{
    const QString keyword = Text6->text().trimmed();
    if (keyword.isEmpty())
        return;
    const std::vector<receipts::InvoiceHeader> headers =
        readHeaderList([&] { return receipts::searchInvoiceHeaders(keyword); });
    if (headers.empty())
        return;
    fillHeaderList(headers);
}

void frm合同收款::List1_Click()
{
    if (QListWidgetItem *item = chosenHeader())
        Text6->setText(item->text());
}
