/*
 * Shows one stored contract across three tabs without storing anything: its basic fields, its
 * payment or receipt plan with balances, and its node control plan. Each activation first reloads
 * the type and supplier lists and then reads the contract whose number stands in Text1, because
 * the record's codes are looked up among those list entries. clearContract and m_shownNumber
 * together decide whether a failed read blanks the form or keeps the contract already shown. A
 * picker at kNoDate means no date. Double-clicking a picker returns it to kNoDate, and choosing a
 * term unit derives the end date from the effective date.
 */
#include "contract/frm合同信息浏览.h"
#include "db/query.h"

#include "common/datefield.h"
#include "common/datetext.h"
#include "common/errors.h"
#include "common/money.h"
#include "common/numbertext.h"
#include "common/windowhelpers.h"
#include "db/storedfact.h"
#include "contract/contract_browse.h"
#include "grid/flexgrid.h"
#include "grid/windowhelpers.h"
#include "ledger/life.h"
#include "platform/prompt.h"
#include "platform/screenunits.h"
#include "platform/storedtext.h"
#include "shell/childactivation.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace contract;

namespace {
// Stands for no date: it is the pickers' lowest value, what an empty or unreadable stored date
// shows as, and what clearing or a double click sets.
const QDate kNoDate(1000, 1, 1);
// Plan grid headers: ShowContractBrowse picks the receivable set for a receipt plan and this one
// for any other money kind, and the constructor starts with this one.
const QString kPayableFormat = QStringLiteral("序|计划付款日期|计划付款金额|已付金额     |余额        |科目代号|");
const QString kReceivableFormat = QStringLiteral("序|计划收款日期|计划收款金额|已收金额     |余额        |科目代号|");

using db::textOf;

// Reads the stored value as date text through common::readDate; an empty or unreadable value gives
// kNoDate.
QDate dateOf(const QVariant &v)
{
    const std::optional<QDate> d = common::readDate(textOf(v));
    return d ? *d : kNoDate;
}

// Selects the first item from index from whose text, up to its first space, equals code; an item
// "K7 rest" matches code "K7". When nothing matches, the current index is left as it was, so
// callers reset it first; Combo4 passes 1 so its leading 无 is never matched.
void selectByCode(QComboBox *box, const QString &code, int from = 0)
{
    for (int i = from; i < box->count(); ++i)
        if (box->itemText(i).section(QLatin1Char(' '), 0, 0) == code) {
            box->setCurrentIndex(i);
            return;
        }
}
} // namespace

