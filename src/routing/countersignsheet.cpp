/*
 * Produces the HTML of a contract's countersign sheet from up to three templates kept in
 * SystemSetup. The page template holds contract-header placeholders. The optional plan and subject
 * templates each hold one marked row, which is repeated per database row and followed by a
 * generated totals row. Placeholders are 《…》 tokens that fill replaces in a single left-to-right
 * pass with escaped values. A caller reads the templates with readSheetTemplates and may call
 * checkSheetTemplates to raise SheetTemplateError before any filling. It then calls fillSheet,
 * which queries the rows and fills all three parts; SheetStyle.plain switches numbers to their
 * stored digits and drops the notes added to the name and amount.
 */
#include "routing/countersignsheet.h"

#include "common/datetext.h"
#include "common/money.h"
#include "db/query.h"
#include "db/storedfact.h"
#include "ledger/life.h"
#include "platform/storedtext.h"

#include <QSqlQuery>

namespace routing {

namespace {

// Ends the repeated row: split takes everything from the row marker up to this text as the row and
// keeps the rest as the tail.
const QString kEndMarker = QStringLiteral("</TBODY></TABLE>");
// SystemSetup codes of the three templates, also named in SheetTemplateError's message.
const QString kPageCode = QStringLiteral("合同会签单模板");
const QString kPlanCode = QStringLiteral("合同收付款计划模板");
const QString kSubjectCode = QStringLiteral("合同标的模板");

using db::textOf;

// An inserted value as HTML: markup escaped, and its "《" written as a character reference, so that
// no placeholder can be found in it later (the OA file puts its number into the template's
// "《会签单编号》" after filling: never into a value the user typed). It reads the same, its lines
// too: each line break a text box shows is a <br>, since HTML runs a stored one into the line.
QString insertedText(const QString &value)
{
    // Escaping comes first, so the '&' of the character reference added next is not turned into
    // &amp;; e.g. "A<B《x》" becomes "A&lt;B&#12298;x》".
    QString out = platform::withCrLfLineBreaks(value.toHtmlEscaped());
    out.replace(QChar(0x300A), QStringLiteral("&#12298;"));
    out.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    return out;
}

// Every placeholder of `values` replaced in one pass: inserted text is HTML-escaped and never
// searched again, so a value that contains a placeholder or markup stays plain text.
QString fill(const QString &text, const std::vector<std::pair<QString, QString>> &values)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        bool replaced = false;
        // Only a 《 can start a placeholder; any other character, and any 《 that no mark matches,
        // is copied unchanged.
        if (text[i] == QChar(0x300A)) { // 《
            // Marks are tried in list order and the first prefix match wins, so a mark that is a
            // prefix of another must come after it. Every occurrence in the template is replaced:
            // "《序》. 《金额》" with 1 and "5.00" gives "1. 5.00".
            for (const auto &[mark, value] : values)
                if (QStringView(text).mid(i).startsWith(mark)) {
                    out += insertedText(value);
                    i += mark.size();
                    replaced = true;
                    break;
                }
        }
        if (!replaced)
            out += text[i++];
    }
    return out;
}

// A null value becomes an empty cell rather than a formatted zero.
QString money(const QVariant &v, const QString &pattern)
{
    return v.isNull() ? QString() : common::formatNumber(common::decimalOf(v), pattern);
}

// A stored number for the sheet: formatted, or in the plain style with its own decimals.
QString number(const QVariant &v, const QString &pattern, const SheetStyle &style)
{
    // With the plain style the decimal's own text is used, and the pattern is not applied.
    if (!style.plain)
        return money(v, pattern);
    return v.isNull() ? QString() : common::decimalOf(v).toString();
}
QString totalText(const common::DecimalText &t, const QString &pattern, const SheetStyle &style)
{
    return style.plain ? t.toString() : common::formatNumber(t, pattern);
}

// The amount as the cell shows it, read back (an empty cell counts 0).
common::DecimalText shown(const QString &cell)
{
    return common::readLeadingNumber(cell);
}

// A template cut in three parts: the head before the row marker, the repeated row, and the tail
// from the end marker on.
struct Section {
    QString head, row, tail;
};

// The row markers of the plan and subject sections.
const QString kPlanMarker = QStringLiteral("<TR id=计划");
const QString kSubjectMarker = QStringLiteral("<TR id=标的");

