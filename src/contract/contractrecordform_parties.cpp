// The record form's related parties: the party grid and its editors (role list, name box, name
// matches, bank data panel), deleting a stored party through the ledger's command, and the supplier
// picker.
#include "contract/contractrecordform.h"

#include "common/errors.h"
#include "contract/recordform_shared.h"
#include "grid/flexgrid.h"
#include "grid/rowtools.h"
#include "ledger/contractlife.h"
#include "ledger/life.h"
#include "platform/focushandover.h"
#include "platform/screenunits.h"
#include "platform/textentry.h"

#include <QFontMetrics>
#include <algorithm>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>

namespace contract {

void ContractRecordForm::LoadPartyAttributes()
{
    const QStringList roles = partyRoles();
    Combo1->blockSignals(true);
    Combo1->clear();
    Combo1->addItems(roles);
    Combo1->blockSignals(false);
    if (!roles.isEmpty())
        selectListEntry(Combo1, 0, &ContractRecordForm::Combo1_Click);
}

void ContractRecordForm::刷新合同相关方(const QString &contractId)
{
    bool ok = false;
    const int id = contractId.toInt(&ok);
    const std::vector<Party> parties = ok ? contractParties(id) : std::vector<Party>{};
    grid::FlexGrid *g = MSFlexGrid5;
    const int last = g->Cols() - 1;
    g->setRedraw(false);
    g->setRows(1);
    m_partyDataKept.clear();
    auto append = [&](const Party &p, int number) {
        g->setRows(g->Rows() + 1);
        const int r = g->Rows() - 1;
        g->setTextMatrix(r, 0, QString::number(number));
        setPartyCells(r, 1, {p.role, p.name, p.supplierNumber, p.bank, p.account, p.taxNumber});
        g->setTextMatrix(r, last, p.id);
    };
    int number = 0;
    QHash<QString, QString> versions;
    for (const Party &p : parties) {
        append(p, ++number);
        versions.insert(p.id, p.version);
    }
    // A contract stored without party rows shows its counterparty, with the bank data it has
    // (where the window offers that row).
    if (m_profile.counterpartyAsPartyRow && parties.empty() && !LoadedCounterpartyName.isEmpty()) {
        Party counterparty = m_storedCounterparty;
        counterparty.role = QStringLiteral("甲方");
        counterparty.name = LoadedCounterpartyName;
        counterparty.id.clear();
        append(counterparty, 1);
    }
    // A draft in "未提交" (and a new one) gets an empty row for the next party; a draft in another
    // state (the renewal made at termination, "签约中") adds one by a role picked on its last row.
    if (Tag == kNewMode
        || (ledger::allows(loadedLife(), ledger::ContractAction::Edit) && loadedLife().state == QStringLiteral("未提交")))
        g->setRows(g->Rows() + 1);
    g->setRedraw(true);
    m_shownParties = shownRowsOf(g, versions);
    m_partyRowsAsShown = m_shownParties;
}

Party ContractRecordForm::partyRow(int row) const
{
    const grid::FlexGrid *g = MSFlexGrid5;
    return Party{g->TextMatrix(row, 1), g->TextMatrix(row, 2), g->TextMatrix(row, 3), g->TextMatrix(row, 4),
                 g->TextMatrix(row, 5), g->TextMatrix(row, 6), g->TextMatrix(row, g->Cols() - 1)};
}

void ContractRecordForm::setPartyCells(int row, int fromCol, const QStringList &texts)
{
    for (int i = 0; i < texts.size(); ++i)
        MSFlexGrid5->setTextMatrix(row, fromCol + i, texts[i]);
}

void ContractRecordForm::MSFlexGrid5_Click()
{
    grid::FlexGrid *g = MSFlexGrid5;
    if (g->Rows() <= 1 || !m_profile.partyEditing)
        return;
    platform::handFocusOver({Command36, Command4, Command37, Command38, Picture7, Text8, List3}, g);
    for (QWidget *w : std::initializer_list<QWidget *>{Command36, Command4, Command37, Command38, Picture7, Text8, List3})
        w->hide();
    const int row = g->Row();
    const QPoint origin = g->mapTo(Picture3, QPoint(0, 0));
    const QRect cell = g->cellRect(row, g->Col()).translated(origin);
    switch (g->Col()) {
    case 1:
        Command36->setGeometry(cell.right() - cell.height() + 1, cell.top(), cell.height(), cell.height());
        Command36->show();
        Command36->raise();
        break;
    case 2: {
        const int top = cell.top();
        Command4->adjustSize();
        Command37->adjustSize();
        Command38->adjustSize();
        const int h = cell.height();
        const int right = origin.x() + g->width() - platform::twipsToPixelsX(300);
        Command4->setGeometry(right - Command4->width(), top, Command4->width(), h);
        Command37->setGeometry(Command4->x() - 2 - Command37->width(), top, Command37->width(), h);
        Command38->setGeometry(Command37->x() - 2 - Command38->width(), top, Command38->width(), h);
        Text8->setGeometry(cell);
        Text8->setText(g->TextMatrix(row, 2));
        for (QWidget *w : std::initializer_list<QWidget *>{Text8, Command38, Command37, Command4}) {
            w->show();
            w->raise();
        }
        Text8->setFocus();
        Text8->selectAll();
        break;
    }
    case 0:
        if (!g->TextMatrix(row, 1).isEmpty() && !g->TextMatrix(row, 2).isEmpty()) {
            Picture7->move(origin.x() + 2, cell.top() + (cell.height() - Picture7->height()) / 2);
            Picture7->show();
            Picture7->raise();
        }
        break;
    default:
        break;
    }
}

void ContractRecordForm::MSFlexGrid5_Scroll()
{
    // The names found and the panels stay with what they hold. A control that goes with the focus
    // hands it to the grid, never on to a box of the form whose keys would change its text.
    if (MSFlexGrid5->isEnabled())
        platform::handFocusOver({Picture7, Command4, Command36, Command37, Command38, Combo1, Text8}, MSFlexGrid5);
    for (QWidget *w : std::initializer_list<QWidget *>{Picture7, Command4, Command36, Command37, Command38, Combo1, Text8})
        w->hide();
}

void ContractRecordForm::Command36_Click()
{
    Combo1->setVisible(!Combo1->isVisible());
    const QPoint origin = MSFlexGrid5->mapTo(Picture3, QPoint(0, 0));
    const QRect roleColumn = MSFlexGrid5->cellRect(0, 1).translated(origin);
    Combo1->move(roleColumn.left(), Command36->y() + Command36->height() + 1);
    Combo1->raise();
    setTag(Combo1, QStringLiteral("lieb"));
    // The list shows the row's role chosen; on a row with no role, or one the list does not hold,
    // it shows none (not the role chosen last for another row), and Enter takes none until the
    // keys or the mouse choose one.
    const QString role = MSFlexGrid5->TextMatrix(MSFlexGrid5->Row(), 1);
    const QList<QListWidgetItem *> same = role.isEmpty() ? QList<QListWidgetItem *>{} : Combo1->findItems(role, Qt::MatchExactly);
    if (!same.isEmpty())
        selectListEntry(Combo1, Combo1->row(same.first()), &ContractRecordForm::Combo1_Click);
    else
        Combo1->setCurrentRow(-1);
    setTag(Combo1, QString());
}

void ContractRecordForm::Combo1_Click()
{
    const int chosen = chosenRow(Combo1);
    if (!tagOf(Combo1).isEmpty() || chosen < 0)
        return;
    grid::FlexGrid *g = MSFlexGrid5;
    const int row = g->Row();
    if (row < 1 || row >= g->Rows())
        return;
    g->setTextMatrix(row, 1, Combo1->item(chosen)->text());
    Combo1->hide();
    g->setCol(0);
    g->setCellBackColor(g->BackColorFixed());
    if (row == g->Rows() - 1)
        g->setRows(g->Rows() + 1);
}

void ContractRecordForm::Text8_Change()
{
    grid::FlexGrid *g = MSFlexGrid5;
    const int row = g->Row();
    const QString name = Text8->text();
    if (row < 1 || row >= g->Rows() || g->TextMatrix(row, 2) == name)
        return;
    // Another name is another unit: the number, bank, account and tax number of the unit the row
    // named before go (a supplier or a name picked again fills them anew). They are kept aside
    // with the name they belong to: that name typed back (a character typed and taken back, the
    // same name typed over it) has them again.
    QStringList data;
    for (int c = 3; c <= 6; ++c)
        data << g->TextMatrix(row, c);
    qint64 kept = g->RowData(row);
    if (std::any_of(data.cbegin(), data.cend(), [](const QString &cell) { return !cell.isEmpty(); })) {
        if (kept == 0) {
            m_partyDataKept.push_back({});
            kept = qint64(m_partyDataKept.size());
            g->setRowData(row, kept);
        }
        m_partyDataKept[size_t(kept - 1)] = {g->TextMatrix(row, 2), data};
    }
    g->setTextMatrix(row, 2, name);
    const bool itsOwn = kept > 0 && m_partyDataKept[size_t(kept - 1)].name == name;
    setPartyCells(row, 3, itsOwn ? m_partyDataKept[size_t(kept - 1)].cells : QStringList(4, QString()));
}

void ContractRecordForm::Command38_Click()
{
    try {
        PartyNameMatches = partyNameMatches(Text8->text());
    } catch (const std::exception &e) {
        // No unit found for another name stays offered for this one.
        PartyNameMatches.clear();
        List3->clear();
        List3->hide();
        common::ErrorCodeMessage(QString(), e);
        return;
    }
    List3->clear();
    List3->hide();
    for (const Party &p : PartyNameMatches)
        List3->addItem(p.name);
    for (QWidget *w : std::initializer_list<QWidget *>{Combo1, Picture8, Picture9})
        w->hide();
    placeUnder(List3, Command38, true);
    List3->show();
    List3->raise();
    if (List3->count() == 0)
        List3->addItem(m_profile.noPartyFound);
}

void ContractRecordForm::List3_Click()
{
    const int i = chosenRow(List3);
    if (i >= 0 && List3->item(i)->text() != m_profile.noPartyFound.text() && i < int(PartyNameMatches.size())) {
        const Party &p = PartyNameMatches[size_t(i)];
        Text8->setText(List3->item(i)->text());
        if (MSFlexGrid5->Row() >= 1)
            setPartyCells(MSFlexGrid5->Row(), 4, {p.bank, p.account, p.taxNumber});
    }
    List3->hide();
}

void ContractRecordForm::Command37_Click()
{
    if (!partyPanelMayGo())
        return;
    for (QWidget *w : std::initializer_list<QWidget *>{List3, Combo1, Picture8})
        w->hide();
    if (!m_profile.suppliersAtStart && MSFlexGrid3->Rows() <= 1)
        LoadSupplierList(0);
    placeUnder(Picture9, Command37, true);
    openPartyPanel(Picture9);
}

void ContractRecordForm::Command4_Click()
{
    if (!partyPanelMayGo())
        return;
    const int row = MSFlexGrid5->Row();
    if (row >= 1 && row < MSFlexGrid5->Rows()) {
        Text4[0]->setText(MSFlexGrid5->TextMatrix(row, 2));
        Text4[1]->setText(MSFlexGrid5->TextMatrix(row, 4));
        Text4[2]->setText(MSFlexGrid5->TextMatrix(row, 5));
        Text4[3]->setText(MSFlexGrid5->TextMatrix(row, 6));
    }
    for (QWidget *w : std::initializer_list<QWidget *>{List3, Combo1, Picture9})
        w->hide();
    placeUnder(Picture8, Command4, true);
    openPartyPanel(Picture8);
    Text4[0]->setFocus();
}

void ContractRecordForm::Command21_Click()
{
    const int row = partyPanelRow();
    if (row >= 1) {
        setPartyCells(row, 2, {Text4[0]->text(), QStringLiteral("否"), Text4[1]->text(), Text4[2]->text(), Text4[3]->text()});
        if (row == MSFlexGrid5->Row()) {
            const QSignalBlocker quiet(Text8); // the row has its name already
            Text8->setText(Text4[0]->text());
        }
    }
    Picture8->hide();
}

void ContractRecordForm::openPartyPanel(QWidget *panel)
{
    m_partyPanelRow = MSFlexGrid5->Row();
    m_partyPanelWork.markSaved();
    panel->show();
    panel->raise();
}

int ContractRecordForm::partyPanelRow() const
{
    const bool open = !Picture8->isHidden() || !Picture9->isHidden();
    return open && m_partyPanelRow >= 1 && m_partyPanelRow < MSFlexGrid5->Rows() ? m_partyPanelRow : -1;
}

bool ContractRecordForm::partyPanelHoldsWork() const
{
    return savesRecord() && !Picture8->isHidden() && m_partyPanelWork.typed();
}

bool ContractRecordForm::partyPanelMayGo()
{
    if (!partyPanelHoldsWork())
        return true;
    if (platform::untakenWorkMayGo(platform::untakenWorkQuestion(QStringLiteral("资料补充")), kSystemTitle))
        return true;
    Text4[0]->setFocus(Qt::OtherFocusReason);
    return false;
}

void ContractRecordForm::partyRowLeft()
{
    if (MSFlexGrid5->Row() == m_partyPanelRow || m_partyPanelWork.typed())
        return;
    platform::handFocusOver({Picture8, Picture9}, MSFlexGrid5);
    Picture8->hide();
    Picture9->hide();
}

QWidget *ContractRecordForm::partyOpener(QWidget *button) const
{
    return !button->isHidden() ? button : static_cast<QWidget *>(MSFlexGrid5);
}

void ContractRecordForm::Command22_Click() { Picture8->hide(); }

void ContractRecordForm::Picture7_Click()
{
    grid::FlexGrid *g = MSFlexGrid5;
    const int row = g->Row();
    if (row < 1 || row >= g->Rows())
        return;
    const QString partyId = g->TextMatrix(row, g->Cols() - 1);
    // Only a party of the saved contract itself is deleted from the database.
    const bool stored = currentContractId() > 0 && !partyId.isEmpty();
    const auto refused = [&](const ledger::Refusal &refusal) {
        platform::handFocusOver({Picture7}, g);
        Picture7->hide();
        commandRefused(refusal);
    };
    try {
        // A refusal the stored rows give now comes before the question.
        if (stored) {
            if (const ledger::Done judged = ledger::judgeContractPartyDelete(Text1.text(1), m_loadedVersion, partyId.toInt(),
                                                                             m_shownParties.versions.value(partyId), m_loadedColumns);
                !judged) {
                refused(judged.refusal());
                return;
            }
        }
    } catch (const std::exception &e) {
        common::ErrorCodeMessage(QString(), e);
        return;
    }
    const QString question = QStringLiteral("确认要删除【") + g->TextMatrix(row, 1) + QLatin1Char(' ') + g->TextMatrix(row, 2)
                             + QStringLiteral("】这个合同相关方吗？");
    if (Prompt::show(question, kSystemTitle, PromptIcon::None, PromptButtons::YesNo) != PromptAnswer::Yes)
        return;
    try {
        if (stored) {
            const ledger::Done done = ledger::deleteContractParty(Text1.text(1), m_loadedVersion, partyId.toInt(),
                                                                 m_shownParties.versions.value(partyId), m_loadedColumns);
            if (!done) {
                platform::handFocusOver({Picture7}, g);
                Picture7->hide();
                commandRefused(done.refusal());
                return;
            }
            forgetHangingRow(ledger::HangingPart::Parties, partyId);
        }
        // Only the row goes: rows added or changed but not saved yet stay as they are. A panel
        // opened for it goes with it; one opened for a row below follows that row.
        if (row == m_partyPanelRow) {
            platform::handFocusOver({Picture8, Picture9}, g);
            Picture8->hide();
            Picture9->hide();
        } else if (row < m_partyPanelRow) {
            --m_partyPanelRow;
        }
        if (g->Rows() == 2) {
            g->setRows(1);
        } else {
            g->RemoveItem(row);
            for (int r = 1; r < g->Rows(); ++r)
                if (!g->TextMatrix(r, 0).isEmpty())
                    g->setTextMatrix(r, 0, QString::number(r));
        }
    } catch (const std::exception &e) {
        common::ErrorCodeMessage(QString(), e);
    }
    platform::handFocusOver({Picture7}, g);
    Picture7->hide();
}

void ContractRecordForm::保存对方资料()
{
    const ledger::Result<QString> saved = ledger::saveCounterpartyData(Text1.text(1), m_loadedVersion, Text4[0]->text(),
                                                                      Text4[1]->text(), Text4[2]->text(), Text4[3]->text(),
                                                                      m_loadedColumns);
    if (!saved) {
        commandRefused(saved.refusal());
        return;
    }
    m_loadedVersion = *saved;
    try {
        m_loadedColumns = ledger::storedColumns(Text1.text(1));
    } catch (const std::exception &) {
        m_loadedColumns.clear(); // a later refusal names the contract only
    }
}

void ContractRecordForm::LoadSupplierList(int order)
{
    grid::FlexGrid *g = MSFlexGrid3;
    m_supplierShown->release(); // the rows are placed anew: the choice is found again below
    g->setRedraw(false);
    g->setRows(1);
    try {
        const QFontMetrics metrics(font());
        const int lastCol = g->Cols() - 1;
        int number = 0;
        for (const Supplier &s : currentSuppliers(order)) {
            g->setRows(g->Rows() + 1);
            const int r = g->Rows() - 1;
            g->setRow(r);
            const QStringList cells{QString::number(++number), s.number, s.name, s.bank, s.account, s.taxNumber,
                                    s.qualified ? QStringLiteral("1") : QStringLiteral("0")};
            for (int c = 0; c <= lastCol; ++c) {
                g->setTextMatrix(r, c, cells[c]);
                if (c < lastCol) {
                    const int wanted = int(platform::pixelsToTwipsX(metrics.horizontalAdvance(cells[c]))) + 90;
                    if (wanted > g->ColWidth(c))
                        g->setColWidth(c, wanted);
                }
            }
        }
    } catch (const std::exception &e) {
        common::ErrorDescriptionMessage(e);
    }
    // The list stands on the supplier chosen by a click, wherever the new order puts it.
    if (!m_profile.suppliersTyped && !ChosenSupplier.number.isEmpty())
        for (int r = g->FixedRows(); r < g->Rows(); ++r) {
            if (supplierAt(r) == ChosenSupplier) {
                g->setRow(r);
                g->setCol(0);
                g->setColSel(g->Cols() - 1);
                m_supplierShown->hold();
                break;
            }
        }
    g->setRedraw(true);
    // The panel is as wide as the table (every column shows without scrolling), within the form.
    int tableWidth = 2 * g->frameWidth() + g->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, g) + 4;
    for (int c = 0; c < g->Cols(); ++c)
        tableWidth += platform::twipsToPixelsX(g->ColWidth(c));
    const QMargins margins = Picture9->layout() ? Picture9->layout()->contentsMargins() : QMargins();
    int panelWidth = std::max(680, tableWidth + margins.left() + margins.right());
    if (const QWidget *host = Picture9->parentWidget(); host && host->width() > 0)
        panelWidth = std::min(panelWidth, host->width());
    Picture9->resize(panelWidth, Picture9->height());
}

