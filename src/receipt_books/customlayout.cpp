/*
 * Reads one custom receipt layout from four tables: the header row picked by name (and
 * department), then its lines, fixed texts and fields, matched by the header's ID. Each value the
 * layout cannot do without goes through needed() or number(), which throw LayoutError naming the
 * table and column. fieldSetOf() assigns each field key its box set, and itemLineCount() derives
 * from those sets how many item lines the layout prints.
 */
#include "receipt_books/customlayout.h"

#include "db/query.h"
#include "db/storedfact.h"

#include <QSqlQuery>
#include <QVariant>

namespace receipt_books {

FieldSet fieldSetOf(const QString &key)
{
    // The key list and the set list run in the same order. An exact match at index i gives
    // sets[i], so the sixth key gives JE, and any key not in the list gives Text1.
    static const QStringList keys{QStringLiteral("项目"), QStringLiteral("摘要"), QStringLiteral("计量单位"),
                                  QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("金额"),
                                  QStringLiteral("税额"), QStringLiteral("税率")};
    static const FieldSet sets[] = {FieldSet::XM, FieldSet::ZY, FieldSet::DW,  FieldSet::SL,
                                    FieldSet::DJ, FieldSet::JE, FieldSet::SE, FieldSet::SLV};
    const qsizetype i = keys.indexOf(key);
    return i < 0 ? FieldSet::Text1 : sets[i];
}

int CustomLayout::itemLineCount() const
{
    int n = 0;
    for (;;) {
        bool found = false;
        for (const LayoutField &f : fields)
            found = found || (f.set == FieldSet::XM && f.line == n + 1);
        if (!found)
            return n;
        ++n;
    }
}

namespace {

// A value the layout needs; Null is refused with the table and column named.
QVariant needed(const db::Query &q, int col, const QString &table, const QString &column)
{
    const QVariant v = q.value(col);
    if (v.isNull())
        throw LayoutError(QStringLiteral("自定义票据格式的%1缺少%2，无法使用这个格式").arg(table, column));
    return v;
}

double number(const db::Query &q, int col, const QString &table, const QString &column)
{
    bool ok = false;
    // A value that does not convert, such as text that is not a number, throws instead of becoming
    // 0.
    const double d = needed(q, col, table, column).toDouble(&ok);
    if (!ok)
        throw LayoutError(QStringLiteral("自定义票据格式的%1中%2不是数值，无法使用这个格式").arg(table, column));
    return d;
}

// Reads three adjacent columns starting at nameCol: font name, size and bold. Null bold or 0 means
// not bold, and bold is never refused.
LayoutFont font(const db::Query &q, int nameCol, const QString &table)
{
    LayoutFont f;
    f.name = needed(q, nameCol, table, QStringLiteral("字体")).toString();
    f.size = number(q, nameCol + 1, table, QStringLiteral("字号"));
    const QVariant bold = q.value(nameCol + 2);
    f.bold = !bold.isNull() && bold.toDouble() != 0;
    return f;
}

} // namespace

std::optional<CustomLayout> loadCustomLayout(const QString &name, const QString &deptCode, bool anyDepartment)
{
    QString sql = QStringLiteral("SELECT ID, 部门编号, 格式名称, 高, 宽, 编号字, 票据管理 FROM 票据自定义格式 WHERE 格式名称 = ?");
    QVariantList params{name};
    if (!anyDepartment) {
        // The layout's department as every reader reads it, as the receipt window's list does.
        sql += QStringLiteral(" AND %1 = ?").arg(db::storedFactSql(QStringLiteral("部门编号")));
        params << db::storedFact(deptCode);
    }
    // ORDER BY ID makes the first row the one with the lowest ID when several share the name.
    db::Query q = db::exec(sql + QStringLiteral(" ORDER BY ID"), params);
    if (!q.next())
        return std::nullopt;
    const QString head = QStringLiteral("格式");
    CustomLayout l;
    l.id = q.value(0).toInt();
    l.name = q.value(2).toString();
    l.height = number(q, 3, head, QStringLiteral("高"));
    l.width = number(q, 4, head, QStringLiteral("宽"));
    l.numberPrefix = needed(q, 5, head, QStringLiteral("编号字")).toString();
    l.managedNumbers = needed(q, 6, head, QStringLiteral("票据管理")).toInt() != 0;
    q.finish(); // the first of the name; any other is not read

    const QString lines = QStringLiteral("线");
    q = db::exec(QStringLiteral("SELECT X1, Y1, X2, Y2, W FROM 票据自定义格式线 WHERE 格式ID = ?"), {l.id});
    while (q.next()) {
        LayoutLine ln;
        ln.x1 = number(q, 0, lines, QStringLiteral("X1"));
        ln.y1 = number(q, 1, lines, QStringLiteral("Y1"));
        ln.x2 = number(q, 2, lines, QStringLiteral("X2"));
        ln.y2 = number(q, 3, lines, QStringLiteral("Y2"));
        // Widths are rounded and at least 1: 0.4 gives 1 and 2.6 gives 3.
        ln.width = qMax(1, qRound(number(q, 4, lines, QStringLiteral("W"))));
        l.lines.push_back(ln);
    }
    const QString texts = QStringLiteral("文字");
    q = db::exec(QStringLiteral("SELECT 内容, L, T, 字体, 字号, 粗体 FROM 票据自定义格式文字 WHERE 格式ID = ?"),
                 {l.id});
    while (q.next()) {
        LayoutText t;
        t.text = needed(q, 0, texts, QStringLiteral("内容")).toString();
        t.left = number(q, 1, texts, QStringLiteral("L"));
        t.top = number(q, 2, texts, QStringLiteral("T"));
        t.font = font(q, 3, texts);
        l.texts.push_back(t);
    }
    const QString fields = QStringLiteral("内容");
    q = db::exec(QStringLiteral("SELECT 内容, L, T, W, 行, 字体, 字号, 粗体 FROM 票据自定义格式内容 WHERE 格式ID = ?"),
                 {l.id});
    while (q.next()) {
        LayoutField f;
        f.key = needed(q, 0, fields, QStringLiteral("内容")).toString();
        f.set = fieldSetOf(f.key);
        f.left = number(q, 1, fields, QStringLiteral("L"));
        f.top = number(q, 2, fields, QStringLiteral("T"));
        f.width = number(q, 3, fields, QStringLiteral("W"));
        if (f.set != FieldSet::Text1)
            f.line = qRound(number(q, 4, fields, QStringLiteral("行")));
        f.font = font(q, 5, fields);
        l.fields.push_back(f);
    }
    return l;
}

} // namespace receipt_books
