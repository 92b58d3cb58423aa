/*
 * Reads a whole .xlsx package for tests. The constructor copies every zip entry into m_parts, then
 * parses the workbook's relationships, the shared strings, the styles and finally the workbook.
 * The order matters: sheets are found through relationship ids, and their cells resolve
 * shared-string indices. The styles step turns number formats, fonts, fills and borders into one
 * XlsxStyle per cellXfs entry, in the order cells index them. A zip failure sets m_error and
 * stops. An XML error sets m_error but reading goes on, and a later error replaces an earlier one.
 */
#include "support/xlsxreader.h"

#include "platform/zippackage.h"

#include <QDir>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace testing_support {

namespace {

// Only these built-in ids are known; any other id that styles.xml does not declare becomes
// "#<id>".
const QHash<int, QString> &builtinFormats()
{
    static const QHash<int, QString> f{{0, QStringLiteral("General")}, {1, QStringLiteral("0")},
                                       {2, QStringLiteral("0.00")}, {49, QStringLiteral("@")}};
    return f;
}

QString target(const QString &folder, const QString &t)
{
    // Relationship targets are relative to the xl folder unless they start with "/". Example:
    // "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml", and "/xl/a.xml" gives "xl/a.xml".
    return t.startsWith(QLatin1Char('/')) ? t.mid(1) : QDir::cleanPath(folder + QLatin1Char('/') + t);
}

} // namespace

int XlsxSheet::maxRow() const
{
    int m = 0;
    // The trailing digits of an address are its row: "AB12" gives 12. With no cells the result is
    // 0.
    static const QRegularExpression digits(QStringLiteral("\\d+$"));
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        m = std::max(m, digits.match(it.key()).captured().toInt());
    return m;
}

const XlsxSheet &XlsxReader::sheet(const QString &name) const
{
    // Unknown names get this shared empty sheet; being static, the returned reference stays valid.
    static const XlsxSheet none;
    const auto it = m_sheets.constFind(name);
    return it == m_sheets.cend() ? none : *it;
}