void ContractRecordForm::Text2_Change()
{
    grid::FlexGrid *g = MSFlexGrid3;
    const QString typed = Text2->text();
    const qsizetype n = typed.size();
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        const QString name = g->TextMatrix(r, 2);
        if (!name.startsWith(typed, Qt::CaseSensitive))
            continue;
        g->setRow(r);
        g->setCol(0);
        g->setColSel(g->Cols() - 1);
        if (!g->RowIsVisible(r))
            g->setTopRow(std::max(g->FixedRows(), r - 10));
        if (Text2->text() != name)
            Text2->setText(name);
        Text2->setSelection(int(n), int(name.size() - n));
        return;
    }
}

void ContractRecordForm::MSFlexGrid3_Click()
{
    grid::FlexGrid *g = MSFlexGrid3;
    if (g->Rows() <= g->FixedRows())
        return;
    const int clicked = g->Row();
    // The clicked supplier is the choice, also when another name begins with the same text or
    // another supplier bears the same name: the box takes the clicked name without searching the
    // list for the first name that begins so.
    {
        const QSignalBlocker quiet(Text2);
        Text2->setText(g->TextMatrix(clicked, 2));
    }
    setTag(Text2, g->TextMatrix(clicked, 1));
    ChosenSupplier = supplierAt(clicked);
    setTag(Command24, QString::number(clicked));
    g->setRow(clicked);
    g->setCol(0);
    g->setColSel(g->Cols() - 1);
    m_supplierShown->hold();
}