// Only the first marker is used, so a template has one repeated row. For "H<TR
// id=计划1>R</TR></TBODY></TABLE>T", the row is "<TR id=计划1>R</TR>" and the tail starts at
// "</TBODY>". A missing marker, or no end marker after it, throws with the setting code.
Section split(const QString &tmpl, const QString &marker, const QString &settingCode)
{
    const qsizetype at = tmpl.indexOf(marker);
    const qsizetype end = at < 0 ? -1 : tmpl.indexOf(kEndMarker, at);
    if (end < 0)
        throw SheetTemplateError(settingCode);
    return {tmpl.left(at), tmpl.mid(at, end - at), tmpl.mid(end)};
}

const QString Q = QStringLiteral("\"");
const QString F = Q + QStringLiteral("微软雅黑") + Q + QStringLiteral(",") + Q + QStringLiteral("sans-serif") + Q;

// One table cell as text pieces; cells joins them in field order, quoting style and paragraphStyle
// and adding the font list after span.
struct Cell {
    QString opening, style, width, paragraph, paragraphStyle, span, closing;
};

// The row opening is left without its closing '>', so the first cell's opening must supply it, as
// the "> <TD" and "><TD" openings of the total rows do.
QString cells(const std::vector<Cell> &cs)
{
    QString row = QStringLiteral("<tr bgcolor=") + Q + QStringLiteral("#00FF99") + Q;
    for (const Cell &c : cs)
        row += c.opening + Q + c.style + Q + c.width + c.paragraph + Q + c.paragraphStyle + Q + c.span + F + c.closing;
    return row;
}

// top follows BORDER-TOP directly, so " " gives "BORDER-TOP : medium none" and an empty string
// gives "BORDER-TOP: medium none"; left is the whole left-border value.
QString cellStyle(const QString &top, const QString &width, const QString &left, bool noVerticalPadding, bool twoBlanks)
{
    return QStringLiteral("BORDER-TOP") + top + QStringLiteral(": medium none; HEIGHT: 19.85pt; BORDER-RIGHT: windowtext 1pt solid; WIDTH: ")
           + width + QStringLiteral("; BORDER-BOTTOM: windowtext 1pt solid;") + (twoBlanks ? QStringLiteral("  ") : QStringLiteral(" "))
           + (noVerticalPadding ? QStringLiteral("PADDING-BOTTOM: 0cm; PADDING-TOP: 0cm; ") : QString())
           + QStringLiteral("PADDING-LEFT: 5.4pt; BORDER-LEFT: ") + left + QStringLiteral("; PADDING-RIGHT: 5.4pt");
}

const QString kWindowText = QStringLiteral("windowtext 1pt solid");
const QString kNone = QStringLiteral("medium none");

// Three cells after the plan rows: the centred label, the right-aligned total, and an empty cell
// that closes the row.
QString planTotalRow(const QString &label, const QString &total)
{
    const QString t1 = cellStyle(QStringLiteral(" "), QStringLiteral("112.65pt"), kWindowText, false, true);
    const QString t2 = cellStyle(QStringLiteral(" "), QStringLiteral("92.15pt"), kWindowText, false, true);
    const QString span = QStringLiteral("<SPAN style='FONT-SIZE: 10.5pt; FONT-FAMILY: ");
    return cells({
        {QStringLiteral("> <TD style="), t1, QStringLiteral("width=150>"), QStringLiteral("<P style="), QStringLiteral("LINE-HEIGHT: 12pt"),
         QStringLiteral("  align=center>") + span, QStringLiteral("'>") + label + QStringLiteral("</SPAN></P></TD>")},
        {QStringLiteral("<TD style="), t2, QStringLiteral("width=123>"), QStringLiteral("<P style="),
         QStringLiteral("TEXT-ALIGN: right; LINE-HEIGHT: 12pt"), QStringLiteral(" align=right>") + span,
         QStringLiteral("'>") + total + QStringLiteral("</SPAN></P></TD>")},
        {QStringLiteral("<TD style="), t2, QStringLiteral("width=259>"), QStringLiteral("<P style="), QStringLiteral("LINE-HEIGHT: 12pt"),
         QStringLiteral(">") + span, QStringLiteral("'></SPAN></P></TD></tr>")},
    });
}