XlsxReader::XlsxReader(const QString &path)
{
    platform::ZipPackage zip;
    try {
        zip = platform::ZipPackage::read(path);
        for (const auto &e : zip.entries())
            m_parts.insert(QString::fromUtf8(e.name), zip.content(e.name));
    } catch (const std::exception &e) {
        m_error = QString::fromUtf8(e.what());
        return;
    }

    // Relationships of the workbook.
    QHash<QString, QString> rels;
    {
        // Maps each relationship Id to a package path, e.g. "rId1" to "xl/worksheets/sheet1.xml".
        QXmlStreamReader r(m_parts.value(QStringLiteral("xl/_rels/workbook.xml.rels")));
        while (!r.atEnd())
            if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("Relationship"))
                rels.insert(r.attributes().value(QLatin1String("Id")).toString(),
                            target(QStringLiteral("xl"), r.attributes().value(QLatin1String("Target")).toString()));
    }
    // Shared strings.
    QStringList shared;
    {
        QXmlStreamReader r(m_parts.value(QStringLiteral("xl/sharedStrings.xml")));
        bool inSi = false;
        while (!r.atEnd()) {
            const auto t = r.readNext();
            if (t == QXmlStreamReader::StartElement && r.name() == QLatin1String("si")) {
                inSi = true;
                // Each si adds exactly one entry, even an empty one, so positions match the
                // indices that cells of type "s" hold.
                shared << QString();
            } else if (t == QXmlStreamReader::EndElement && r.name() == QLatin1String("si")) {
                inSi = false;
            } else if (t == QXmlStreamReader::StartElement && inSi && r.name() == QLatin1String("t")) {
                // Every t inside one si is joined, so rich-text runs come out as a single string.
                shared.last() += r.readElementText();
            }
        }
    }
    // Styles.
    {
        QHash<int, QString> numFmts = builtinFormats();
        struct Font { double size = 0; bool italic = false; bool bold = false; QString name; bool scheme = false; };
        QList<Font> fonts;
        QStringList fills;
        QList<bool> borders;
        QXmlStreamReader r(m_parts.value(QStringLiteral("xl/styles.xml")));
        QString section;
        int borderSides = 0;
        while (!r.atEnd()) {
            const auto t = r.readNext();
            if (t != QXmlStreamReader::StartElement)
                continue;
            const auto n = r.name();
            const auto a = r.attributes();
            // section remembers the latest container started, and the elements below are read in
            // its context.
            if (n == QLatin1String("numFmts") || n == QLatin1String("fonts") || n == QLatin1String("fills")
                || n == QLatin1String("borders") || n == QLatin1String("cellXfs") || n == QLatin1String("cellStyleXfs")
                || n == QLatin1String("dxfs"))
                section = n.toString();
            // Declared formats add to the built-ins or replace them by id.
            if (n == QLatin1String("numFmt"))
                numFmts.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
            else if (section == QLatin1String("fonts") && n == QLatin1String("font"))
                fonts << Font{};
            else if (section == QLatin1String("fonts") && n == QLatin1String("sz"))
                fonts.last().size = a.value(QLatin1String("val")).toDouble();
            else if (section == QLatin1String("fonts") && n == QLatin1String("i"))
                fonts.last().italic = a.value(QLatin1String("val")) != QLatin1String("0");
            else if (section == QLatin1String("fonts") && n == QLatin1String("b"))
                fonts.last().bold = a.value(QLatin1String("val")) != QLatin1String("0");
            else if (section == QLatin1String("fonts") && n == QLatin1String("name"))
                fonts.last().name = a.value(QLatin1String("val")).toString();
            else if (section == QLatin1String("fonts") && n == QLatin1String("scheme"))
                fonts.last().scheme = a.value(QLatin1String("val")) != QLatin1String("none");
            else if (section == QLatin1String("fills") && n == QLatin1String("fill"))
                fills << QString();
            else if (section == QLatin1String("fills") && n == QLatin1String("fgColor"))
                fills.last() = a.value(QLatin1String("rgb")).toString().right(6);
            else if (section == QLatin1String("borders") && n == QLatin1String("border"))
                borders << false, borderSides = 0;
            else if (section == QLatin1String("borders")
                     && (n == QLatin1String("left") || n == QLatin1String("right") || n == QLatin1String("top") || n == QLatin1String("bottom"))
                     && a.value(QLatin1String("style")) == QLatin1String("thin"))
                borders.last() = ++borderSides == 4;
            else if (section == QLatin1String("cellXfs") && n == QLatin1String("xf")) {
                XlsxStyle s;
                // Example: numFmtId 164, not declared, gives "#164".
                const int numFmt = a.value(QLatin1String("numFmtId")).toInt();
                s.numberFormat = numFmts.value(numFmt, QStringLiteral("#%1").arg(numFmt));
                // Ids out of range fall back to a default Font, fill or border through value().
                const Font f = fonts.value(a.value(QLatin1String("fontId")).toInt());
                s.fontSize = f.size;
                s.italic = f.italic;
                s.bold = f.bold;
                // A theme's scheme names the theme's font, whatever the name says.
                s.fontName = f.scheme ? QStringLiteral("(theme)") : f.name;
                s.fill = fills.value(a.value(QLatin1String("fillId")).toInt());
                s.borders = borders.value(a.value(QLatin1String("borderId")).toInt());
                m_styles << s;
            } else if (section == QLatin1String("cellXfs") && n == QLatin1String("alignment")) {
                // An alignment belongs to the xf just appended, so it sets the last style.
                m_styles.last().horizontal = a.value(QLatin1String("horizontal")).toString();
                m_styles.last().vertical = a.value(QLatin1String("vertical")).toString();
            }
        }
    }
    // Workbook and sheets.
    QXmlStreamReader w(m_parts.value(QStringLiteral("xl/workbook.xml")));
    while (!w.atEnd()) {
        if (w.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (w.name() == QLatin1String("workbookView"))
            m_activeTab = w.attributes().value(QLatin1String("activeTab")).toInt();
        if (w.name() != QLatin1String("sheet"))
            continue;
        XlsxSheet s;
        s.name = w.attributes().value(QLatin1String("name")).toString();
        s.state = w.attributes().value(QLatin1String("state")).toString();
        QString rid;
        // Matched by local name, so r:id is found whatever its namespace prefix.
        for (const auto &a : w.attributes())
            if (a.name() == QLatin1String("id"))
                rid = a.value().toString();
        // An unknown rid gives an empty path and so empty content.
        QXmlStreamReader r(m_parts.value(rels.value(rid)));
        QString address;
        while (!r.atEnd()) {
            const auto t = r.readNext();
            if (t != QXmlStreamReader::StartElement)
                continue;
            const auto n = r.name();
            const auto a = r.attributes();
            if (n == QLatin1String("sheetView")) {
                const auto selected = a.value(QLatin1String("tabSelected"));
                // ORed over every sheetView; both "1" and "true" count as selected.
                s.tabSelected = s.tabSelected || selected == QLatin1String("1") || selected == QLatin1String("true");
            }
            if (n == QLatin1String("dimension")) {
                s.dimension = a.value(QLatin1String("ref")).toString();
            } else if (n == QLatin1String("col")) {
                // A col range sets each column in it: min 2, max 4 and width 12 set columns 2, 3
                // and 4.
                for (int c = a.value(QLatin1String("min")).toInt(); c <= a.value(QLatin1String("max")).toInt(); ++c) {
                    s.columnWidths[c] = a.value(QLatin1String("width")).toDouble();
                    s.hiddenColumns[c] = a.value(QLatin1String("hidden")) == QLatin1String("1");
                }
            } else if (n == QLatin1String("row")) {
                if (a.hasAttribute(QLatin1String("s")))
                    s.rowStyles[a.value(QLatin1String("r")).toInt()] = a.value(QLatin1String("s")).toInt();
            } else if (n == QLatin1String("c")) {
                // Remembered so the v and t elements that follow attach to this cell.
                address = a.value(QLatin1String("r")).toString();
                XlsxCell c;
                c.type = a.hasAttribute(QLatin1String("t")) ? a.value(QLatin1String("t")).toString() : QStringLiteral("blank");
                c.style = a.value(QLatin1String("s")).toInt();
                s.cells.insert(address, c);
            } else if (n == QLatin1String("v")) {
                XlsxCell &c = s.cells[address];
                const QString v = r.readElementText();
                // A value with no t attribute is a number.
                if (c.type == QLatin1String("blank"))
                    c.type = QStringLiteral("n");
                // The shared-string index is resolved here; one out of range gives an empty text.
                c.text = c.type == QLatin1String("s") ? shared.value(v.toInt()) : v;
            } else if (n == QLatin1String("t")) {
                // Inline-string runs are appended to the current cell.
                s.cells[address].text += r.readElementText();
            } else if (n == QLatin1String("mergeCell")) {
                s.merges << a.value(QLatin1String("ref")).toString();
            }
        }
        // The sheet is still kept with what was read before the error.
        if (r.hasError())
            m_error = QStringLiteral("sheet %1: %2").arg(s.name, r.errorString());
        // m_order keeps the workbook's order, which sheetNames and selectedTabs follow.
        m_order << s.name;
        m_sheets.insert(s.name, s);
    }
    // A workbook error replaces any sheet error recorded before it.
    if (w.hasError())
        m_error = w.errorString();
}

QStringList XlsxReader::selectedTabs() const
{
    QStringList out;
    for (const QString &name : m_order)
        if (m_sheets.value(name).tabSelected)
            out << name;
    return out;
}

} // namespace testing_support
