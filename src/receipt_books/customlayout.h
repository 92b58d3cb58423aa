#pragma once
// Custom receipt layouts: where ruling lines, fixed texts and data fields stand on a plain sheet,
// in millimetres from the top-left corner (font sizes in points, line widths in device dots).
// Layouts are kept outside the program and only read here.
#include <QString>
#include <optional>
#include <stdexcept>
#include <vector>

namespace receipt_books {

// The box sets of the layout: the item-line columns and the single fields (Text1).
enum class FieldSet { XM, ZY, DW, SL, DJ, JE, SE, SLV, Text1 };
// The set of a field key ("项目" ... "税率" exactly, anything else Text1).
FieldSet fieldSetOf(const QString &key);

struct LayoutLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int width = 1;
};

struct LayoutFont {
    QString name;
    double size = 9;
    bool bold = false;
};

struct LayoutText {
    QString text;
    double left = 0, top = 0;
    LayoutFont font;
};

struct LayoutField {
    QString key;       // 内容
    FieldSet set = FieldSet::Text1;
    double left = 0, top = 0, width = 0;
    int line = 0;      // item-line keys: the line the box shows
    LayoutFont font;
};

struct CustomLayout {
    int id = 0;
    QString name;
    double width = 0, height = 0; // mm
    QString numberPrefix;         // 编号字: the book of the receipts the window numbers
    bool managedNumbers = false;  // 票据管理: printed on a blank number of a receipt book
    std::vector<LayoutLine> lines;
    std::vector<LayoutText> texts;
    std::vector<LayoutField> fields;
    // The number of item lines the layout can print: lines 1..n each with a "项目" box.
    int itemLineCount() const;
};

// A layout row with a missing value the layout cannot do without.
class LayoutError : public std::runtime_error {
public:
    explicit LayoutError(const QString &text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

// The layout of that name: of the department, or of any department when anyDepartment (a receipt
// type was given). The first row found. nullopt when there is none; LayoutError when a value the
// layout needs is Null; database errors reach the caller. One statement per table.
std::optional<CustomLayout> loadCustomLayout(const QString &name, const QString &deptCode, bool anyDepartment);

} // namespace receipt_books