// Six cells after the subject rows: the 合计 label, an empty cell, the quantity total, the average
// price, the amount total, and an empty cell that closes the row.
QString subjectTotalRow(const QString &quantity, const QString &average, const QString &amount)
{
    const QString t3 = cellStyle(QString(), QStringLiteral("112.65pt"), kWindowText, false, true);
    const QString t4 = cellStyle(QString(), QStringLiteral("43pt"), kNone, false, false);
    const QString t5 = cellStyle(QString(), QStringLiteral("43pt"), kNone, false, true);
    const QString t6 = cellStyle(QString(), QStringLiteral("47pt"), kNone, false, true);
    const QString t7 = cellStyle(QString(), QStringLiteral("73pt"), kNone, true, false);
    const QString t8 = cellStyle(QString(), QStringLiteral("134pt"), kNone, true, false);
    const QString centred = QStringLiteral("TEXT-ALIGN: center; LINE-HEIGHT: 12pt");
    const QString span = QStringLiteral("><SPAN   style='FONT-SIZE: 10.5pt; FONT-FAMILY: ");
    const QString center = QStringLiteral(" align=center") + span;
    const QString empty = QStringLiteral("'></SPAN></P></TD>");
    auto value = [](const QString &v) { return QStringLiteral("'>") + v + QStringLiteral("</SPAN></P></TD>"); };
    return cells({
        {QStringLiteral("><TD style="), t3, QStringLiteral("width=150>"), QStringLiteral("<P style="), centred,
         QStringLiteral(" align=right") + span, QStringLiteral("'>合计：</SPAN></P></TD>")},
        {QStringLiteral("<TD style="), t4, QStringLiteral("width=80>"), QStringLiteral("<P style="), centred, center, empty},
        {QStringLiteral("<TD style="), t5, QStringLiteral("width=80>"), QStringLiteral("<P style="), centred, center, value(quantity)},
        {QStringLiteral("<TD style="), t6, QStringLiteral("width=84>"), QStringLiteral(" <P style="), centred, center, value(average)},
        {QStringLiteral(" <TD style="), t7, QStringLiteral("width=110> "), QStringLiteral("<P style="),
         QStringLiteral("TEXT-ALIGN: right; LINE-HEIGHT: 12pt"), QStringLiteral(" align=right") + span, value(amount)},
        {QStringLiteral("<TD style="), t8, QStringLiteral("width=165>"), QStringLiteral(" <P style="), centred, center,
         QStringLiteral("'></SPAN></P></TD></tr>")},
    });
}

} // namespace

// what() carries just the setting code; message() builds the text shown to the user.
SheetTemplateError::SheetTemplateError(const QString &code)
    : std::runtime_error(code.toStdString()), settingCode(code)
{
}

QString SheetTemplateError::message() const
{
    return QStringLiteral("系统设置中的【%1】模板缺少重复行标记或表格结束标记，无法生成会签单！").arg(settingCode);
}

bool readSheetTemplates(SheetTemplates &t)
{
    db::Query q = db::exec(QStringLiteral("SELECT Code, Value FROM SystemSetup WHERE Code IN (?, ?, ?)"),
                           {kPageCode, kPlanCode, kSubjectCode});
    // Filled in a copy, so a failed read leaves t as it was; a template whose row is absent keeps
    // the value t already held.
    SheetTemplates read = t;
    bool pageRow = false;
    while (q.next()) {
        const QString code = q.value(0).toString();
        if (code == kPageCode) {
            read.page = textOf(q.value(1));
            pageRow = true;
        } else if (code == kPlanCode) {
            read.plan = textOf(q.value(1));
        } else if (code == kSubjectCode) {
            read.subject = textOf(q.value(1));
        }
    }
    // A page row with empty text counts as missing, since without the page there is no sheet.
    if (!pageRow || read.page.isEmpty())
        return false;
    t = read;
    return true;
}

// The agreed rate as a whole percent; an empty rate stays empty ("（含税%）"), never 0.
QString rateShown(const QString &rateText)
{
    // Format "0" drops decimals, so "13.00" shows as "13".
    return rateText.trimmed().isEmpty() ? QString() : common::formatNumber(rateText, QStringLiteral("0"));
}