frm合同信息浏览::frm合同信息浏览()
{
    setObjectName(QStringLiteral("frm合同信息浏览"));
    setWindowTitle(QStringLiteral("合同信息浏览"));
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    auto *v = new QVBoxLayout(this);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    v->addWidget(SSTab1, 1);

    auto *page = new QWidget;
    auto *g = new QGridLayout(page);
    auto edit = [page](const QString &name) {
        auto *e = new QLineEdit(page);
        e->setObjectName(name);
        return e;
    };
    auto picker = [page](const QString &name) {
        auto *d = new common::DateField(page);
        d->setObjectName(name);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setDateRange(kNoDate, QDate(9999, 12, 31));
        d->setDate(kNoDate);
        return d;
    };
    auto combo = [page](const QString &name, bool editable) {
        auto *c = new QComboBox(page);
        c->setObjectName(name);
        c->setEditable(editable);
        return c;
    };
    Text1 = edit(QStringLiteral("Text1"));
    Text2 = edit(QStringLiteral("Text2"));
    Combo1 = combo(QStringLiteral("Combo1"), false);
    DTPicker1 = picker(QStringLiteral("DTPicker1"));
    DTPicker2 = picker(QStringLiteral("DTPicker2"));
    Text3 = edit(QStringLiteral("Text3"));
    Combo2 = combo(QStringLiteral("Combo2"), true);
    Combo2->addItems({QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("日")});
    Combo2->setCurrentIndex(-1); // no unit before a contract's
    DTPicker3 = picker(QStringLiteral("DTPicker3"));
    DTPicker4 = picker(QStringLiteral("DTPicker4"));
    Combo3 = combo(QStringLiteral("Combo3"), false);
    Combo3->addItems({QStringLiteral("签约中"), QStringLiteral("履行中"), QStringLiteral("中止"), QStringLiteral("履行完成")});
    Combo3->setCurrentIndex(-1);
    Check1 = new QCheckBox(QStringLiteral("合格供方"), page);
    Check1->setObjectName(QStringLiteral("Check1"));
    Combo4 = combo(QStringLiteral("Combo4"), true);
    Text4 = edit(QStringLiteral("Text4"));
    Text5 = edit(QStringLiteral("Text5"));
    Text6 = edit(QStringLiteral("Text6"));
    Text7 = edit(QStringLiteral("Text7"));
    Text8 = edit(QStringLiteral("Text8"));
    Text10 = edit(QStringLiteral("Text10"));
    Text13 = edit(QStringLiteral("Text13"));
    Text9 = edit(QStringLiteral("Text9"));
    Text14 = edit(QStringLiteral("Text14"));
    Text15 = edit(QStringLiteral("Text15"));
    Text11 = new QPlainTextEdit(page);
    Text11->setObjectName(QStringLiteral("Text11"));
    Text12 = edit(QStringLiteral("Text12"));

    auto label = [page](const QString &text) {
        auto *l = new QLabel(text, page);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    auto termBox = new QHBoxLayout;
    termBox->addWidget(Text3, 1);
    termBox->addWidget(Combo2);
    auto rateBox = new QHBoxLayout;
    rateBox->addWidget(Text13, 1);
    rateBox->addWidget(new QLabel(QStringLiteral("%"), page));
    // Each row lists label and field pairs, the label going in column 2i and the field in column
    // 2i+1; a field entry is either a widget or a layout, and any non-widget entry is treated as a
    // QLayout.
    const std::vector<std::vector<std::pair<QString, QObject *>>> rows{
        {{QStringLiteral("合同编号"), Text1}, {QStringLiteral("合同名称"), Text2}},
        {{QStringLiteral("合同类别"), Combo1}, {QStringLiteral("合同签订日期"), DTPicker1}, {QStringLiteral("合同生效日期"), DTPicker2}},
        {{QStringLiteral("合同期限"), termBox}, {QStringLiteral("合同终止日期"), DTPicker3}, {QStringLiteral("合同中止日期"), DTPicker4}},
        {{QStringLiteral("合同状态"), Combo3}, {QString(), Check1}, {QStringLiteral("合格供方名称"), Combo4}},
        {{QStringLiteral("对方单位"), Text4}, {QStringLiteral("对方开户行"), Text5}},
        {{QStringLiteral("对方帐号"), Text6}, {QStringLiteral("对应部门"), Text7}},
        {{QStringLiteral("本方签约人"), Text8}, {QStringLiteral("合同金额"), Text10}, {QStringLiteral("约定税率"), rateBox}},
        {{QStringLiteral("对方签约人"), Text9}, {QStringLiteral("是否含税"), Text14}, {QStringLiteral("闭口开口"), Text15}},
        {{QStringLiteral("主要条款"), Text11}},
        {{QStringLiteral("对应续约合同编号"), Text12}}};
    for (int r = 0; r < int(rows.size()); ++r) {
        const auto &row = rows[size_t(r)];
        for (int i = 0; i < int(row.size()); ++i) {
            // Spans keep every row ending at column 5: a lone pair's field spans columns 1 to 5, a
            // two-pair row's second field starts at column 3 with span 3, and three pairs fill
            // columns 0 to 5 with span 1.
            const int span = row.size() == 1 ? 5 : (row.size() == 2 && i == 1 ? 3 : 1);
            // An empty label gets no label widget; the qualified-supplier checkbox carries its own
            // text.
            if (!row[size_t(i)].first.isEmpty())
                g->addWidget(label(row[size_t(i)].first), r, i * 2);
            if (auto *w = qobject_cast<QWidget *>(row[size_t(i)].second))
                g->addWidget(w, r, i * 2 + 1, 1, span);
            else
                g->addLayout(static_cast<QLayout *>(row[size_t(i)].second), r, i * 2 + 1, 1, span);
        }
    }
    // Row 8 holds the clauses box, so the multi-line text takes the spare height; columns 1, 3 and
    // 5 are the field columns that share spare width.
    g->setRowStretch(8, 1);
    for (int c = 1; c < 6; c += 2)
        g->setColumnStretch(c, 1);
    SSTab1->addTab(page, QStringLiteral("基本信息"));

    auto *planPage = new QWidget;
    auto *pv = new QVBoxLayout(planPage);
    MSFlexGrid1 = new grid::FlexGrid(planPage);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    // Starts with the payable headers and the header row only; each load sets the headers again
    // for its contract.
    MSFlexGrid1->setFormatString(kPayableFormat);
    MSFlexGrid1->setRows(1);
    Label20 = new QLabel(QStringLiteral("合计"), planPage);
    Label20->setObjectName(QStringLiteral("Label20"));
    pv->addWidget(MSFlexGrid1, 1);
    pv->addWidget(Label20);
    SSTab1->addTab(planPage, QStringLiteral("付款计划及支付情况"));

    MSFlexGrid2 = new grid::FlexGrid;
    MSFlexGrid2->setObjectName(QStringLiteral("MSFlexGrid2"));
    MSFlexGrid2->setFormatString(
        QStringLiteral("<序|<阶段      |<要求                     |<时间节点   |完成情况             |检查人     |检查日期|"));
    MSFlexGrid2->setRows(1);
    SSTab1->addTab(MSFlexGrid2, QStringLiteral("节点控制计划"));

    Command4 = new QPushButton(QStringLiteral("关闭"), this);
    Command4->setObjectName(QStringLiteral("Command4"));
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(Command4);
    v->addLayout(bottom);
    resize(900, 620);

    connect(Command4, &QPushButton::clicked, this, [this] { close(); });
    connect(Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });
    connect(Combo2, qOverload<int>(&QComboBox::activated), this, [this] { Combo2_Click(); });
    // Double clicks arrive on the line edit inside each date edit, so the filter goes there and
    // eventFilter maps the edit back to its picker.
    for (QDateEdit *d : {DTPicker1, DTPicker2, DTPicker3, DTPicker4})
        d->findChild<QLineEdit *>()->installEventFilter(this);
    // These boxes get the Enter handling in eventFilter.
    for (QWidget *w : std::initializer_list<QWidget *>{Text1, Text2, Text3, Text4, Text5, Text6, Text7, Text8, Text9, Text10,
                                                      Text11, Text12})
        w->installEventFilter(this);
    common::installNumericKeyFilter(Text3);
    common::installNumericKeyFilter(Text10);
    // Run once so Combo4 starts disabled, matching the unticked checkbox.
    Check1_Click();
    // Loaded when shown and when the user comes back from another window, not when a message box
    // of its own closes.
    shell::ChildActivation::watch(this, [this] { Form_Activate(); });
}

