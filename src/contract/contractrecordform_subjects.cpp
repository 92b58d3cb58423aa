// The subject-line panel of the record form: the lines of the contract (or its type's default
// lines), the in-place editor, add, delete, save and the total. A quantity, price or amount is the
// figure its cell shows ("0.00", halves away from zero on the decimal digits; a text that is not a
// number stays as typed and counts by its leading number, 0 for "abc", and the save refuses it):
// the amount, the unit price and the total are worked out from the shown figures in decimal, and
// the save stores them.
#include "contract/contract_actions.h"
#include "contract/contractrecordform.h"

#include "common/boxbounds.h"

#include "common/errors.h"
#include "common/money.h"
#include "grid/celleditor.h"
#include "grid/flexgrid.h"
#include "platform/screenunits.h"

#include <QFontMetrics>
#include "contract/recordform_shared.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>


namespace contract {

namespace {
QString storedNumber(const QVariant &v) { return v.isNull() ? QString() : common::decimalOf(v).toString(); }

// What a quantity, unit price or amount typed into its cell shows: a number in two decimals (its
// thousands separators dropped); any other text, an empty one too, as typed.
QString typedFigureText(const QString &typed)
{
    const std::optional<common::DecimalText> n = common::readWholeNumber(typed);
    return n ? common::formatNumber(*n, QStringLiteral("0.00")) : typed;
}
} // namespace

void ContractRecordForm::setAddingSubjectLine(bool adding)
{
    m_addingSubjectLine = adding;
    Command34->setText(adding ? QStringLiteral("取消添加") : QStringLiteral("添加标的"));
}

common::DecimalText ContractRecordForm::subjectFigure(int row, int col) const
{
    return common::readLeadingNumber(MSFlexGrid4->TextMatrix(row, col));
}

void ContractRecordForm::setSubjectNumber(int row, int col, const QString &number, const QString &pattern)
{
    if (row < 1)
        return;
    MSFlexGrid4->setTextMatrix(row, col, number.isEmpty() ? QString() : common::formatNumber(number, pattern));
}

void ContractRecordForm::fillSubjectLines(const std::vector<SubjectLine> &lines, bool withIds)
{
    grid::FlexGrid *g = MSFlexGrid4;
    g->setRedraw(false);
    g->setRows(1);
    QHash<QString, QString> versions;
    for (const SubjectLine &l : lines) {
        g->setRows(g->Rows() + 1);
        const int r = g->Rows() - 1;
        g->setTextMatrix(r, 0, QString::number(r));
        g->setTextMatrix(r, 1, l.name);
        g->setTextMatrix(r, 2, l.unit);
        setSubjectNumber(r, 3, storedNumber(l.quantity));
        setSubjectNumber(r, 4, storedNumber(l.unitPrice));
        setSubjectNumber(r, 5, storedNumber(l.amount));
        g->setTextMatrix(r, 6, l.remark);
        g->setTextMatrix(r, 7, withIds ? QString::number(l.id) : QString());
        if (withIds)
            versions.insert(QString::number(l.id), l.version);
    }
    m_shownSubjects = shownRowsOf(g, versions);
    m_subjectRowsAsShown = m_shownSubjects;
    // The columns grow to show their texts whole.
    const QFontMetrics fm(g->font());
    for (int r = 0; r < g->Rows(); ++r)
        for (int c = 1; c <= 6; ++c) {
            const int w = int(platform::pixelsToTwipsX(fm.horizontalAdvance(g->TextMatrix(r, c)))) + 180;
            if (w > g->ColWidth(c))
                g->setColWidth(c, w);
        }
    g->setRedraw(true);
}

void ContractRecordForm::showSubjectTotal()
{
    common::DecimalText total;
    for (int r = 1; r < MSFlexGrid4->Rows(); ++r)
        total = common::add(total, subjectFigure(r, 5));
    Text7->setText(common::formatNumber(total, QStringLiteral("0.00")));
}

void ContractRecordForm::Command32_Click()
{
    if (Text1.text(3).isEmpty()) {
        Prompt::show(QStringLiteral("请先选择合同类型！"), kSystemTitle, PromptIcon::Information);
        return;
    }
    // Just below the button row of the plan button (where the hidden Command32 stands).
    const QPushButton *anchor = Command32->isVisible() ? Command32 : Command7;
    Frame2->move(6, anchor->mapTo(Frame2->parentWidget(), QPoint(0, anchor->height() + 1)).y());
    Frame2->setVisible(!Frame2->isVisible());
    Frame2->raise();
    List1->hide();
    Text6->hide();
    if (!Frame2->isVisible())
        return;
    try {
        std::vector<SubjectLine> lines = subjectLines(Text1.text(1));
        if (!lines.empty()) {
            fillSubjectLines(lines, true);
        } else {
            lines = templateSubjectLines(codeOfEntry(Text1.text(3)));
            if (lines.empty())
                return;
            fillSubjectLines(lines, false);
        }
    } catch (const std::exception &e) {
        common::ErrorCodeMessage({}, e);
        return;
    }
    showSubjectTotal();
}

void ContractRecordForm::Command33_Click()
{
    grid::FlexGrid *g = MSFlexGrid4;
    if (addingSubjectLine()) {
        Prompt::show(QStringLiteral("正在添加标的状态，不能删除标的！"), kSystemTitle, PromptIcon::Information);
        return;
    }
    if (g->Rows() <= 1 || g->Row() < 1)
        return;
    Text6->hide();
    const int row = g->Row();
    const QString id = g->TextMatrix(row, 7);
    // A refusal the stored rows give now comes before the question.
    if (!id.isEmpty()) {
        try {
            if (const ledger::Done judged =
                    ledger::judgeSubjectLineDelete(Text1.text(1), m_loadedVersion, id.toInt(), m_shownSubjects.versions.value(id),
                                                   m_loadedColumns);
                !judged) {
                setAddingSubjectLine(false);
                commandRefused(judged.refusal());
                return;
            }
        } catch (const std::exception &e) {
            common::ErrorCodeMessage(QStringLiteral("合同标的删除失败！"), e);
            return;
        }
    }
    if (Prompt::show(QStringLiteral("确认要删除【") + g->TextMatrix(row, 1) + QStringLiteral("】合同标的吗？"), kSystemTitle,
                     PromptIcon::Question, PromptButtons::YesNo) != PromptAnswer::Yes)
        return;
    if (!id.isEmpty()) {
        try {
            const ledger::Done done =
                ledger::deleteSubjectLine(Text1.text(1), m_loadedVersion, id.toInt(), m_shownSubjects.versions.value(id), m_loadedColumns);
            if (!done) {
                setAddingSubjectLine(false);
                commandRefused(done.refusal());
                return;
            }
            forgetHangingRow(ledger::HangingPart::SubjectLines, id);
        } catch (const std::exception &e) {
            common::ErrorCodeMessage(QStringLiteral("合同标的删除失败！"), e);
            return;
        }
    }
    if (g->Rows() > 2) {
        g->RemoveItem(row);
        for (int r = 1; r < g->Rows(); ++r)
            g->setTextMatrix(r, 0, QString::number(r));
    } else {
        g->setRows(1);
    }
    showSubjectTotal();
}

void ContractRecordForm::Command34_Click()
{
    grid::FlexGrid *g = MSFlexGrid4;
    if (!addingSubjectLine()) {
        setAddingSubjectLine(true);
        g->setRows(g->Rows() + 1);
        g->setRow(g->Rows() - 1);
        for (int r = 1; r < g->Rows(); ++r)
            g->setTextMatrix(r, 0, QString::number(r));
        g->setCol(1);
        MSFlexGrid4_Click();
        return;
    }
    if (Prompt::show(QStringLiteral("您添加的标的没有保存，要放弃保存吗？"), kSystemTitle, PromptIcon::Question,
                     PromptButtons::YesNo) != PromptAnswer::Yes)
        return;
    setAddingSubjectLine(false);
    if (g->Rows() > 1)
        g->setRows(g->Rows() - 1);
    Text6->hide();
    // The dropped line's amount leaves the total.
    showSubjectTotal();
}

void ContractRecordForm::Command35_Click()
{
    grid::FlexGrid *g = MSFlexGrid4;
    if (g->Rows() <= 1)
        return;
    // The line being added is the last one, whatever row is current by now: without a name it
    // would not be written, so the save asks for the name on that line.
    const int added = g->Rows() - 1;
    if (addingSubjectLine() && g->TextMatrix(added, 7).isEmpty()) {
        QString name = g->TextMatrix(added, 1);
        while (name.endsWith(QLatin1Char(' ')))
            name.chop(1);
        if (name.isEmpty()) {
            Prompt::show(QStringLiteral("请输入标的名称！"), kSystemTitle, PromptIcon::Information);
            g->setRow(added);
            g->setCol(1);
            MSFlexGrid4_Click();
            return;
        }
    }
    std::vector<SubjectLineInput> lines;
    for (int r = 1; r < g->Rows(); ++r) {
        if (!m_profile.zeroSubjectAmounts && subjectFigure(r, 5).isZero()) {
            Prompt::show(QStringLiteral("合同标的不能为零！"), kSystemTitle, PromptIcon::Information);
            g->setRow(r);
            g->setCol(5);
            MSFlexGrid4_Click();
            return;
        }
        // A figure cell that is no number is stored as typed by no one: told on its cell, never
        // stored as 0 or as the number it begins with.
        for (int c = 3; c <= 5; ++c) {
            const QString cell = g->TextMatrix(r, c);
            if (cell.trimmed().isEmpty() || common::readTypedNumber(cell))
                continue;
            Prompt::show(QStringLiteral("第%1行标的的%2【%3】不是有效的数字，请修改！").arg(r).arg(g->TextMatrix(0, c).trimmed(), cell), kSystemTitle,
                         PromptIcon::Information);
            g->setRow(r);
            g->setCol(c);
            MSFlexGrid4_Click();
            return;
        }
        // A stored line goes with the version the load read, written only when changed here.
        const QString id = g->TextMatrix(r, 7);
        lines.push_back({id, g->TextMatrix(r, 1), g->TextMatrix(r, 2), g->TextMatrix(r, 3), g->TextMatrix(r, 4),
                         g->TextMatrix(r, 5), g->TextMatrix(r, 6), m_shownSubjects.versions.value(id),
                         id.isEmpty() || changedSinceShown(m_shownSubjects, id, rowCells(g, r))});
    }
    int written = 0;
    try {
        const ledger::Result<int> saved = ledger::saveSubjectLines(Text1.text(1), m_loadedVersion, lines, m_loadedColumns);
        if (!saved) {
            Text6->hide();
            setAddingSubjectLine(false);
            commandRefused(saved.refusal());
            return;
        }
        written = *saved;
    } catch (const std::exception &e) {
        common::ErrorCodeMessage(QStringLiteral("合同标的保存失败，没有保存任何标的！"), e);
        return;
    }
    try {
        if (written > 0)
            LoadSubjectLines(Text1.text(1));
    } catch (const std::exception &e) {
        // Saved all the same: the lines, shown as typed without the IDs and versions of their rows,
        // are neither saved a second time nor deleted from here, and the contract's actions wait
        // too (they take the lines as the form read them); the form reads them again when it is back.
        Text6->hide();
        setAddingSubjectLine(false);
        resetActions();
        common::StoredNotShownMessage(QStringLiteral("合同标的保存成功！"), e);
        return;
    }
    Text6->hide();
    setAddingSubjectLine(false);
    Prompt::show(QStringLiteral("合同标的保存成功！"), kSystemTitle, PromptIcon::Information);
}

void ContractRecordForm::placeSubjectEditor()
{
    grid::FlexGrid *g = MSFlexGrid4;
    if (!m_subjectEditor) {
        // The editor belongs to its cell: typing and Return write that cell, whatever cell is
        // current by then; the current row moving elsewhere closes it. Only Return works out the
        // amount or the unit price: leaving the editor (Tab, a click elsewhere, 保存, 关闭) keeps it
        // over its cell with the typed text already there, and works out the total alone
        // (Text6_LostFocus).
        m_subjectEditor = new grid::CellEditor(g, Text6, [this](int row, int col, const QString &) {
            if (row >= MSFlexGrid4->Rows())
                return false;
            Text6_Change();
            const common::DecimalText quantity = subjectFigure(row, 3);
            const common::DecimalText price = subjectFigure(row, 4);
            if (col == 3 || col == 4) {
                if (col == 4 || (!quantity.isZero() && !price.isZero()))
                    setSubjectNumber(row, 5, common::multiply(quantity, price).toString(), QStringLiteral("#0.00"));
            } else if (col == 5 && !quantity.isZero()) {
                if (const auto p = common::divide(subjectFigure(row, 5), quantity, 2))
                    setSubjectNumber(row, 4, p->toString());
            }
            if (col >= 3 && col <= 5)
                showSubjectTotal();
            return true;
        }, grid::CellEditor::FocusLeaving::Stay);
        // Each cell takes what its column of 合同标的表 holds.
        const QStringList columns{{}, QStringLiteral("标的名称"), QStringLiteral("单位"), QStringLiteral("数量"),
                                  QStringLiteral("单价"), QStringLiteral("金额"), QStringLiteral("备注")};
        for (int c = 1; c < columns.size(); ++c)
            m_subjectEditor->setBound(c, common::columnBound(QStringLiteral("合同标的表"), columns[c]));
        // Return goes on to the next cell of the line, from 备注 to the next line's 名称.
        m_subjectEditor->setNext([this](int row, int col) {
            grid::FlexGrid *grid = MSFlexGrid4;
            if (col == 6 && row == grid->Rows() - 1)
                return;
            grid->setRow(col == 6 ? row + 1 : row);
            grid->setCol(col == 6 ? 1 : col + 1);
            placeSubjectEditor();
            for (int r = 1; r < grid->Rows(); ++r)
                grid->setTextMatrix(r, 0, QString::number(r));
        });
    }
    const int row = g->Row(), col = g->Col();
    m_fillingEditor = true;
    m_subjectEditor->open(row, col, g->TextMatrix(row, col));
    m_fillingEditor = false;
}

void ContractRecordForm::MSFlexGrid4_Click()
{
    if (m_subjectEditor)
        m_subjectEditor->close();
    grid::FlexGrid *g = MSFlexGrid4;
    if (g->Rows() <= 1 || g->Row() < 1 || g->Col() < 1)
        return;
    placeSubjectEditor();
}

void ContractRecordForm::Text6_Change()
{
    if (m_fillingEditor || !m_subjectEditor || !m_subjectEditor->isOpen())
        return;
    const int row = m_subjectEditor->row(), col = m_subjectEditor->col();
    if (row < 1 || row >= MSFlexGrid4->Rows())
        return;
    MSFlexGrid4->setTextMatrix(row, col, col >= 3 && col <= 5 ? typedFigureText(Text6->text()) : Text6->text());
}

void ContractRecordForm::Text6_KeyEnter()
{
    if (m_subjectEditor)
        m_subjectEditor->enter();
}

void ContractRecordForm::Text6_LostFocus() { showSubjectTotal(); }

} // namespace contract