QString fillPage(const QString &page, const SheetHeader &h, const SheetStyle &style)
{
    QStringList parties;
    // Parties with an empty name are left out; the rest become "role name", joined by a full-width
    // comma.
    for (const auto &[role, name] : h.parties)
        if (!name.isEmpty())
            parties << role + QLatin1Char(' ') + name;
    // Amount "1000", tax included and rate "13" give "1000.00（含税13%）"; without tax the result is
    // "1000.00（不含税）"; the plain style passes the amount text as stored.
    const QString amount = style.plain ? h.amountText
                                       : common::formatNumber(h.amountText, QStringLiteral("0.00")) + QStringLiteral("（")
                                             + (h.taxIncluded ? QStringLiteral("含税") + rateShown(h.rateText)
                                                                    + QStringLiteral("%")
                                                              : QStringLiteral("不含税"))
                                             + QStringLiteral("）");
    // 《供》 is always removed from the page; the name gets the open or closed contract note unless
    // the style is plain.
    return fill(page, {
                          {QStringLiteral("《合同名称》"),
                           style.plain ? h.name
                                       : h.name + QStringLiteral("（") + (h.open ? QStringLiteral("开口合同") : QStringLiteral("闭口合同"))
                                             + QStringLiteral("）")},
                          {QStringLiteral("《编号》"), h.number},
                          {QStringLiteral("《合同部门》"), h.department},
                          {QStringLiteral("《合同类型》"), h.typeText},
                          {QStringLiteral("《起始日期》"), h.startDate},
                          {QStringLiteral("《终止日期》"), h.endDate},
                          {QStringLiteral("《合同金额》"), amount},
                          {QStringLiteral("《对方单位》"), parties.join(QStringLiteral("，"))},
                          {QStringLiteral("《供》"), QString()},
                          {QStringLiteral("《合同主要条款或要点》"), h.clauses},
                      });
}

QString fillPlanSection(const QString &tmpl, bool receivable, const std::vector<PlanRow> &rows, const SheetStyle &style)
{
    // No template or no rows gives an empty section, so the sheet has no plan part.
    if (tmpl.isEmpty() || rows.empty())
        return {};
    QString t = tmpl;
    // Replaced in the whole template before the split, so the heading word may sit in the head,
    // the row or the tail.
    t.replace(QStringLiteral("《收付款计划》"), receivable ? QStringLiteral("收款计划") : QStringLiteral("付款计划"));
    const Section s = split(t, kPlanMarker, kPlanCode);
    QString body;
    common::DecimalText total;
    int n = 0;
    for (const PlanRow &r : rows) {
        const QString amount = number(r.amount, QStringLiteral("0.00"), style);
        // 《序》 counts rows from 1 in query order, which is by date.
        body += fill(s.row, {{QStringLiteral("《日期》"), common::dateText(r.date)},
                             {QStringLiteral("《金额》"), amount},
                             {QStringLiteral("《条件》"), textOf(r.condition)},
                             {QStringLiteral("《序》"), QString::number(++n)}});
        // The total adds the amounts as shown, so it agrees with the printed rows; a null amount
        // shows empty and adds 0.
        total = common::add(total, shown(amount));
    }
    return s.head + body + planTotalRow(style.planTotalLabel, totalText(total, QStringLiteral("0.00"), style)) + s.tail;
}