bool frm合同信息浏览::eventFilter(QObject *watched, QEvent *event)
{
    // A double click on a picker's inner edit resets that picker to kNoDate and is consumed, so
    // the edit does not also act on it.
    if (event->type() == QEvent::MouseButtonDblClick)
        for (QDateEdit *d : {DTPicker1, DTPicker2, DTPicker3, DTPicker4})
            if (watched == d->findChild<QLineEdit *>()) {
                DTPicker_DblClick(d);
                return true;
            }
    if (event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        // Consuming the key means no watched box ever receives it, which is why the newline for
        // Text11 is inserted by hand.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter moves on; the multi-line clauses box keeps its line break as well.
            if (watched == Text11)
                Text11->insertPlainText(QStringLiteral("\n"));
            focusNextChild();
            return true;
        }
    }
    // Every other event goes on as usual.
    return QWidget::eventFilter(watched, event);
}

void frm合同信息浏览::Form_Activate()
{
    // The window stores nothing: what was typed into its boxes is shown over by the contract as
    // stored now, without a question about work that could never be kept.
    LoadBrowseLists();
    // The lists come first: ShowContractBrowse selects type and supplier by code among the entries
    // loaded here.
    ShowContractBrowse();
}

void frm合同信息浏览::LoadBrowseLists()
{
    try {
        // Reloading drops the earlier selection, which the following ShowContractBrowse sets
        // again.
        Combo1->clear();
        Combo1->addItems(contractTypeEntries());
        Combo1->setCurrentIndex(-1); // none chosen until the contract's type is found
        Combo4->clear();
        // Index 0 is the no-supplier entry: clearContract and the load return to it, and
        // selectByCode searches from 1.
        Combo4->addItem(QStringLiteral("无"));
        Combo4->addItems(departmentSupplierEntries(Text10->property("Tag").toString()));
    } catch (const std::exception &e) {
        common::ErrorDescriptionMessage(e);
    }
}

