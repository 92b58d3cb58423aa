// The rows of the record form's party and subject grids as its load showed them: what a save hands
// over as changed, and what a refusal puts back over the rows as stored.
#include "contract/contractrecordform.h"

#include "grid/flexgrid.h"

namespace contract {

namespace {
constexpr int kFirstCell = 1, kLastCell = 6; // the cells a row is typed in; the ID is in the last column

bool blank(const QStringList &cells)
{
    for (const QString &c : cells)
        if (!c.isEmpty())
            return false;
    return true;
}
} // namespace

QStringList ContractRecordForm::rowCells(const grid::FlexGrid *g, int row)
{
    QStringList cells;
    for (int c = kFirstCell; c <= kLastCell; ++c)
        cells << g->TextMatrix(row, c);
    return cells;
}

ContractRecordForm::ShownRows ContractRecordForm::shownRowsOf(const grid::FlexGrid *g, const QHash<QString, QString> &versions)
{
    ShownRows shown;
    shown.versions = versions;
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        const QString id = g->TextMatrix(r, g->Cols() - 1);
        if (id.isEmpty())
            shown.unstored << rowCells(g, r);
        else
            shown.cells.insert(id, rowCells(g, r));
    }
    return shown;
}

bool ContractRecordForm::changedSinceShown(const ShownRows &shown, const QString &id, const QStringList &cells)
{
    const auto loaded = shown.cells.constFind(id);
    return loaded == shown.cells.constEnd() || *loaded != cells;
}

std::vector<ContractRecordForm::TypedRow> ContractRecordForm::typedRows(const grid::FlexGrid *g, const ShownRows &shown)
{
    std::vector<TypedRow> typed;
    QList<QStringList> unstored = shown.unstored;
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        TypedRow row{g->TextMatrix(r, g->Cols() - 1), rowCells(g, r), {}};
        const auto loaded = shown.cells.constFind(row.id);
        if (!row.id.isEmpty() && loaded != shown.cells.constEnd()) {
            bool any = false;
            for (int i = 0; i < row.cells.size(); ++i) {
                row.typed << (row.cells[i] != loaded->value(i));
                any = any || row.typed.last();
            }
            if (any)
                typed.push_back(row);
            continue;
        }
        if (blank(row.cells) || unstored.removeOne(row.cells))
            continue;
        row.id.clear();
        row.typed = QList<bool>(row.cells.size(), true);
        typed.push_back(row);
    }
    return typed;
}

void ContractRecordForm::putBackRows(grid::FlexGrid *g, const std::vector<TypedRow> &rows)
{
    const int idCol = g->Cols() - 1;
    for (const TypedRow &t : rows) {
        int at = -1;
        for (int r = g->FixedRows(); !t.id.isEmpty() && r < g->Rows() && at < 0; ++r)
            if (g->TextMatrix(r, idCol) == t.id)
                at = r;
        const bool stored = at >= 0;
        if (!stored) {
            // Not stored (or stored no longer): a row of its own, with every cell.
            at = g->Rows();
            if (at > g->FixedRows() && blank(rowCells(g, at - 1)) && g->TextMatrix(at - 1, idCol).isEmpty())
                --at;
            g->AddItem(QString(), at);
            g->setTextMatrix(at, 0, QString::number(at));
        }
        for (int i = 0; i < t.cells.size(); ++i)
            if (!stored || t.typed.value(i))
                g->setTextMatrix(at, kFirstCell + i, t.cells[i]);
    }
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        if (!g->TextMatrix(r, 0).isEmpty())
            g->setTextMatrix(r, 0, QString::number(r));
}

} // namespace contract