QString fillSubjectSection(const QString &tmpl, const std::vector<SubjectRow> &rows, const SheetStyle &style)
{
    if (tmpl.isEmpty() || rows.empty())
        return {};
    const Section s = split(tmpl, kSubjectMarker, kSubjectCode);
    QString body;
    common::DecimalText quantity, amount;
    int n = 0;
    for (const SubjectRow &r : rows) {
        const QString q = number(r.quantity, QStringLiteral("0.0"), style);
        const QString a = number(r.amount, QStringLiteral("0.00"), style);
        body += fill(s.row, {{QStringLiteral("《标的名称》"), textOf(r.name)},
                             {QStringLiteral("《单位》"), textOf(r.unit)},
                             {QStringLiteral("《数量》"), q},
                             {QStringLiteral("《单价》"), number(r.price, QStringLiteral("0.00"), style)},
                             {QStringLiteral("《金额》"), a},
                             {QStringLiteral("《备注》"), textOf(r.remark)},
                             {QStringLiteral("《序》"), QString::number(++n)}});
        // Like the plan's total, these totals sum the shown texts of quantity and amount.
        quantity = common::add(quantity, shown(q));
        amount = common::add(amount, shown(a));
    }
    // The average unit price: 0 when either total is 0; the plain sheet writes that 0 as it is
    // and any other average with "#0.00".
    common::DecimalText average;
    const bool noAverage = quantity.isZero() || amount.isZero();
    if (!noAverage)
        average = common::divide(amount, quantity, 2).value_or(common::DecimalText{});
    const QString averageText = style.plain ? (noAverage ? QStringLiteral("0") : common::formatNumber(average, QStringLiteral("#0.00")))
                                            : common::formatNumber(average, QStringLiteral("0.00"));
    return s.head + body
           + subjectTotalRow(totalText(quantity, QStringLiteral("0.0"), style), averageText,
                             totalText(amount, QStringLiteral("0.00"), style))
           + s.tail;
}

std::vector<PlanRow> planRows(const QString &contractNumber, bool receivable)
{
    // The contract's kind picks either the receipt plan table or the payment plan table; rows come
    // ordered by their date.
    const QString sql = receivable ? QStringLiteral("SELECT 收款日期, 收款金额, 收款条件 FROM 合同收款计划表 WHERE 合同编号 = ? ORDER BY 收款日期")
                                   : QStringLiteral("SELECT 付款日期, 付款金额, 付款条件 FROM 合同付款计划表 WHERE 合同编号 = ? ORDER BY 付款日期");
    db::Query q = db::exec(sql, {contractNumber});
    std::vector<PlanRow> rows;
    while (q.next())
        rows.push_back({q.value(0), q.value(1), q.value(2)});
    return rows;
}

std::vector<SubjectRow> subjectRows(const QString &contractNumber)
{
    // Subject rows come in the order of their id column; values are kept as raw QVariants for
    // number() and textOf to format.
    db::Query q = db::exec(QStringLiteral("SELECT 标的名称, 单位, 数量, 单价, 金额, 备注 FROM 合同标的表 WHERE 合同编号 = ? ORDER BY 标的ID"),
                           {contractNumber});
    std::vector<SubjectRow> rows;
    while (q.next())
        rows.push_back({q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5)});
    return rows;
}

// Runs the same splits fillSheet would, so a broken template is reported before any filling. A
// section is checked only when its template is set and the contract has rows for it, so a broken
// template on a contract without rows passes.
void checkSheetTemplates(const SheetTemplates &t, const QString &contractNumber)
{
    if (!t.plan.isEmpty() && !planRows(contractNumber, receivableContract(contractNumber)).empty())
        (void)split(t.plan, kPlanMarker, kPlanCode);
    if (!t.subject.isEmpty() && !subjectRows(contractNumber).empty())
        (void)split(t.subject, kSubjectMarker, kSubjectCode);
}

// The page is always filled, even from empty text; the sections run their queries with the
// header's number and may throw SheetTemplateError.
FilledSheet fillSheet(const SheetTemplates &t, const SheetHeader &h, bool receivable, const SheetStyle &style)
{
    FilledSheet s;
    s.page = fillPage(t.page, h, style);
    if (!t.plan.isEmpty())
        s.plan = fillPlanSection(t.plan, receivable, planRows(h.number, receivable), style);
    if (!t.subject.isEmpty())
        s.subject = fillSubjectSection(t.subject, subjectRows(h.number), style);
    return s;
}

} // namespace routing

namespace routing {
bool receivableContract(const QString &contractNumber)
{
    // The contract's category comes from its type, joined through db::factJoinSql; the contract is
    // receivable when that category maps to the receipt plan kind.
    const QString category = db::scalar(QStringLiteral("SELECT T.合同类别 FROM 合同信息 C INNER JOIN %1 WHERE C.合同编号 = ?")
                                            .arg(db::factJoinSql(QStringLiteral("合同类型"), QStringLiteral("合同类型编号"),
                                                                 QStringLiteral("C.合同类型"), QStringLiteral("T"))),
                                        {contractNumber})
                                 .toString();
    return ledger::moneyKindOf(category) == ledger::PlanKind::Receipt;
}
} // namespace routing