void frm合同信息浏览::fitCell(grid::FlexGrid *g, int row, int col)
{
    // Columns only grow: a later load never narrows them.
    const int w = int(platform::pixelsToTwipsX(QFontMetrics(font()).horizontalAdvance(g->TextMatrix(row, col)))) + 90;
    if (w > g->ColWidth(col))
        g->setColWidth(col, w);
}

void frm合同信息浏览::clearContract()
{
    // With no shown number, a later failed read of any non-empty number clears the form.
    m_shownNumber.clear();
    // Text1 is left alone, so the number typed stays for the next read.
    for (QLineEdit *box : {Text2, Text3, Text4, Text5, Text6, Text7, Text8, Text9, Text10, Text12, Text13, Text14, Text15})
        box->clear();
    platform::showStoredText(Text11, QString());
    for (QDateEdit *picker : {DTPicker1, DTPicker2, DTPicker3, DTPicker4})
        picker->setDate(kNoDate);
    Combo1->setCurrentIndex(-1);
    Combo2->setEditText(QString());
    Combo3->setCurrentIndex(-1);
    Check1->setChecked(false);
    Combo4->setCurrentIndex(0);
    // Both grids keep only their header row.
    MSFlexGrid1->setRows(1);
    MSFlexGrid2->setRows(1);
    Label20->clear();
}

