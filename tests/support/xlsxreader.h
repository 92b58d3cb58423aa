#pragma once
// Reads an .xlsx file back for tests: worksheets with their cells (value, type, resolved style),
// merged areas, column widths and row styles, and the raw bytes of every part.
#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

namespace testing_support {

struct XlsxStyle {
    QString numberFormat; // "General" for the default
    QString horizontal;   // empty for general
    QString vertical;     // empty for bottom
    double fontSize = 0;
    bool italic = false;
    bool bold = false;
    QString fontName;     // the font's name; "(theme)" where a scheme of the theme names it
    QString fill;         // "RRGGBB" of a solid fill, empty for none
    bool borders = false; // thin lines on all four sides
};

struct XlsxCell {
    QString type;   // "s", "inlineStr", "str", "n", "b", "e"; "blank" for a cell without value
    QString text;   // the string, or the number as written
    int style = 0;
    bool isNumber() const { return type == QLatin1String("n"); }
    double number() const { return text.toDouble(); }
};

struct XlsxSheet {
    QString name;
    QString state;                  // empty when visible
    QMap<QString, XlsxCell> cells;  // by address, "A1"
    QStringList merges;             // "A1:D1"
    QMap<int, double> columnWidths; // 1-based column -> stored width
    QMap<int, bool> hiddenColumns;
    QMap<int, int> rowStyles;       // 1-based row -> cell format index
    QString dimension;
    bool tabSelected = false;       // a view of the sheet has its tab selected

    bool has(const QString &address) const { return cells.contains(address); }
    QString text(const QString &address) const { return cells.value(address).text; }
    XlsxCell cell(const QString &address) const { return cells.value(address); }
    int maxRow() const;
};

class XlsxReader {
public:
    explicit XlsxReader(const QString &path);
    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    QStringList sheetNames() const { return m_order; }
    const XlsxSheet &sheet(const QString &name) const;
    XlsxStyle style(int index) const { return m_styles.value(index); }
    XlsxStyle cellStyle(const QString &sheet, const QString &address) const { return style(this->sheet(sheet).cell(address).style); }
    QStringList parts() const { return m_parts.keys(); }
    QByteArray part(const QString &name) const { return m_parts.value(name); }
    int activeTab() const { return m_activeTab; }
    // The sheets whose tab is selected, in the workbook's order.
    QStringList selectedTabs() const;

private:
    QString m_error;
    QStringList m_order;
    QHash<QString, XlsxSheet> m_sheets;
    QList<XlsxStyle> m_styles;
    QMap<QString, QByteArray> m_parts;
    int m_activeTab = 0;
};

} // namespace testing_support
