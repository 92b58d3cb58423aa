#pragma once
// Sorting a list grid by a click on a column heading. cFlexGridSortColumn holds one column's sort
// settings and alternates between its two sort orders from one click to the next;
// cColFlexGridSortColumn keeps the settings of a grid, remembers where the mouse went down on it and
// sorts it when asked.
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <stdexcept>

namespace grid {

class FlexGrid;

// An error raised by the sort classes: number, source and description as the caller reports them.
class SortClassError : public std::runtime_error {
public:
    SortClassError(int number, const QString &source, const QString &description)
        : std::runtime_error(description.toStdString()), m_number(number), m_source(source), m_description(description) {}
    int number() const { return m_number; }
    QString source() const { return m_source; }
    QString description() const { return m_description; }

private:
    int m_number;
    QString m_source;
    QString m_description;
};

class cFlexGridSortColumn {
public:
    bool IsSortable() const { return m_sortable; }
    void setIsSortable(bool sortable) { m_sortable = sortable; }
    // Null, or the grid column whose values the rows are sorted by instead of the column itself.
    void setHiddenSortColumn(const QVariant &column) { m_hidden = column; }
    // The hidden sort column when it is set, else the sort column.
    int SortColumn() const { return m_hidden.isNull() ? m_column : m_hidden.toInt(); }
    void setSortColumn(int column) { m_column = column; }
    void setDefaultSortOrder(int order) { m_default = order; }
    void setAlternateSortOrder(int order) { m_alternate = order; }
    // The sort code to apply now: 0 when not sortable; else the default order, or the alternate
    // order when the previous read gave the default order.
    int SortOrder();

private:
    bool m_sortable = false;
    QVariant m_hidden;
    int m_column = 0;
    int m_default = 0;
    int m_alternate = 0;
    int m_last = 0;
};

class cColFlexGridSortColumn {
public:
    using Setting = std::shared_ptr<cFlexGridSortColumn>;
    struct Entry {
        QString key; // the sort column in decimal digits
        Setting setting;
    };

    int Count() const { return int(m_items.size()); }
    // Appends a setting under the key of its column (before or after an existing setting when one
    // of the positions is given: a text key or a position from 1). A column that has a setting
    // already is refused (SortClassError).
    void Add(int sortColumn, bool sortable, int defaultSortOrder = 0, const QVariant &alternateSortOrder = {},
             const QVariant &hiddenSortColumn = {}, const QVariant &before = {}, const QVariant &after = {});
    // Whether Item finds a setting: a text is a key, a number a position counted from 1.
    bool HasItem(const QVariant &key) const;
    Setting Item(const QVariant &key) const;
    void Remove(const QVariant &key);
    const QList<Entry> &Items() const { return m_items; }
    void Clear() { m_items.clear(); }
    // Removes the setting of the column and appends a new one (sortable as given, default order 0).
    void Replace(const QVariant &sortColumn, const QVariant &sortable);
    // Where the mouse went down on the bound grid (twips); fails before a grid is bound.
    void MouseDown(float x, float y);
    // Sorts the bound grid by its current column when the mouse went down in the heading row,
    // right of the first column.
    void Sort();
    void setGrid(FlexGrid *grid) { m_grid = grid; }

private:
    int indexOf(const QVariant &key, const char *operation) const;

    QList<Entry> m_items;
    FlexGrid *m_grid = nullptr;
    bool m_inHeaderRow = false;
    bool m_inFirstColumn = false;
};

} // namespace grid