ContractRecordForm::SupplierChoice ContractRecordForm::supplierAt(int row) const
{
    const grid::FlexGrid *g = MSFlexGrid3;
    return {g->TextMatrix(row, 1), g->TextMatrix(row, 2), g->TextMatrix(row, 3), g->TextMatrix(row, 4),
            g->TextMatrix(row, 5)};
}

int ContractRecordForm::supplierRowNamed(const QString &name) const
{
    const grid::FlexGrid *g = MSFlexGrid3;
    const int current = g->Row();
    if (current >= g->FixedRows() && current < g->Rows() && g->TextMatrix(current, 2) == name)
        return current;
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        if (g->TextMatrix(r, 2) == name)
            return r;
    return -1;
}

void ContractRecordForm::Command24_Click()
{
    if (m_profile.suppliersTyped) {
        // The supplier taken is the one the box names, with its own number and bank data: the row
        // the list stands on when it bears that name (clicked, or found by typing), else the first
        // that does. A name no supplier bears takes nothing.
        const int found = supplierRowNamed(Text2->text());
        if (found < 0) {
            // The name refused stays selected whole: the next one typed replaces it.
            platform::selectRefusedText(Text2);
            Prompt::show(QStringLiteral("未找到您所选择的供方单位，请核对输入或选择的供方单位名称是否正确"));
            return;
        }
        ChosenSupplier = supplierAt(found);
    } else if (ChosenSupplier.number.isEmpty()) {
        // No supplier clicked: nothing to take, and the row keeps what it has.
        Prompt::show(QStringLiteral("未找到您所选择的供方单位，请核对输入或选择的供方单位名称是否正确"));
        return;
    }
    // The supplier taken: the one the box names, or, with a locked box, the one clicked last as it
    // was clicked (not looked up again by its name: a sort since may have moved it, and another
    // supplier may bear the same name).
    const SupplierChoice &s = ChosenSupplier;
    const int row = partyPanelRow();
    if (row >= 1) {
        setPartyCells(row, 2, {s.name, s.number, s.bank, s.account, s.taxNumber});
        if (row == MSFlexGrid5->Row()) {
            const QSignalBlocker quiet(Text8); // the row has its name already
            Text8->setText(s.name);
        }
    }
    // A typed name box stays open for the next party, holding nothing new for its row; the
    // clicked choice is taken once.
    if (m_profile.suppliersTyped)
        m_partyPanelWork.markSaved();
    else
        Picture9->hide();
}

void ContractRecordForm::Command25_Click() { Picture9->hide(); }

} // namespace contract
