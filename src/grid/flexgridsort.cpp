/*
 * Sorts a grid from a click on a column heading. MouseDown records whether the press fell in
 * heading row 0 and right of column 0, and Sort then uses the current column's setting to choose
 * the grid column and the sort code. Each SortOrder read swaps between the default and alternate
 * orders. Settings sit in a list keyed by column number in decimal digits. Failures are thrown as
 * SortClassError with the class and operation appended as the place.
 */
#include "grid/flexgridsort.h"

#include "common/errors.h"
#include "grid/flexgrid.h"
#include "platform/prompt.h"

namespace grid {

namespace {

const QString kClass = QStringLiteral("cColFlexGridSortColumn");

// An error from inside an operation, raised again with the place it passed through.
[[noreturn]] void raiseFrom(const char *operation, int number, const QString &description)
{
    // For example "cColFlexGridSortColumn::Add()".
    const QString place = kClass + QStringLiteral("::") + QLatin1String(operation) + QStringLiteral("()");
    QString text = description;
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    throw SortClassError(number, common::programFileName() + QLatin1Char('>') + place,
                         text + QStringLiteral("  In ") + place);
}

bool isTextKey(const QVariant &key) { return key.typeId() == QMetaType::QString; }

} // namespace

int cFlexGridSortColumn::SortOrder()
{
    if (!m_sortable)
        return 0;
    // With default 1 and alternate 2, reads give 1, 2, 1, and so on. With a default of 0, every
    // read gives 0.
    const int order = m_last != 0 && m_last == m_default ? m_alternate : m_default;
    m_last = order;
    return order;
}

int cColFlexGridSortColumn::indexOf(const QVariant &key, const char *operation) const
{
    // A text key is matched with case ignored; any other value is taken as a position counted from
    // 1.
    if (isTextKey(key)) {
        const QString k = key.toString();
        for (int i = 0; i < m_items.size(); ++i)
            if (m_items[i].key.compare(k, Qt::CaseInsensitive) == 0)
                return i;
        raiseFrom(operation, 5, QStringLiteral("无效的过程调用或参数"));
    }
    bool ok = false;
    const int position = key.toInt(&ok);
    if (!ok || position < 1 || position > m_items.size())
        raiseFrom(operation, 9, QStringLiteral("下标越界"));
    return position - 1;
}

void cColFlexGridSortColumn::Add(int sortColumn, bool sortable, int defaultSortOrder, const QVariant &alternateSortOrder,
                                 const QVariant &hiddenSortColumn, const QVariant &before, const QVariant &after)
{
    auto setting = std::make_shared<cFlexGridSortColumn>();
    setting->setSortColumn(sortColumn);
    setting->setIsSortable(sortable);
    setting->setDefaultSortOrder(defaultSortOrder);
    // A null alternate equals the default, so SortOrder then never alternates.
    setting->setAlternateSortOrder(alternateSortOrder.isNull() ? defaultSortOrder : alternateSortOrder.toInt());
    setting->setHiddenSortColumn(hiddenSortColumn);
    const QString key = QString::number(sortColumn);
    // Duplicates are refused before the position is worked out, so a refused Add leaves the list
    // unchanged.
    for (const Entry &e : std::as_const(m_items))
        if (e.key == key)
            raiseFrom("Add", 457, QStringLiteral("此键已与该集合的一个元素相关联"));
    if (!before.isNull() && !after.isNull())
        raiseFrom("Add", 5, QStringLiteral("无效的过程调用或参数"));
    // Given `before`, the entry takes that entry's index and pushes it back; given `after`, it
    // goes one past it.
    qsizetype at = m_items.size();
    if (!before.isNull())
        at = indexOf(before, "Add");
    else if (!after.isNull())
        at = indexOf(after, "Add") + 1;
    m_items.insert(at, Entry{key, setting});
}

bool cColFlexGridSortColumn::HasItem(const QVariant &key) const
{
    try {
        return Item(key) != nullptr;
    } catch (const SortClassError &) {
        return false;
    }
}

cColFlexGridSortColumn::Setting cColFlexGridSortColumn::Item(const QVariant &key) const
{
    return m_items[indexOf(key, "Item")].setting;
}

void cColFlexGridSortColumn::Remove(const QVariant &key)
{
    // Removing an absent key does nothing.
    try {
        m_items.removeAt(indexOf(key, "Remove"));
    } catch (const SortClassError &) {
    }
}

void cColFlexGridSortColumn::Replace(const QVariant &sortColumn, const QVariant &sortable)
{
    Remove(QString::number(sortColumn.toInt()));
    // The new setting is appended with default and alternate order 0 and no hidden column.
    Add(sortColumn.toInt(), sortable.toBool(), 0);
}

void cColFlexGridSortColumn::MouseDown(float x, float y)
{
    if (!m_grid)
        throw SortClassError(91, common::programFileName(), QStringLiteral("对象变量或 With 块变量未设置"));
    m_inHeaderRow = y <= m_grid->RowHeight(0);
    m_inFirstColumn = x < m_grid->ColWidth(0);
}

void cColFlexGridSortColumn::Sort()
{
    if (!m_inHeaderRow || m_inFirstColumn || !m_grid)
        return;
    const int col = m_grid->Col();
    // `col` is an int, so it is looked up as a position counted from 1, not as a text key.
    if (!HasItem(col))
        return;
    const Setting setting = Item(col);
    if (!setting->IsSortable()) {
        platform::Prompt::show(QStringLiteral("Column is not sortable"), {}, platform::PromptIcon::Information);
        return;
    }
    const int current = m_grid->Col();
    // setCol also sets ColSel, so setSort sorts by this single column; the final setCol restores
    // both.
    m_grid->setCol(setting->SortColumn());
    m_grid->setSort(setting->SortOrder());
    m_grid->setCol(current);
}

} // namespace grid