void frm合同信息浏览::ShowContractBrowse()
{
    // Nothing of a contract stays under another's number: one whose reading fails, or a number
    // that bears none, shows nothing (the contract shown, read again and failing, stays as read).
    std::optional<BrowsedContract> c;
    try {
        // An empty result means the number matches no contract; an exception means the read itself
        // failed.
        c = browsedContract(Text1->text());
    } catch (const std::exception &e) {
        if (Text1->text() != m_shownNumber)
            clearContract();
        common::ErrorDescriptionMessage(e);
        return;
    }
    if (!c) {
        clearContract();
        platform::Prompt::show(QStringLiteral("没有找到编号为【") + Text1->text() + QStringLiteral("】的合同！"),
                               {}, platform::PromptIcon::Information);
        return;
    }
    // Recorded before the fields are filled, so a later failed read of this same number keeps what
    // is shown.
    m_shownNumber = Text1->text();
    Text2->setText(textOf(c->name));
    // A contract without a type (or status) the list holds shows none, not the one before.
    Combo1->setCurrentIndex(-1);
    if (!textOf(c->typeCode).isEmpty())
        selectByCode(Combo1, textOf(c->typeCode));
    DTPicker1->setDate(dateOf(c->signingDate));
    DTPicker2->setDate(dateOf(c->effectiveDate));
    Text3->setText(textOf(c->term));
    // Combo2 is editable, so a stored unit outside 年, 月 and 日 still appears as its text.
    Combo2->setCurrentText(textOf(c->termUnit));
    DTPicker3->setDate(dateOf(c->endDate));
    DTPicker4->setDate(dateOf(c->suspensionDate));
    // findText gives -1 for a status not among the four, which shows none.
    Combo3->setCurrentIndex(textOf(c->status).isEmpty() ? -1 : Combo3->findText(textOf(c->status)));
    Check1->setChecked(db::storedFlag(c->qualifiedSupplier));
    // The combo goes back to 无 first; a supplier is chosen only for a qualified-supplier contract
    // that has a supplier code.
    Combo4->setCurrentIndex(0);
    if (Check1->isChecked() && !textOf(c->supplierCode).isEmpty())
        selectByCode(Combo4, textOf(c->supplierCode), 1);
    Text4->setText(textOf(c->counterparty));
    Text5->setText(textOf(c->bank));
    Text6->setText(textOf(c->account));
    Text8->setText(textOf(c->ourSigner));
    Text9->setText(textOf(c->theirSigner));
    // A null amount shows as 0.00, while a null tax rate shows as an empty box.
    Text10->setText(c->amount.isNull() ? QStringLiteral("0.00")
                                       : common::formatNumber(common::decimalOf(c->amount), QStringLiteral("#.00")));
    platform::showStoredText(Text11, textOf(c->clauses));
    Text7->setText(textOf(c->department));
    Text12->setText(textOf(c->renewalNumber));
    Text13->setText(c->agreedTaxRate.isNull() ? QString()
                                              : common::formatNumber(common::decimalOf(c->agreedTaxRate), QStringLiteral("0.00")));
    Text14->setText(db::storedFlag(c->includesTax) ? QStringLiteral("含税合同") : QStringLiteral("不含税合同"));
    Text15->setText(db::storedFlag(c->openContract) ? QStringLiteral("开口合同") : QStringLiteral("闭口合同"));

    // Trimmed for the plan and node queries, whereas the contract itself was read by the number
    // exactly as typed.
    const QString number = Text1->text().trimmed();
    // The plan and the nodes are read anew: a contract of no plan kind, or a reading that fails,
    // leaves none of the contract shown before.
    MSFlexGrid1->setRows(1);
    MSFlexGrid2->setRows(1);
    Label20->clear();
    try {
        // Only a contract whose category has a money kind gets plan rows; otherwise the grid stays
        // at its header and Label20 stays empty.
        if (const std::optional<ledger::PlanKind> money = ledger::moneyKindOf(c->category)) {
            const bool receivable = *money == ledger::PlanKind::Receipt;
            grid::FlexGrid *g = MSFlexGrid1;
            g->setFormatString(receivable ? kReceivableFormat : kPayableFormat);
            g->setRows(1);
            common::DecimalText planned, remainder;
            const QDate today = QDate::currentDate();
            for (const PlanInstalment &l : planInstalments(number, receivable)) {
                // Each instalment adds one row, and column 0 numbers it by its row index, so the
                // first instalment shows 1.
                g->setRows(g->Rows() + 1);
                const int r = g->Rows() - 1;
                g->setRow(r);
                g->setTextMatrix(r, 0, QString::number(r));
                g->setTextMatrix(r, 1, l.date.isValid() ? l.date.toString(QStringLiteral("yyyy-MM-dd")) : QString());
                g->setTextMatrix(r, 2, common::formatNumber(common::decimalOf(l.planned), QStringLiteral("0.00")));
                g->setTextMatrix(r, 3, common::formatNumber(l.paid, QStringLiteral("0.00")));
                g->setTextMatrix(r, 4, common::formatNumber(l.remainder, QStringLiteral("0.00")));
                g->setTextMatrix(r, 5, l.subjectCodes);
                // Column 6 keeps the instalment id, which is hidden once all rows are in.
                g->setTextMatrix(r, 6, QString::number(l.id));
                planned = common::add(planned, common::decimalOf(l.planned));
                // Remainders are summed by the leading number of their text: instalments with
                // 120.50 and 0 left give 120.50 in the label.
                remainder = common::add(remainder, common::readLeadingNumber(l.remainder));
                // An instalment due today or earlier that still has a remainder gets its date cell
                // shaded, for example one due yesterday with 300.00 left; a fully paid one is not
                // shaded. setRow and setCol pick the cell that setCellBackColor paints.
                if (l.date.isValid() && l.date <= today && !common::readLeadingNumber(l.remainder).isZero()) {
                    g->setCol(1);
                    g->setCellBackColor(QApplication::palette().color(QPalette::Button));
                }
                for (int col = 1; col <= 6; ++col)
                    fitCell(g, r, col);
            }
            grid::fitRowNumbers(*g);
            // Hidden after the loop, since fitCell may have widened column 6 for the id text.
            g->setColWidth(6, 0);
            Label20->setText(QStringLiteral("合同总金额：") + common::formatNumber(planned, QStringLiteral("0.00")) +
                             (receivable ? QStringLiteral("   应收余额：") : QStringLiteral("   应付余额：")) +
                             common::formatNumber(remainder, QStringLiteral("0.00")));
        }
        grid::FlexGrid *p = MSFlexGrid2;
        p->setRows(1);
        // The last column carries each node's id and is hidden before any row is added.
        p->setColWidth(p->Cols() - 1, 0);
        for (const PerformanceNode &n : performancePlan(number)) {
            p->setRows(p->Rows() + 1);
            const int r = p->Rows() - 1;
            const QStringList cells{QString::number(r), n.stage, n.requirement, n.due, n.completion, n.checker, n.checkDate};
            for (int col = 0; col < cells.size(); ++col) {
                p->setTextMatrix(r, col, cells[col]);
                fitCell(p, r, col);
            }
            p->setTextMatrix(r, p->Cols() - 1, QString::number(n.id));
        }
    } catch (const std::exception &e) {
        // After a failing plan or node read, the basic fields stay as loaded.
        common::ErrorDescriptionMessage(e);
    }
}

// The supplier list is usable only while the qualified-supplier box is ticked.
void frm合同信息浏览::Check1_Click() { Combo4->setEnabled(Check1->isChecked()); }

void frm合同信息浏览::Combo2_Click()
{
    // Nothing happens without a term.
    if (Text3->text().isEmpty())
        return;
    const common::DecimalText n = common::readLeadingNumber(Text3->text());
    // Whole units only: a fraction is cut, as the date arithmetic counts whole units.
    const int units = int(std::clamp(n.toDouble(), -100000.0, 100000.0));
    // The end date counts from whatever DTPicker2 holds, kNoDate included.
    const QDate from = DTPicker2->date();
    QDate to;
    // A term of 18 with 月 sets the end 18 months after the effective date; a typed unit outside 年,
    // 月 and 日 changes nothing.
    const QString unit = Combo2->currentText();
    if (unit == QStringLiteral("年"))
        to = from.addYears(units);
    else if (unit == QStringLiteral("月"))
        to = from.addMonths(units);
    else if (unit == QStringLiteral("日"))
        to = from.addDays(units);
    else
        return;
    // A result that is invalid or outside the picker's range leaves the end date unchanged.
    if (to.isValid() && to >= DTPicker3->minimumDate() && to <= DTPicker3->maximumDate())
        DTPicker3->setDate(to);
}

// Used by eventFilter for all four pickers, so a double click on any of them shows no date.
void frm合同信息浏览::DTPicker_DblClick(QDateEdit *picker) { picker->setDate(kNoDate); }
