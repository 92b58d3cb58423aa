/*
 * Reads and writes spreadsheet workbooks in two forms behind Workbook::Impl. A workbook made here
 * is written through libxlsxwriter in constant-memory mode (LxwBook with LxwSheetWriter). A
 * workbook that already exists stays a zip package: its small XML parts are edited in place by
 * character ranges (XmlDoc, applyEdits), and each worksheet being rewritten is streamed by an
 * XmlSheetWriter that mixes the cells that stay with the new ones. Workbook picks the form when it
 * is constructed and checks, before each call, that the workbook is still open and that the sheet
 * exists. In both forms rows must be written top to bottom, and styles are handed out as integer
 * handles. Saving writes the whole file under a work name and puts it in place only once it is
 * complete; every failure becomes a WorkbookError naming the user's file.
 */
#include "platform/workbook.h"

#include "platform/systemerror.h"
#include "platform/walkedpath.h"
#include "platform/wholefile.h"
#include "platform/zippackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QXmlStreamReader>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>
#include <optional>
#include <xlsxwriter.h>

namespace platform {

// ================================================================ shared rules

bool CellStyle::operator==(const CellStyle &o) const
{
    // Every field takes part, and qHash below hashes the same fields, so two styles that compare
    // equal always share one handle in the QHash style caches.
    return numberFormat == o.numberFormat && horizontal == o.horizontal && vertical == o.vertical
           && fontSize == o.fontSize && fontName == o.fontName && bold == o.bold && italic == o.italic && fill == o.fill
           && borders == o.borders;
}

size_t qHash(const CellStyle &s, size_t seed)
{
    // The fill enters as its rgb value only when it is valid, together with the validity flag, so
    // every invalid colour hashes as 0 with false whatever rgb() would report.
    return qHashMulti(seed, s.numberFormat, int(s.horizontal), int(s.vertical), s.fontSize, s.fontName, s.bold, s.italic,
                      s.fill.isValid() ? s.fill.rgb() : 0u, s.fill.isValid(), s.borders);
}

namespace {

// Column index to letters in bijective base 26. Col 0 gives n=1 and "A"; col 25 gives n=26 and
// (26-1)%26=25, so "Z", then n=0 stops; col 26 gives n=27, first 'A', then n=1 and another 'A', so
// "AA".
QString columnLetters(int col)
{
    QString s;
    for (int n = col + 1; n > 0; n = (n - 1) / 26)
        s.prepend(QChar(u'A' + (n - 1) % 26));
    return s;
}

// "B12" -> row 11, column 1; "$B$12" too. False when it is not a cell address.
bool parseAddress(QStringView ref, int &row, int &col)
{
    // Letters and digits are folded into c and r one at a time. For "$b$12", the '$' is skipped,
    // 'b' is upper-cased to give c=2, the second '$' is skipped, and r=12; the result is row 11,
    // col 1.
    int c = 0;
    int r = 0;
    qsizetype i = 0;
    if (i < ref.size() && ref[i] == u'$')
        ++i;
    // Where the letters begin, so that a reference with no letter at all (such as "$12") can be
    // rejected.
    const qsizetype letters = i;
    while (i < ref.size() && ref[i].toUpper() >= u'A' && ref[i].toUpper() <= u'Z')
        c = c * 26 + (ref[i++].toUpper().unicode() - u'A' + 1);
    if (i == letters)
        return false;
    if (i < ref.size() && ref[i] == u'$')
        ++i;
    const qsizetype digits = i;
    while (i < ref.size() && ref[i].isDigit())
        r = r * 10 + ref[i++].digitValue();
    // A reference is rejected when it has no digits, has anything after the digits, or names row
    // 0. row and col are written only on success.
    if (i == digits || i != ref.size() || r < 1)
        return false;
    row = r - 1;
    col = c - 1;
    return true;
}

// A range is one address or two joined by a colon. The corners are kept in the order written, with
// no reordering. When the second half fails, the first corner has already been stored in range.
bool parseRange(QStringView ref, CellRange &range)
{
    const qsizetype colon = ref.indexOf(u':');
    if (colon < 0) {
        if (!parseAddress(ref, range.firstRow, range.firstCol))
            return false;
        range.lastRow = range.firstRow;
        range.lastCol = range.firstCol;
        return true;
    }
    return parseAddress(ref.left(colon), range.firstRow, range.firstCol)
           && parseAddress(ref.mid(colon + 1), range.lastRow, range.lastCol);
}

// Inverse of parseRange: a one-cell range is written as "B3", any other range as "B3:D7".
QString rangeText(const CellRange &r)
{
    const QString a = cellAddress(r.firstRow, r.firstCol);
    if (r.firstRow == r.lastRow && r.firstCol == r.lastCol)
        return a;
    return a + QLatin1Char(':') + cellAddress(r.lastRow, r.lastCol);
}

// Grows a bounding box to take in one cell; a box that reports empty becomes exactly that cell.
void extend(CellRange &box, int row, int col)
{
    if (box.isEmpty()) {
        box = {row, col, row, col};
        return;
    }
    box.firstRow = std::min(box.firstRow, row);
    box.lastRow = std::max(box.lastRow, row);
    box.firstCol = std::min(box.firstCol, col);
    box.lastCol = std::max(box.lastCol, col);
}

// The column width as the spreadsheet stores it: the width in characters of the default font
// (7 pixels a digit) turned into pixels with the cell padding, in 1/256 of a character.
double storedColumnWidth(double width)
{
    // A width of zero or below means a hidden column, stored as width 0.
    if (width <= 0)
        return 0;
    // Widths under one character scale by 12 pixels; wider ones by 7 pixels plus 5 of padding. For
    // width 10: int(70.5)=70, plus 5 gives 75; 75/7*256 = 2742.86, floored to 2742, and /256 gives
    // 10.7109375. For 0.5: int(6.5)=6, 6/7*256 = 219.4, floored to 219, so 0.85546875.
    const int pixels = width < 1 ? int(width * 12 + 0.5) : int(width * 7 + 0.5) + 5;
    return std::floor(pixels / 7.0 * 256) / 256;
}

// The shortest text that reads back to the same double, e.g. 0.1 gives "0.1", not
// "0.10000000000000001".
QString numberText(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

// Text for XML content or a quoted attribute value. Characters XML cannot carry are written as the
// spreadsheet's _xHHHH_ escapes.
void appendEscaped(QString &out, QStringView text)
{
    // The apostrophe is left as it is, so the output belongs only inside double-quoted attribute
    // values; every attribute this file writes uses double quotes.
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        switch (u) {
        case u'&': out += QLatin1String("&amp;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        case u'"': out += QLatin1String("&quot;"); break;
        default:
            // Control characters other than tab, LF and CR, and the noncharacters U+FFFE and
            // U+FFFF, cannot appear in XML. They become four upper-case hex digits, e.g. U+0001
            // gives "_x0001_".
            if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF)
                out += QStringLiteral("_x%1_").arg(QString::number(u, 16).rightJustified(4, QLatin1Char('0')).toUpper());
            else
                out += ch;
        }
    }
}

QString escaped(QStringView text)
{
    QString s;
    // A few characters of headroom for entities, so that short texts usually need no second
    // allocation.
    s.reserve(text.size() + 8);
    appendEscaped(s, text);
    return s;
}

} // namespace

namespace {

// A workbook that could not be written, told by the file the user chose and the cause in the
// program's words (never the work file's name, nor a library's text).
[[noreturn]] void notSaved(const QString &path, const FileWritten &why)
{
    // The message carries the native form of the user's path and the FileWritten's own reason, and
    // the error keeps the system number for callers that test it.
    throw WorkbookError(QStringLiteral("无法保存文件“%1”：%2").arg(QDir::toNativeSeparators(path), why.reason()), why.number());
}

// The system's error number of a write that failed without saying it (0: none).
int numberOrIo(int number) { return number != 0 ? number : EIO; }

// The folder the library makes its temporary files in, as it chooses it: TMPDIR where it names a
// folder the program may write in, else the system's /tmp, else the working folder.
QString libraryTemporaryFolder()
{
    // Candidates are taken in order; an empty TMPDIR, a missing folder or a read-only one is
    // passed over.
    for (const QString &folder : {qEnvironmentVariable("TMPDIR"), QStringLiteral("/tmp"), QStringLiteral(".")}) {
        const QFileInfo info(folder);
        if (!folder.isEmpty() && info.isDir() && info.isWritable())
            return walkedPath(folder);
    }
    // No candidate was usable, so the program's own temporary folder is named instead.
    return temporaryFolder();
}

// A workbook's temporary file (its rows, or a part the library makes) that the temporary folder
// could not take: the folder and the cause, for the room is missing there, not beside the workbook.
FileWritten temporaryFileNotWritten(const QString &folder, int number)
{
    // The text names the temporary folder, not the workbook's, together with the system's wording
    // for the error number.
    return FileWritten::refused(QStringLiteral("工作簿的临时文件没有能写入临时文件夹“%1”，%2")
                                    .arg(QDir::toNativeSeparators(folder), systemErrorText(number)),
                                number);
}

// What a library wrote under the work file's name, checked whole (its package read to its end)
// and put in the place of the workbook's file; or why not.
FileWritten takePackage(WholeFile &file)
{
    // The library's package is read back to its end first. A package it could not finish (a full
    // disk) is discarded by cancel(), and the workbook's file keeps what it had.
    if (!ZipPackage::readsWhole(file.workPath())) {
        file.cancel();
        return FileWritten::refused(QStringLiteral("工作簿的临时文件没有能完整写入临时文件夹“%1”，它所在的磁盘可能已满，请腾出磁盘空间后再试")
                                        .arg(QDir::toNativeSeparators(libraryTemporaryFolder())));
    }
    // Only a complete package replaces the workbook's file; its size on disk goes to
    // commitWritten.
    return file.commitWritten(QFileInfo(file.workPath()).size());
}

// What the library's workbook_close gave: the package taken, or why not (a temporary file it could
// not make told by the temporary folder).
FileWritten closedPackage(lxw_error error, WholeFile &file)
{
    // Callers set errno to 0 before workbook_close, so the errno read here belongs to the close
    // and not to an older call.
    if (error == LXW_NO_ERROR)
        return takePackage(file);
    if (error == LXW_ERROR_CREATING_TMPFILE)
        return temporaryFileNotWritten(libraryTemporaryFolder(), numberOrIo(errno));
    // Any other library error keeps only the system number; numberOrIo turns an unset errno into
    // EIO.
    return FileWritten::failed(numberOrIo(errno));
}

// The namespace a workbook part's root must carry for the package to be accepted as a spreadsheet.
const QString kMainNs = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
const QString kRelNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
// The relationship type and content type registered for each worksheet added to an existing
// package.
const QString kWorksheetType = kRelNs + QStringLiteral("/worksheet");
const QString kWorksheetContentType = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml");

// Replacements of character ranges, applied from the end so that earlier positions stay valid. At
// one position a replaced range goes first and insertions keep the order they were given in.
struct TextEdit {
    qsizetype from, to;
    QString text;
};

QString applyEdits(QString text, const QList<TextEdit> &edits)
{
    // Edits are applied by index in a sorted order, so the caller's list and its order stay
    // untouched.
    QList<qsizetype> order(edits.size());
    std::iota(order.begin(), order.end(), 0);
    // Sort keys: later start first, then longer range first, then the edit given later first. A
    // replacement at a position therefore goes before an insertion there. Two insertions at 5, "a"
    // then "b": "b" goes in first, then "a" lands before it, so "ab" keeps the order they were
    // given.
    std::sort(order.begin(), order.end(), [&edits](qsizetype a, qsizetype b) {
        const TextEdit &x = edits[a], &y = edits[b];
        if (x.from != y.from)
            return x.from > y.from;
        if (x.to != y.to)
            return x.to > y.to;
        return a > b;
    });
    // Every position refers to the unedited text; working from the end keeps that true as long as
    // no two ranges overlap.
    for (qsizetype i : order)
        text.replace(edits[i].from, edits[i].to - edits[i].from, edits[i].text);
    return text;
}

// ================================================================ small XML documents
// The parts edited in place (workbook, relationships, content types, style sheet) are small: they are
// read into a flat list of elements with their character ranges, and changed by replacing ranges,
// so that everything not changed stays exactly as it was written.

struct XmlElement {
    // qname is as written (with prefix); name is the local name that lookups compare.
    QString qname;
    QString name;
    QString prefix;
    QString ns;
    QXmlStreamAttributes attributes;
    // Index of the enclosing element in elements; -1 for the root.
    int parent = -1;
    qsizetype start = 0;      // '<' of the start tag
    qsizetype tagEnd = 0;     // after the start tag
    qsizetype closeStart = 0; // '<' of the end tag; tagEnd for an element written as <a/>
    qsizetype end = 0;        // after the end tag
    // True only for an element written as <a/>, where both the end-tag start and the end coincide
    // with the end of the start tag.
    bool empty() const { return closeStart == tagEnd && end == tagEnd; }
};

// A parsed part that keeps its original text. Changes are queued as edits against that text and
// produced only by result(), so element positions stay valid however many edits are queued.
class XmlDoc {
public:
    explicit XmlDoc(const QByteArray &utf8, const QString &partName)
        : text(QString::fromUtf8(utf8))
    {
        // QXmlStreamReader reports the offset just past each token, which is used below to find
        // where each tag begins and ends.
        QXmlStreamReader r(text);
        QList<int> open;
        while (!r.atEnd()) {
            const auto token = r.readNext();
            const qsizetype off = r.characterOffset();
            if (token == QXmlStreamReader::StartElement) {
                XmlElement e;
                e.qname = r.qualifiedName().toString();
                e.name = r.name().toString();
                e.prefix = r.prefix().toString();
                e.ns = r.namespaceUri().toString();
                e.attributes = r.attributes();
                e.parent = open.isEmpty() ? -1 : open.last();
                e.tagEnd = off;
                // Attribute values cannot hold a literal '<', so the last '<' before the end of
                // the start tag is the tag's own.
                e.start = text.lastIndexOf(QLatin1Char('<'), off - 1);
                // The element's index goes on the stack of open elements, so that its end tag can
                // be matched and its children get it as parent.
                open << int(elements.size());
                elements << e;
            } else if (token == QXmlStreamReader::EndElement) {
                XmlElement &e = elements[open.takeLast()];
                // The reader reports the end of <a/> at the same offset as its start tag; the '/'
                // before the closing '>' tells that case from an empty <a></a>.
                if (off == e.tagEnd && text.at(off - 2) == QLatin1Char('/')) {
                    e.closeStart = e.end = off;
                } else {
                    e.end = off;
                    e.closeStart = text.lastIndexOf(QLatin1Char('<'), off - 1);
                }
            }
        }
        // A parse error, or a part with no element at all, is reported with the part's name.
        if (r.hasError() || elements.isEmpty())
            throw WorkbookError(QStringLiteral("工作簿部件%1已损坏").arg(partName));
    }

    // Scans every later element, so a parent of -1 finds the root itself when its name matches.
    int firstChild(int parent, const QString &name) const
    {
        for (int i = parent + 1; i < elements.size(); ++i)
            if (elements[i].parent == parent && elements[i].name == name)
                return i;
        return -1;
    }
    // An empty name takes children of any name. The scan stops at the parent's end, and a missing
    // parent (-1) gives an empty list, so results of firstChild can be passed straight in.
    QList<int> children(int parent, const QString &name = {}) const
    {
        QList<int> r;
        if (parent < 0)
            return r;
        for (int i = parent + 1; i < elements.size() && elements[i].start < elements[parent].end; ++i)
            if (elements[i].parent == parent && (name.isEmpty() || elements[i].name == name))
                r << i;
        return r;
    }
    // The element's full text, start tag through end tag, as written.
    QString raw(int i) const { return text.mid(elements[i].start, elements[i].end - elements[i].start); }
    QString startTag(int i) const { return text.mid(elements[i].start, elements[i].tagEnd - elements[i].start); }
    // A qualified name in the root's namespace prefix.
    QString q(const QString &name) const
    {
        // New elements are written with the root's prefix, e.g. a root written as x:workbook makes
        // "sheet" into "x:sheet".
        return elements[0].prefix.isEmpty() ? name : elements[0].prefix + QLatin1Char(':') + name;
    }

    // Positions are in the original text; see applyEdits for the order in which edits that share a
    // position are applied.
    void replace(qsizetype from, qsizetype to, const QString &with) { edits.push_back({from, to, with}); }
    void insert(qsizetype at, const QString &with) { edits.push_back({at, at, with}); }
    // Inserts content as the last children of an element (opening an element written as <a/>).
    void appendChildren(int i, const QString &content, const QString &newStartTag = {})
    {
        const XmlElement &e = elements[i];
        QString tag = newStartTag.isEmpty() ? startTag(i) : newStartTag;
        // An element written as <a/> has no end tag to insert before, so the whole element is
        // replaced by an open tag, the content and a new end tag.
        if (e.empty()) {
            if (tag.endsWith(QLatin1String("/>")))
                tag.chop(2), tag += QLatin1Char('>');
            replace(e.start, e.end, tag + content + QStringLiteral("</") + e.qname + QLatin1Char('>'));
        } else {
            // A replacement start tag (e.g. with an updated count) is queued only when one was
            // given.
            if (!newStartTag.isEmpty())
                replace(e.start, e.tagEnd, tag);
            // The new children go just before the existing end tag, after every child already
            // there.
            insert(e.closeStart, content);
        }
    }
    // The text with every queued edit applied; the stored text itself is never changed.
    QString result() const { return applyEdits(text, edits); }
    bool changed() const { return !edits.isEmpty(); }

    QString text;
    QList<XmlElement> elements;

private:
    QList<TextEdit> edits;
};

// Sets (or, with a null value, removes) one attribute in a start tag.
QString withAttribute(QString tag, const QString &qname, const QString &value)
{
    // Matches whitespace, the attribute's name, '=' and a value in either quote. The leading
    // whitespace keeps a longer name ending in the same letters from matching.
    const QRegularExpression re(QStringLiteral("\\s+%1\\s*=\\s*(\"[^\"]*\"|'[^']*')").arg(QRegularExpression::escape(qname)));
    const auto m = re.match(tag);
    if (m.hasMatch()) {
        // A present attribute is removed (a null value) or rewritten with double quotes and an
        // escaped value. An empty but non-null value writes attr="".
        tag.replace(m.capturedStart(), m.capturedLength(),
                    value.isNull() ? QString() : QStringLiteral(" %1=\"%2\"").arg(qname, escaped(value)));
        return tag;
    }
    if (value.isNull())
        return tag;
    // A missing attribute goes just before "/>" or ">", so the tag stays well formed.
    const qsizetype at = tag.endsWith(QLatin1String("/>")) ? tag.size() - 2 : tag.size() - 1;
    tag.insert(at, QStringLiteral(" %1=\"%2\"").arg(qname, escaped(value)));
    return tag;
}

QString attributesText(const QList<QPair<QString, QString>> &attributes)
{
    QString s;
    // Each pair becomes ` name="value"` with a leading blank, ready to follow an element name.
    for (const auto &[name, value] : attributes)
        s += QStringLiteral(" %1=\"%2\"").arg(name, escaped(value));
    return s;
}

// The worksheet's views (its sheetViews element as written) with the sheet's tab selected or not:
// tabSelected="1" on the first view of the selected sheet, on no view of the others.
QString withTabSelection(const QString &views, bool selected)
{
    // The lookahead accepts only a blank, '/' or '>' after the name, so the enclosing sheetViews
    // tag is never taken for a view.
    static const QRegularExpression viewTag(QStringLiteral("<([A-Za-z_][\\w.-]*:)?sheetView(?=[\\s/>])[^>]*>"));
    QString out;
    qsizetype done = 0;
    bool first = true;
    for (auto it = viewTag.globalMatch(views); it.hasNext();) {
        const auto m = it.next();
        // Text between view tags is copied unchanged.
        out += views.mid(done, m.capturedStart() - done);
        // With selected true, the first view gets tabSelected="1" and every later one loses the
        // attribute; with false, every view loses it.
        out += withAttribute(m.captured(), QStringLiteral("tabSelected"), selected && first ? QStringLiteral("1") : QString());
        done = m.capturedEnd();
        first = false;
    }
    return out + views.mid(done);
}

// Whether a worksheet part that is not rewritten shows its tab selected (only the head, before the
// rows, is looked at).
bool tabSelectedIn(const QByteArray &part)
{
    // Only the text before the first "sheetData" is searched, so the rows of a large part are
    // never decoded. A part without it is searched whole.
    qsizetype head = part.indexOf("sheetData");
    if (head < 0)
        head = part.size();
    const QString text = QString::fromUtf8(part.left(head));
    // "1" and "true" both count as selected, in either quote.
    static const QRegularExpression selected(QStringLiteral("<([A-Za-z_][\\w.-]*:)?sheetView\\s[^>]*tabSelected\\s*=\\s*[\"'](1|true)[\"']"));
    return selected.match(text).hasMatch();
}

QString resolvePart(const QString &baseFolder, const QString &target)
{
    // A leading '/' makes a target absolute within the package; it is returned without the slash,
    // e.g. "/xl/styles.xml" gives "xl/styles.xml".
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target.mid(1));
    // A relative target is joined to the folder and normalised. With folder "xl",
    // "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml" and "../docProps/app.xml" gives
    // "docProps/app.xml".
    return QDir::cleanPath(baseFolder.isEmpty() ? target : baseFolder + QLatin1Char('/') + target);
}

QString relsPartOf(const QString &part)
{
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". A name with no slash has slash = -1,
    // so "a.xml" gives "_rels/a.xml.rels".
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// ================================================================ the workbook's forms

} // namespace

// The two forms share this interface. Workbook calls checkOpen and checkSheet before calling into
// it, and sets saved before save or saveAs runs.
class Workbook::Impl {
public:
    virtual ~Impl() = default;
    virtual void addSheet(const QString &name) = 0;
    virtual CellRange usedRange(const QString &sheet) const = 0;
    virtual void showSheet(const QString &sheet) = 0;
    virtual SheetWriter &writeSheet(const QString &sheet, const CellRange &clear, Workbook::Clearing clearing) = 0;
    virtual void save() = 0;
    // Saves to another file: the workbook's own stays as it was.
    virtual void saveAs(const QString &to)
    {
        path = to;
        save();
    }

    QString path;
    bool createdHere = false;
    // The sheet names in workbook order, as sheetNames returns them.
    QStringList sheets;
    // Set by Workbook before the save runs, so after the first save or saveAs every further call
    // throws, even when that save failed.
    bool saved = false;

    void checkOpen() const
    {
        if (saved)
            throw WorkbookError(QStringLiteral("工作簿已经保存关闭"));
    }
    void checkSheet(const QString &sheet) const
    {
        if (!sheets.contains(sheet))
            throw WorkbookError(QStringLiteral("工作簿中没有工作表“%1”").arg(sheet));
    }
};

namespace {

// ---------------------------------------------------------------- a workbook created here

void check(lxw_error err)
{
    // Any library failure on a worksheet call becomes a WorkbookError carrying the library's error
    // text.
    if (err != LXW_NO_ERROR)
        throw WorkbookError(QStringLiteral("写入工作表出错：%1").arg(QString::fromUtf8(lxw_strerror(err))));
}

class LxwBook;

// libxlsxwriter keeps one row open at a time (constant memory): a row's style and a merged area
// are handed to it when the rows reach them, so that they may be given in any order before.
class LxwSheetWriter : public SheetWriter {
public:
    LxwSheetWriter(LxwBook &book, lxw_worksheet *ws) : m_book(book), m_ws(ws) {}
    int style(const CellStyle &style) override;
    void setColumnWidth(int col, double width) override
    {
        // A width of zero or below hides the column and is passed to the library as 0.
        lxw_row_col_options hidden{};
        hidden.hidden = width <= 0;
        check(worksheet_set_column_opt(m_ws, lxw_col_t(col), lxw_col_t(col), std::max(width, 0.0), nullptr, &hidden));
    }
    void setRowStyle(int row, int style) override
    {
        // A row style cannot go to a row the writer has already moved past.
        if (row < m_row)
            throw WorkbookError(QStringLiteral("行必须自上而下写入"));
        // Queued, not handed over: reach() passes it to the library when the rows get there.
        m_pending.insert({row, Pending{false, {}, style}});
    }
    void merge(const CellRange &r) override
    {
        // A merge is rejected when its range is empty or ends above the current row. It is queued
        // under its first row.
        if (r.isEmpty() || r.lastRow < m_row)
            throw WorkbookError(QStringLiteral("合并区域无效"));
        m_pending.insert({r.firstRow, Pending{true, r, 0}});
    }
    void writeText(int row, int col, const QString &text, int style) override
    {
        reach(row);
        // The UTF-8 bytes are kept in a member, so the buffer outlives the library call that reads
        // it.
        m_utf8 = text.toUtf8();
        check(worksheet_write_string(m_ws, lxw_row_t(row), lxw_col_t(col), m_utf8.constData(), format(style)));
    }
    void writeNumber(int row, int col, double value, int style) override
    {
        reach(row);
        check(worksheet_write_number(m_ws, lxw_row_t(row), lxw_col_t(col), value, format(style)));
    }
    void writeBlank(int row, int col, int style) override
    {
        reach(row);
        check(worksheet_write_blank(m_ws, lxw_row_t(row), lxw_col_t(col), format(style)));
    }
    // Hands over what is still waiting.
    void finish() { reach(std::numeric_limits<int>::max()); }

private:
    struct Pending {
        bool merge;
        CellRange range;
        int style;
    };
    void reach(int row)
    {
        // Rows only go down. A repeated call for the current row returns at once, so anything
        // queued for that row after it was reached waits for a later row or for finish().
        if (row < m_row)
            throw WorkbookError(QStringLiteral("行必须自上而下写入"));
        if (row == m_row)
            return;
        m_row = row;
        // Every queued merge and row style for a row up to the new one is handed over before that
        // row's first cell, in the multimap's row order.
        while (!m_pending.empty() && m_pending.begin()->first <= row) {
            const auto [at, p] = *m_pending.begin();
            m_pending.erase(m_pending.begin());
            if (p.merge)
                check(worksheet_merge_range(m_ws, lxw_row_t(p.range.firstRow), lxw_col_t(p.range.firstCol), lxw_row_t(p.range.lastRow),
                                            lxw_col_t(p.range.lastCol), "", nullptr));
            else
                check(worksheet_set_row(m_ws, lxw_row_t(at), LXW_DEF_ROW_HEIGHT, format(p.style)));
        }
    }
    // Defined after LxwBook, whose styleHandle and format it forwards to.
    lxw_format *format(int style) const;
    LxwBook &m_book;
    lxw_worksheet *m_ws;
    QByteArray m_utf8;
    int m_row = -1;
    // Queued row styles and merges keyed by row; a multimap, so one row may carry several entries.
    std::multimap<int, Pending> m_pending;
};

class LxwBook : public Workbook::Impl {
public:
    // When atOnce is false, nothing touches the disk here. The library workbook is made only by
    // start(), on the first write or on save.
    LxwBook(const QString &filePath, const QString &firstSheet, bool atOnce)
    {
        path = filePath;
        createdHere = true;
        sheets << firstSheet;
        m_onDisk = atOnce;
        if (!atOnce)
            return;
        // The empty workbook is on disk at once, as the spreadsheet's "new workbook, save as" leaves it.
        const auto notCreated = [this](const FileWritten &why) {
            return WorkbookError(QStringLiteral("无法创建文件“%1”：%2").arg(QDir::toNativeSeparators(path), why.reason()), why.number());
        };
        // The work file is opened through WholeFile first, so the library writes under a work name
        // and the user's file changes only when the package is complete.
        WholeFile file(path);
        if (!file.open()) // the work file's name made this file's alone before the library writes at it
            throw notCreated(file.failure());
        errno = 0;
        lxw_workbook *wb = workbook_new(QFile::encodeName(file.workPath()).constData());
        // A failed workbook_new leaves wb null; then no worksheet is added, and the error reported
        // comes from errno.
        const bool added = wb && workbook_add_worksheet(wb, firstSheet.toUtf8().constData());
        // workbook_close writes the package and frees the workbook, so wb is not used after it.
        const lxw_error closed = wb ? workbook_close(wb) : LXW_ERROR_MEMORY_MALLOC_FAILED;
        const FileWritten created = added ? closedPackage(closed, file) : FileWritten::failed(numberOrIo(errno));
        if (!created)
            throw notCreated(created);
    }
    // Reached with m_wb set only when the workbook was begun and never closed; the row files are
    // closed and the workbook freed without anything being written.
    ~LxwBook() override
    {
        if (m_wb) {
            closeRowFiles(true);
            lxw_workbook_free(m_wb);
        }
    }

    // Before start() the name is only recorded; start() later adds every recorded sheet in order.
    void addSheet(const QString &name) override
    {
        sheets << name;
        if (m_wb)
            addWorksheet(name);
    }
    // A workbook made here has no earlier content: its used range is always empty and every sheet
    // is already shown.
    CellRange usedRange(const QString &) const override { return {}; }
    void showSheet(const QString &) override {}
    // The clear block and the clearing mode do not apply, since every sheet of a workbook made
    // here starts empty.
    SheetWriter &writeSheet(const QString &sheet, const CellRange &, Workbook::Clearing) override
    {
        start();
        auto &w = m_writers[sheet];
        // Each sheet gets one writer for the whole life of the workbook; a second request for the
        // same sheet throws.
        if (w)
            throw WorkbookError(QStringLiteral("工作表“%1”已经在写入").arg(sheet));
        // The worksheet exists, since Workbook::checkSheet found the name and start() added every
        // recorded sheet.
        w = std::make_unique<LxwSheetWriter>(*this, m_worksheets.value(sheet));
        m_lastWritten = sheet;
        return *w;
    }
    void saveAs(const QString &to) override
    {
        // The file on disk is still this workbook only when saving to the same path.
        m_onDisk = m_onDisk && to == path;
        Workbook::Impl::saveAs(to);
    }
    void save() override
    {
        // With just the first sheet, no write begun, and the empty workbook already on disk, the
        // file already holds this workbook.
        if (sheets.size() == 1 && !m_wb && m_onDisk)
            return; // nothing added or written: the file on disk is this workbook already
        // A workbook never written is begun here, so saving it still produces a file with all its
        // sheets.
        start();
        // Every writer hands over its queued row styles and merges before the library closes the
        // worksheets.
        for (auto &[name, writer] : m_writers)
            writer->finish();
        // The sheet written last becomes the active tab the workbook opens on.
        if (!m_lastWritten.isEmpty())
            worksheet_activate(m_worksheets.value(m_lastWritten));
        closeRowFiles(false);
        // The rows wait in the library's temporary files, whose writes it does not check: each one
        // must hold all of its rows before the workbook is made from them.
        if (const int number = rowFilesFailure()) {
            // On failure every row file is closed and the workbook freed without writing, and the
            // work file is dropped, so the user's file stays as it was.
            closeRowFiles(true);
            lxw_workbook_free(std::exchange(m_wb, nullptr));
            m_file->cancel();
            notSaved(path, temporaryFileNotWritten(libraryTemporaryFolder(), number));
        }
        errno = 0;
        // m_wb is cleared before the call, because workbook_close frees it whether or not it
        // succeeds; the destructor then has nothing left to free.
        const lxw_error err = workbook_close(std::exchange(m_wb, nullptr));
        const FileWritten saved = closedPackage(err, *m_file);
        if (!saved) {
            m_file->cancel();
            notSaved(path, saved);
        }
        // The file now holds this workbook, so a later saveAs to the same path with nothing added
        // may skip the write.
        m_onDisk = true;
    }

    int styleHandle(const CellStyle &s)
    {
        // Equal styles share one library format, so a style asked for on every cell costs one
        // format.
        const auto it = m_styleIds.constFind(s);
        if (it != m_styleIds.cend())
            return *it;
        // Needs m_wb, which exists because the only callers are sheet writers and start() made the
        // workbook before any writer.
        lxw_format *f = workbook_add_format(m_wb);
        if (!s.numberFormat.isEmpty())
            format_set_num_format(f, s.numberFormat.toUtf8().constData());
        switch (s.horizontal) {
        case CellStyle::HAlign::Left: format_set_align(f, LXW_ALIGN_LEFT); break;
        case CellStyle::HAlign::Center: format_set_align(f, LXW_ALIGN_CENTER); break;
        case CellStyle::HAlign::Right: format_set_align(f, LXW_ALIGN_RIGHT); break;
        case CellStyle::HAlign::General: break;
        }
        switch (s.vertical) {
        case CellStyle::VAlign::Top: format_set_align(f, LXW_ALIGN_VERTICAL_TOP); break;
        case CellStyle::VAlign::Center: format_set_align(f, LXW_ALIGN_VERTICAL_CENTER); break;
        case CellStyle::VAlign::Distributed: format_set_align(f, LXW_ALIGN_VERTICAL_DISTRIBUTED); break;
        case CellStyle::VAlign::Bottom: break;
        }
        if (s.fontSize > 0)
            format_set_font_size(f, s.fontSize);
        if (!s.fontName.isEmpty())
            format_set_font_name(f, s.fontName.toUtf8().constData());
        if (s.bold)
            format_set_bold(f);
        if (s.italic)
            format_set_italic(f);
        if (s.fill.isValid()) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            // The alpha channel is masked off; the library takes a 24-bit RGB value.
            format_set_bg_color(f, lxw_color_t(s.fill.rgb() & 0xFFFFFF));
        }
        if (s.borders)
            format_set_border(f, LXW_BORDER_THIN);
        // The handle is the format's index in m_formats, which format() maps back.
        const int id = int(m_formats.size());
        m_formats << f;
        m_styleIds.insert(s, id);
        return id;
    }
    lxw_format *format(int handle) const
    {
        // A negative handle passes a null format, so the cell takes the library's default.
        if (handle < 0)
            return nullptr;
        // A handle this book never issued is refused rather than indexed.
        if (handle >= m_formats.size())
            throw WorkbookError(QStringLiteral("单元格格式无效"));
        return m_formats[handle];
    }

private:
    void start()
    {
        if (m_wb)
            return;
        // The work file is opened before the library sees its name; see the constructor.
        m_file = std::make_unique<WholeFile>(path);
        if (!m_file->open()) // the work file's name made this file's alone before the library writes at it
            notSaved(path, m_file->failure());
        lxw_workbook_options options{};
        // Constant memory: the library keeps one row in memory and spills each worksheet's rows to
        // a temporary file, which is why rows must come top to bottom.
        options.constant_memory = LXW_TRUE;
        errno = 0;
        m_wb = workbook_new_opt(QFile::encodeName(m_file->workPath()).constData(), &options);
        if (!m_wb)
            notSaved(path, FileWritten::failed(numberOrIo(errno)));
        // Sheets recorded before the start (the first one, and any added since) are created now,
        // in order.
        for (const QString &name : std::as_const(sheets))
            addWorksheet(name);
    }
    // The error number of the first worksheet whose temporary file of rows could not be written
    // whole; 0 when every one holds its rows.
    int rowFilesFailure()
    {
        lxw_worksheet *ws = nullptr;
        LXW_FOREACH_WORKSHEET(ws, m_wb)
        {
            // A worksheet whose row file is already closed has nothing to check.
            if (!ws->optimize_tmpfile)
                continue;
            errno = 0;
            // fflush pushes buffered rows to disk, and ferror catches a write that failed earlier
            // without telling the library.
            if (fflush(ws->optimize_tmpfile) != 0 || ferror(ws->optimize_tmpfile))
                return numberOrIo(errno);
        }
        return 0;
    }
    // In constant-memory mode the library keeps each worksheet's rows in a temporary file, which it
    // closes only when it copies the rows into the package: the file of a worksheet without a row
    // (the empty Sheet1 beside an export's sheet) would stay open until the program ends, and so
    // would every file of a workbook freed without being written. Closed here: those of the
    // worksheets without a row before the workbook is written, all of them when it is given up.
    void closeRowFiles(bool all)
    {
        lxw_worksheet *ws = nullptr;
        LXW_FOREACH_WORKSHEET(ws, m_wb)
        {
            // With all false, only files of worksheets that never received a row are closed; the
            // others are still needed to build the package.
            if (ws->optimize_tmpfile && (all || ws->dim_rowmin == LXW_ROW_MAX)) {
                fclose(ws->optimize_tmpfile);
                ws->optimize_tmpfile = nullptr;
            }
        }
    }
    void addWorksheet(const QString &name)
    {
        lxw_worksheet *ws = workbook_add_worksheet(m_wb, name.toUtf8().constData());
        // The library refuses the name by returning null.
        if (!ws)
            throw WorkbookError(QStringLiteral("工作表名称“%1”无效").arg(name));
        m_worksheets.insert(name, ws);
    }

    lxw_workbook *m_wb = nullptr;
    // Made by start(); it keeps the user's file unchanged until the package is complete.
    std::unique_ptr<WholeFile> m_file; // the file the workbook is written into, whole
    bool m_onDisk = false;             // the file at the path is this workbook (nothing added since)
    QHash<QString, lxw_worksheet *> m_worksheets;
    // One writer per sheet name; an ordered map, so save finishes them in name order.
    std::map<QString, std::unique_ptr<LxwSheetWriter>> m_writers;
    QString m_lastWritten;
    // Style to handle, so a style is turned into a library format only once.
    QHash<CellStyle, int> m_styleIds;
    // Index = handle; the library owns the formats themselves.
    QList<lxw_format *> m_formats;
};

// Defined once LxwBook is complete, since the writer holds it by reference only.
int LxwSheetWriter::style(const CellStyle &style) { return m_book.styleHandle(style); }
lxw_format *LxwSheetWriter::format(int style) const { return m_book.format(style); }

// ---------------------------------------------------------------- a workbook that existed

// One worksheet part read for writing: where its top-level elements stand, and the cells, rows,
// columns and merged areas that stay.
struct SheetSource {
    // The part's whole text, UTF-16, against which every position below is measured.
    QString text;
    // The root's namespace prefix, reused for every element the writer adds.
    QString prefix;
    struct Top {
        // A direct child of the root, with its character range in text.
        QString name;
        qsizetype start, end;
    };
    QList<Top> tops;
    struct KeptRow {
        QList<QPair<QString, QString>> attributes; // without r and spans
        std::map<int, QString> cells;              // column -> the cell's XML as it stood
    };
    // Kept rows by zero-based row index. A row stays when it has a kept cell or any attribute
    // besides r and spans.
    std::map<int, KeptRow> rows;
    struct ColSpec {
        int min, max;
        QList<QPair<QString, QString>> attributes; // without min and max
    };
    QList<ColSpec> cols;
    QList<CellRange> merges;
    // The bounding box of every cell in the part as it was read, cleared ones included.
    CellRange used;

    // The first top-level element of that local name, or null when the part has none.
    const Top *top(const QString &name) const
    {
        for (const Top &t : tops)
            if (t.name == name)
                return &t;
        return nullptr;
    }
};

// Only attributes with no namespace are skipped by name; a namespaced one with the same local name
// stays. Qualified names are kept as written.
QList<QPair<QString, QString>> attributePairs(const QXmlStreamAttributes &attributes, const QStringList &skip)
{
    QList<QPair<QString, QString>> r;
    for (const QXmlStreamAttribute &a : attributes)
        if (!(a.namespaceUri().isEmpty() && skip.contains(a.name().toString())))
            r.append({a.qualifiedName().toString(), a.value().toString()});
    return r;
}

// Reads a worksheet part. With keepRows, the rows and cells outside `clear` are kept, and with
// keepFormats the cells inside it too, as blank cells of their format (those that have one).
SheetSource readSheet(const QByteArray &utf8, const CellRange &clear, bool keepRows, const QString &partName,
                      bool keepFormats = false)
{
    // One pass over the part. depth counts open elements: 1 is the root, 2 its children, 3 rows
    // (or col and mergeCell), 4 cells.
    SheetSource s;
    s.text = QString::fromUtf8(utf8);
    QXmlStreamReader r(s.text);
    int depth = 0;
    qsizetype topStart = 0;
    QString topName;
    qsizetype cellStart = 0;
    int cellRow = 0, cellCol = 0;
    QString cellName, cellFormat;
    int rowIndex = -1, nextCol = 0;
    // Points into s.rows while a kept row is open; null when rows are not kept.
    SheetSource::KeptRow *row = nullptr;
    bool rowHasAttributes = false;
    while (!r.atEnd()) {
        const auto token = r.readNext();
        const qsizetype off = r.characterOffset();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const qsizetype start = s.text.lastIndexOf(QLatin1Char('<'), off - 1);
            const auto name = r.name();
            if (depth == 1) {
                s.prefix = r.prefix().toString();
            } else if (depth == 2) {
                topStart = start;
                topName = name.toString();
            } else if (depth == 3 && topName == QLatin1String("sheetData") && name == QLatin1String("row")) {
                const auto rAttr = r.attributes().value(QLatin1String("r"));
                // A row without r follows the previous one: after r="5", a bare row is index 5
                // (row 6).
                rowIndex = rAttr.isEmpty() ? rowIndex + 1 : rAttr.toInt() - 1;
                nextCol = 0;
                row = nullptr;
                if (keepRows) {
                    auto attrs = attributePairs(r.attributes(), {QStringLiteral("r"), QStringLiteral("spans")});
                    rowHasAttributes = !attrs.isEmpty();
                    // s.rows[rowIndex] creates the entry; it is erased again at the row's end when
                    // it keeps nothing.
                    row = &s.rows[rowIndex];
                    row->attributes = attrs;
                }
            } else if (depth == 4 && topName == QLatin1String("sheetData") && name == QLatin1String("c")) {
                cellStart = start;
                cellName = r.qualifiedName().toString();
                cellFormat = r.attributes().value(QLatin1String("s")).toString();
                const auto ref = r.attributes().value(QLatin1String("r"));
                cellRow = rowIndex;
                // A cell without r takes the column after the previous cell of its row. After A5
                // comes B5; the first cell of a row is column A.
                cellCol = nextCol;
                // A cell whose r cannot be read makes the whole part count as damaged.
                if (!ref.isEmpty() && !parseAddress(ref, cellRow, cellCol))
                    throw WorkbookError(QStringLiteral("工作簿部件%1已损坏").arg(partName));
                nextCol = cellCol + 1;
                // Every cell widens the used box, whether it will be kept or cleared.
                extend(s.used, cellRow, cellCol);
            } else if (depth == 3 && topName == QLatin1String("cols") && name == QLatin1String("col")) {
                const auto a = r.attributes();
                // min and max are kept as numbers so that widths can split the range later; the
                // rest is kept as written.
                s.cols.append({a.value(QLatin1String("min")).toInt(), a.value(QLatin1String("max")).toInt(),
                               attributePairs(a, {QStringLiteral("min"), QStringLiteral("max")})});
            } else if (depth == 3 && topName == QLatin1String("mergeCells") && name == QLatin1String("mergeCell")) {
                CellRange m;
                // A mergeCell whose ref cannot be read is dropped.
                if (parseRange(r.attributes().value(QLatin1String("ref")), m))
                    s.merges << m;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 2) {
                // The end of a top-level element completes its range, from its '<' to just after
                // its end tag.
                s.tops.append({topName, topStart, off});
            } else if (depth == 4 && row && topName == QLatin1String("sheetData") && !clear.contains(cellRow, cellCol)) {
                // A cell outside the cleared block stays as it was written (a cell with no r gets one,
                // since the rows around it may change).
                QString raw = s.text.mid(cellStart, off - cellStart);
                // Only the cell's start tag is searched for an r attribute; a cell without one
                // gets its address written in after the element name, since the rows around it may
                // move.
                if (!raw.contains(QRegularExpression(QStringLiteral("^<[^>]*\\sr\\s*="))))
                    raw.insert(raw.indexOf(QLatin1Char('c')) + 1, QStringLiteral(" r=\"%1\"").arg(cellAddress(cellRow, cellCol)));
                row->cells[cellCol] = raw;
            } else if (depth == 4 && row && topName == QLatin1String("sheetData") && keepFormats && !cellFormat.isEmpty()
                       && cellFormat != QLatin1String("0")) {
                // A cell of the cleared block that keeps its format loses its value only.
                row->cells[cellCol] = QStringLiteral("<%1 r=\"%2\" s=\"%3\"/>").arg(cellName, cellAddress(cellRow, cellCol), cellFormat);
            } else if (depth == 3 && row && topName == QLatin1String("sheetData")) {
                // A row left with no cell and no attribute of its own is dropped, and is not
                // written back.
                if (row->cells.empty() && !rowHasAttributes)
                    s.rows.erase(rowIndex);
                row = nullptr;
            }
            --depth;
        }
    }
    // A parse error anywhere, even after all the rows, rejects the part.
    if (r.hasError())
        throw WorkbookError(QStringLiteral("工作簿部件%1已损坏").arg(partName));
    return s;
}

// The worksheet part used both as the source of a writer for an added sheet and as the content of
// an added sheet that nobody writes.
const QByteArray kNewSheet =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<dimension ref=\"A1\"/><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"
    "<sheetFormatPr defaultRowHeight=\"15\"/><sheetData/>"
    "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/></worksheet>";

class PackageBook;

// Writes the rows of one worksheet of an existing package into a temporary file, mixing in the
// rows and cells that stay; finish() gives the whole part.
class XmlSheetWriter : public SheetWriter {
public:
    // Rows are built in m_pending and spilled to m_body, so a large sheet never sits whole in
    // memory; finish() streams the file back between the part's head and tail.
    XmlSheetWriter(PackageBook &book, const QString &path, SheetSource source, const CellRange &clear)
        : m_book(book), m_path(path), m_src(std::move(source)), m_clear(clear)
    {
        errno = 0;
        // The file goes in the program's temporary folder; its path is also what bodyFailed names.
        m_body.setFileTemplate(QDir(temporaryFolder()).filePath(QStringLiteral("qt_temp.XXXXXX")));
        if (!m_body.open())
            bodyFailed(errno);
        m_c = q(QStringLiteral("c"));
        m_rowName = q(QStringLiteral("row"));
        // Tag pieces in the part's prefix. With none, a text cell becomes `<c r="A1" s="3"
        // t="inlineStr"><is><t>...</t></is></c>`, with the string inline, so no shared-strings
        // part is needed.
        m_textOpen = QStringLiteral(" t=\"inlineStr\"><%1><%2").arg(q(QStringLiteral("is")), q(QStringLiteral("t")));
        m_textClose = QStringLiteral("</%1></%2></%3>").arg(q(QStringLiteral("t")), q(QStringLiteral("is")), m_c);
        m_valueOpen = QStringLiteral("><%1>").arg(q(QStringLiteral("v")));
        m_valueClose = QStringLiteral("</%1></%2>").arg(q(QStringLiteral("v")), m_c);
    }

    int style(const CellStyle &style) override;
    // Widths are collected and applied to the cols element at finish(), so they may be set at any
    // time.
    void setColumnWidth(int col, double width) override { m_widths[col] = width; }
    void setRowStyle(int row, int style) override
    {
        checkRow(row);
        // Styled rows with no cell are still written, by emitRowsBefore.
        m_rowStyles[row] = style;
    }
    void merge(const CellRange &range) override
    {
        // A merge needs at least two cells, may not end above the current row, and may not overlap
        // a merge given earlier. Old merges it overlaps are dropped by mergesXml.
        if (range.isEmpty() || (range.rowCount() == 1 && range.columnCount() == 1))
            throw WorkbookError(QStringLiteral("合并区域无效"));
        checkRow(range.lastRow);
        for (const CellRange &m : std::as_const(m_merges))
            if (m.intersects(range))
                throw WorkbookError(QStringLiteral("合并区域重叠"));
        m_merges << range;
    }
    void writeText(int row, int col, const QString &text, int style) override
    {
        QString &x = cell(row, col, style);
        x += m_textOpen;
        // Leading or trailing whitespace gets xml:space="preserve", so readers keep it instead of
        // trimming it.
        if (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()))
            x += QLatin1String(" xml:space=\"preserve\"");
        x += QLatin1Char('>');
        appendEscaped(x, text);
        x += m_textClose;
    }
    void writeNumber(int row, int col, double value, int style) override
    {
        // NaN and infinities have no numeric form in a cell and are refused.
        if (!std::isfinite(value))
            throw WorkbookError(QStringLiteral("数值无效"));
        QString &x = cell(row, col, style);
        x += m_valueOpen + numberText(value) + m_valueClose;
    }
    // A blank cell is just the start tag that cell() opened, closed as <c .../>.
    void writeBlank(int row, int col, int style) override { cell(row, col, style) += QLatin1String("/>"); }
    // Whether the sheet's tab is written selected (the sheet the workbook opens on) or not; without
    // a call the views stay as they were.
    void setTabSelected(bool selected) { m_tabSelected = selected; }

    // The whole worksheet part, handed to the sink in pieces.
    void finish(const ZipWriter::Sink &sink);
    // An estimate of the part's size in bytes: what has been spilled, what is pending, and the
    // source text at up to 3 UTF-8 bytes per UTF-16 unit. save compares it with 0xF0000000 when
    // adding the entry.
    qint64 size() const { return m_body.size() + m_pending.size() + m_src.text.size() * 3; }

private:
    QString q(const QString &name) const { return m_src.prefix.isEmpty() ? name : m_src.prefix + QLatin1Char(':') + name; }
    // A row's style or a merged area may not reach only rows already written.
    void checkRow(int row) const
    {
        // Negative rows, and rows above the one being written, are refused.
        if (row < 0 || row < m_row)
            throw WorkbookError(QStringLiteral("行必须自上而下写入"));
    }
    // The format the cell stands in: its own, else its row's, else its column's (0: the default).
    int standingStyle(int row, int col) const
    {
        // The s attribute is taken from the kept cell's start tag only.
        static const QRegularExpression styleAttribute(QStringLiteral("^<[^>]*\\ss\\s*=\\s*\"(\\d+)\""));
        const auto kept = m_src.rows.find(row);
        if (kept != m_src.rows.end()) {
            const auto c = kept->second.cells.find(col);
            if (c != kept->second.cells.end()) {
                const auto m = styleAttribute.match(c->second);
                // A kept cell decides alone: its own s, or 0 when it has none, even when the row
                // or column has a style.
                return m.hasMatch() ? m.captured(1).toInt() : 0;
            }
        }
        // A row style set through setRowStyle comes before the row's stored s.
        if (m_rowStyles.contains(row))
            return m_rowStyles.value(row);
        if (kept != m_src.rows.end()) {
            QString format;
            bool custom = false;
            for (const auto &[name, value] : kept->second.attributes) {
                if (name == QLatin1String("s"))
                    format = value;
                else if (name == QLatin1String("customFormat"))
                    custom = value == QLatin1String("1") || value == QLatin1String("true");
            }
            // A stored row s counts only when customFormat is 1 or true.
            if (custom)
                return format.toInt();
        }
        // Columns in the part are 1-based; the first col range that covers the column and has a
        // style gives it. A cell in column C under <col min="3" max="3" style="7"/> gets 7.
        for (const SheetSource::ColSpec &columns : m_src.cols)
            if (columns.min <= col + 1 && col + 1 <= columns.max)
                for (const auto &[name, value] : columns.attributes)
                    if (name == QLatin1String("style"))
                        return value.toInt();
        return 0;
    }
    QString &cell(int row, int col, int style)
    {
        // Column 16383 and row 1048575 (zero-based) are the last the grid holds, column XFD and
        // row 1048576. Rows above the current one are refused.
        if (row < m_row || row < 0 || col < 0 || col > 16383 || row > 1048575)
            throw WorkbookError(QStringLiteral("单元格位置无效"));
        // StandingStyle asks for whatever style the cell already stands in, found by
        // standingStyle.
        if (style == StandingStyle)
            style = standingStyle(row, col);
        // A new row sends the previous one out first.
        if (row != m_row) {
            flushRow();
            m_row = row;
        }
        // Writing a cell twice in one row keeps only the last write; columns may come in any
        // order, since the map sorts them.
        QString &x = m_cells[col];
        x = QLatin1Char('<') + m_c + QStringLiteral(" r=\"") + cellAddress(row, col) + QLatin1Char('"');
        if (style > 0)
            x += QStringLiteral(" s=\"") + QString::number(style) + QLatin1Char('"');
        return x;
    }
    // Sends out, in order, every kept or styled row between the last one emitted and row. With
    // last emitted 2, kept rows {4, 9}, styled {6} and row 8: 4, then 6, then 9 is not below 8, so
    // it stops.
    void emitRowsBefore(int row)
    {
        // Rows that stay, and rows that have only a style, above `row`.
        for (;;) {
            int next = row;
            auto kept = m_src.rows.upper_bound(m_emitted);
            if (kept != m_src.rows.end() && kept->first < next)
                next = kept->first;
            auto styled = m_rowStyles.upperBound(m_emitted);
            if (styled != m_rowStyles.end() && styled.key() < next)
                next = styled.key();
            if (next >= row)
                return;
            std::map<int, QString> none;
            // Such a row has no new cells; emitRow fills in its kept ones.
            emitRow(next, none);
        }
    }
    void flushRow()
    {
        // Before the first cell there is no row to send.
        if (m_row < 0)
            return;
        // Kept and styled rows above the current one must be written before it, so that rows stay
        // in order.
        emitRowsBefore(m_row);
        emitRow(m_row, m_cells);
        m_cells.clear();
    }
    void emitRow(int row, std::map<int, QString> &cells)
    {
        // Every row written advances m_emitted, so emitRowsBefore never sends a row twice.
        m_emitted = row;
        QString &out = m_pending;
        QList<QPair<QString, QString>> attrs;
        const auto kept = m_src.rows.find(row);
        const auto style = m_rowStyles.constFind(row);
        if (kept != m_src.rows.end()) {
            // A row style set here replaces the stored s and customFormat; the row's other
            // attributes stay.
            for (const auto &a : kept->second.attributes)
                if (style == m_rowStyles.cend() || (a.first != QLatin1String("s") && a.first != QLatin1String("customFormat")))
                    attrs << a;
            // Kept cells fill the columns not written now; a written cell replaces the kept one in
            // the same column.
            for (auto &[col, raw] : kept->second.cells)
                if (!cells.count(col))
                    cells[col] = raw;
        }
        if (style != m_rowStyles.cend())
            attrs << QPair<QString, QString>(QStringLiteral("s"), QString::number(*style))
                  << QPair<QString, QString>(QStringLiteral("customFormat"), QStringLiteral("1"));
        out += QLatin1Char('<') + m_rowName + QStringLiteral(" r=\"") + QString::number(row + 1) + QLatin1Char('"')
               + attributesText(attrs);
        // A row with no cell (a style only) is written as an empty element.
        if (cells.empty()) {
            out += QLatin1String("/>");
        } else {
            out += QLatin1Char('>');
            for (const auto &[col, xml] : cells) {
                out += xml;
                // The used box covers only cells actually written out, which is what the dimension
                // records.
                extend(m_used, row, col);
            }
            out += QLatin1String("</") + m_rowName + QLatin1Char('>');
        }
        // The pending text is spilled once it passes 1 << 20 UTF-16 units, so memory stays
        // bounded.
        if (out.size() > (1 << 20))
            flushPending();
    }
    void flushPending()
    {
        const QByteArray bytes = m_pending.toUtf8();
        errno = 0;
        // A short write stops the save at once; the file could not hold the rows.
        if (m_body.write(bytes) != bytes.size())
            bodyFailed(errno);
        // The bytes handed over, which finish() checks against the file's size before reading
        // back.
        m_written += bytes.size();
        m_pending.clear();
    }
    // The rows wait in a temporary file: one that cannot be written whole stops the workbook,
    // told by the temporary folder and its cause (the system's error number as the failing call
    // left it, else as the file's error names it).
    [[noreturn]] void bodyFailed(int number) const
    {
        // When errno was left at 0, the number is recovered from the file's error text.
        if (number == 0)
            number = systemErrorNumber(m_body.errorString());
        // Before the file was opened there is no file name yet, so its template's folder is named.
        notSaved(m_path, temporaryFileNotWritten(walkedFolderOf(m_body.fileName().isEmpty() ? m_body.fileTemplate() : m_body.fileName()),
                                                 numberOrIo(number)));
    }
    QString colsXml() const;
    QString mergesXml() const;

    PackageBook &m_book;
    // Failures are reported against the user's file, with the temporary folder as the cause.
    QString m_path;       // the workbook's file, for its failures
    qint64 m_written = 0; // bytes handed to the temporary file of rows
    SheetSource m_src;
    // Merges of the source inside this block are dropped. It is empty under Clearing::ValuesOnly,
    // so then every old merge survives unless a new one overlaps it.
    CellRange m_clear;
    // Unset leaves the sheet's views as they were; save sets it when some sheet is active.
    std::optional<bool> m_tabSelected;
    QTemporaryFile m_body;
    QString m_pending;
    // The row being written; -1 before the first cell.
    int m_row = -1;
    // The last row sent out; -1 before any.
    int m_emitted = -1;
    // The current row's cells by column, each an open or finished cell element.
    std::map<int, QString> m_cells;
    QMap<int, int> m_rowStyles;
    QMap<int, double> m_widths;
    QList<CellRange> m_merges;
    CellRange m_used;
    QString m_c, m_rowName, m_textOpen, m_textClose, m_valueOpen, m_valueClose;
};

QString XmlSheetWriter::colsXml() const
{
    // Starts from the part's col ranges. Each width set here splits the range that covers its
    // column, e.g. a range 1–5 with style 2 and a width for column 3 becomes 1–2, 4–5 and a new
    // 3–3.
    QList<SheetSource::ColSpec> specs = m_src.cols;
    for (auto it = m_widths.cbegin(); it != m_widths.cend(); ++it) {
        const int n = it.key() + 1;
        QList<QPair<QString, QString>> base;
        for (int i = 0; i < specs.size(); ++i) {
            if (specs[i].min <= n && n <= specs[i].max) {
                const auto s = specs.takeAt(i);
                base = s.attributes;
                if (s.min < n)
                    specs.append({s.min, n - 1, s.attributes});
                if (n < s.max)
                    specs.append({n + 1, s.max, s.attributes});
                break;
            }
        }
        // The new column keeps the old range's attributes except width, customWidth and hidden.
        QList<QPair<QString, QString>> attrs;
        for (const auto &a : base)
            if (a.first != QLatin1String("width") && a.first != QLatin1String("customWidth") && a.first != QLatin1String("hidden"))
                attrs << a;
        attrs.prepend({QStringLiteral("customWidth"), QStringLiteral("1")});
        attrs.prepend({QStringLiteral("width"), numberText(storedColumnWidth(it.value()))});
        // A width of zero or below writes hidden="1" as well as width 0.
        if (it.value() <= 0)
            attrs.append({QStringLiteral("hidden"), QStringLiteral("1")});
        specs.append({n, n, attrs});
    }
    // No column spec at all gives empty text; finish() then replaces an existing cols element with
    // nothing.
    if (specs.isEmpty())
        return {};
    // After splitting no two specs share a min, so sorting by min alone gives a definite order.
    std::sort(specs.begin(), specs.end(), [](const auto &a, const auto &b) { return a.min < b.min; });
    QString x = QLatin1Char('<') + q(QStringLiteral("cols")) + QLatin1Char('>');
    for (const auto &s : specs)
        x += QStringLiteral("<%1 min=\"%2\" max=\"%3\"").arg(q(QStringLiteral("col"))).arg(s.min).arg(s.max)
             + attributesText(s.attributes) + QLatin1String("/>");
    return x + QLatin1String("</") + q(QStringLiteral("cols")) + QLatin1Char('>');
}

QString XmlSheetWriter::mergesXml() const
{
    QList<CellRange> all;
    // A source merge is dropped when it touches the cleared block or any merge given here.
    for (const CellRange &m : m_src.merges) {
        if (m.intersects(m_clear))
            continue;
        if (std::any_of(m_merges.cbegin(), m_merges.cend(), [&m](const CellRange &n) { return n.intersects(m); }))
            continue;
        all << m;
    }
    // New merges follow the kept ones; count is the total.
    all << m_merges;
    if (all.isEmpty())
        return {};
    QString x = QStringLiteral("<%1 count=\"%2\">").arg(q(QStringLiteral("mergeCells"))).arg(all.size());
    for (const CellRange &m : all)
        x += QStringLiteral("<%1 ref=\"%2\"/>").arg(q(QStringLiteral("mergeCell")), rangeText(m));
    return x + QLatin1String("</") + q(QStringLiteral("mergeCells")) + QLatin1Char('>');
}

void XmlSheetWriter::finish(const ZipWriter::Sink &sink)
{
    // The current row first, then every kept or styled row below it, then the last pending text
    // goes to the file.
    flushRow();
    emitRowsBefore(std::numeric_limits<int>::max());
    flushPending();

    // The part around the rows: dimension, columns and merged areas rewritten, the rest as it was.
    const SheetSource::Top *sheetData = m_src.top(QStringLiteral("sheetData"));
    if (!sheetData)
        throw WorkbookError(QStringLiteral("工作表缺少数据部分"));
    QList<TextEdit> edits;
    // U+FDD0 is a noncharacter. It holds sheetData's place while the rest of the part is edited,
    // and is found afterwards to split the text into head and tail.
    const QChar marker(0xFDD0);
    edits.append({sheetData->start, sheetData->end, QString(marker)});
    // The dimension is rewritten to the cells actually written, or A1 for a sheet left without
    // cells.
    if (const auto *dim = m_src.top(QStringLiteral("dimension")))
        edits.append({dim->start, dim->end,
                      QStringLiteral("<%1 ref=\"%2\"/>").arg(q(QStringLiteral("dimension")), m_used.isEmpty() ? QStringLiteral("A1") : rangeText(m_used))});
    if (m_tabSelected) {
        if (const auto *v = m_src.top(QStringLiteral("sheetViews"))) {
            const QString views = m_src.text.mid(v->start, v->end - v->start);
            const QString changed = withTabSelection(views, *m_tabSelected);
            // The views are replaced only when their text actually changes.
            if (changed != views)
                edits.append({v->start, v->end, changed});
        } else if (*m_tabSelected) {
            // The views stand after the sheet's properties and dimension, before everything else.
            qsizetype at = sheetData->start;
            for (const auto &t : m_src.tops)
                if (t.name != QLatin1String("sheetPr") && t.name != QLatin1String("dimension"))
                    at = std::min(at, t.start);
            edits.append({at, at, QStringLiteral("<%1><%2 tabSelected=\"1\" workbookViewId=\"0\"/></%1>")
                                      .arg(q(QStringLiteral("sheetViews")), q(QStringLiteral("sheetView")))});
        }
    }
    const QString cols = colsXml();
    // An existing cols element is replaced, possibly by nothing; a missing one is inserted just
    // before sheetData when there is something to write.
    if (const auto *c = m_src.top(QStringLiteral("cols")))
        edits.append({c->start, c->end, cols});
    else if (!cols.isEmpty())
        edits.append({sheetData->start, sheetData->start, cols});
    const QString merges = mergesXml();
    if (const auto *m = m_src.top(QStringLiteral("mergeCells"))) {
        edits.append({m->start, m->end, merges});
    } else if (!merges.isEmpty()) {
        // A new mergeCells element goes after sheetData and after whichever of these elements the
        // part has, taking the latest end among them.
        static const QStringList before = {QStringLiteral("sheetData"), QStringLiteral("sheetCalcPr"), QStringLiteral("sheetProtection"),
                                           QStringLiteral("protectedRanges"), QStringLiteral("scenarios"), QStringLiteral("autoFilter"),
                                           QStringLiteral("sortState"), QStringLiteral("dataConsolidate"), QStringLiteral("customSheetViews")};
        qsizetype at = sheetData->end;
        for (const auto &t : m_src.tops)
            if (before.contains(t.name))
                at = std::max(at, t.end);
        edits.append({at, at, merges});
    }
    // Positions are in the source text, so all these edits come from one applyEdits.
    const QString whole = applyEdits(m_src.text, edits);
    const qsizetype at = whole.indexOf(marker);
    sink(whole.left(at).toUtf8());
    const QString sd = q(QStringLiteral("sheetData"));
    // sheetData is written bare; attributes its start tag had in the source are not carried over.
    sink(QStringLiteral("<%1>").arg(sd).toUtf8());
    // Every row on the disk before it is read back: a write the disk cut short is known here.
    errno = 0;
    // The file is flushed and its size compared with the bytes handed to it, so a write the disk
    // cut short is caught before anything is read back.
    if (!m_body.flush() || m_body.size() != m_written || !m_body.seek(0))
        bodyFailed(errno);
    qint64 read = 0;
    while (read < m_written) {
        // Read back in 1 MiB pieces; an empty piece before all bytes have come means the file lost
        // data.
        const QByteArray piece = m_body.read(1 << 20);
        if (piece.isEmpty())
            bodyFailed(0);
        read += piece.size();
        sink(piece);
    }
    sink(QStringLiteral("</%1>").arg(sd).toUtf8());
    // The tail: everything after the marker, through the end tag of the root.
    sink(whole.mid(at + 1).toUtf8());
}

class PackageBook : public Workbook::Impl {
public:
    struct Sheet {
        QString name;
        QString part;
        // Index of the sheet's element in the workbook part, which workbookXml edits.
        int element = -1; // in the workbook part; -1 for a sheet added here
        QString sheetId;
        // Set by showSheet; makes the sheet visible when the workbook is saved.
        bool show = false;
    };

    // Opens an existing package. Every ZipError thrown while the package is read becomes a
    // WorkbookError.
    explicit PackageBook(const QString &filePath)
    try : m_zip(ZipPackage::read(filePath)) {
        path = filePath;
        // The workbook part, from the package relationships.
        m_workbookPart = QStringLiteral("xl/workbook.xml");
        if (m_zip.contains("_rels/.rels")) {
            XmlDoc rels(m_zip.content("_rels/.rels"), QStringLiteral("_rels/.rels"));
            // The officeDocument relationship names the workbook part; when several do, the last
            // one is taken.
            for (int i : rels.children(0, QStringLiteral("Relationship")))
                if (rels.elements[i].attributes.value(QLatin1String("Type")).endsWith(QLatin1String("/officeDocument")))
                    m_workbookPart = resolvePart({}, rels.elements[i].attributes.value(QLatin1String("Target")).toString());
        }
        // A package without its workbook part is refused as not being a spreadsheet.
        if (!m_zip.contains(m_workbookPart.toUtf8()))
            throw WorkbookError(QStringLiteral("文件“%1”不是Excel工作簿").arg(QDir::toNativeSeparators(path)));
        // The workbook part's folder ("xl" for "xl/workbook.xml"); a part at the top level gives
        // an empty folder, since max with 0 turns -1 into 0.
        m_folder = m_workbookPart.left(std::max<qsizetype>(0, m_workbookPart.lastIndexOf(QLatin1Char('/'))));
        m_relsPart = relsPartOf(m_workbookPart);
        m_workbook = std::make_unique<XmlDoc>(m_zip.content(m_workbookPart.toUtf8()), m_workbookPart);
        m_rels = std::make_unique<XmlDoc>(m_zip.content(m_relsPart.toUtf8()), m_relsPart);
        m_types = std::make_unique<XmlDoc>(m_zip.content("[Content_Types].xml"), QStringLiteral("[Content_Types].xml"));
        // The root must be in the spreadsheet namespace; another kind of document (e.g. a text
        // document's package) is refused.
        if (m_workbook->elements[0].ns != kMainNs)
            throw WorkbookError(QStringLiteral("文件“%1”不是Excel工作簿").arg(QDir::toNativeSeparators(path)));

        QHash<QString, QString> targets;
        for (int i : m_rels->children(0, QStringLiteral("Relationship"))) {
            const auto &a = m_rels->elements[i].attributes;
            // Relationship id to resolved part name, for finding each sheet's part.
            targets.insert(a.value(QLatin1String("Id")).toString(), resolvePart(m_folder, a.value(QLatin1String("Target")).toString()));
            // Every id in use, so new relationships get ids that are free.
            m_relIds << a.value(QLatin1String("Id")).toString();
            // The calculation chain's relationship is remembered so save can drop it.
            if (a.value(QLatin1String("Type")).endsWith(QLatin1String("/calcChain")))
                m_calcChainRel = i;
        }
        const int sheetsEl = m_workbook->firstChild(0, QStringLiteral("sheets"));
        for (int i : m_workbook->children(sheetsEl, QStringLiteral("sheet"))) {
            const auto &a = m_workbook->elements[i].attributes;
            Sheet s;
            s.name = a.value(QLatin1String("name")).toString();
            s.sheetId = a.value(QLatin1String("sheetId")).toString();
            s.element = i;
            // The sheet's part comes from its r:id attribute (in the relationships namespace)
            // through the targets table.
            s.part = targets.value(a.value(kRelNs, QLatin1String("id")).toString());
            m_maxSheetId = std::max(m_maxSheetId, s.sheetId.toInt());
            m_sheets << s;
            sheets << s.name;
        }
        // A workbook part without a sheets element, or with no sheet, is refused.
        if (sheetsEl < 0 || m_sheets.isEmpty())
            throw WorkbookError(QStringLiteral("文件“%1”不是Excel工作簿").arg(QDir::toNativeSeparators(path)));
    } catch (const ZipError &e) {
        throw WorkbookError(QString::fromStdString(e.what()));
    }

    void addSheet(const QString &name) override
    {
        Sheet s;
        s.name = name;
        // The new sheetId is one above the highest read from the workbook.
        s.sheetId = QString::number(++m_maxSheetId);
        // Part names start at sheetN.xml with N one above the sheet count and skip names already
        // in the package or held by another sheet; with 3 sheets and sheet4.xml taken, the new
        // part is sheet5.xml.
        for (int n = int(m_sheets.size()) + 1;; ++n) {
            s.part = m_folder + QStringLiteral("/worksheets/sheet%1.xml").arg(n);
            const bool taken = m_zip.contains(s.part.toUtf8())
                               || std::any_of(m_sheets.cbegin(), m_sheets.cend(), [&s](const Sheet &o) { return o.part == s.part; });
            if (!taken)
                break;
        }
        // Nothing is written until save; element stays -1 to mark the sheet as new.
        m_sheets << s;
        sheets << name;
    }

    CellRange usedRange(const QString &sheet) const override
    {
        const Sheet &s = find(sheet);
        if (s.element < 0)
            return {};
        // Reads the whole part without keeping rows; an added sheet has no content and so an empty
        // range.
        return readSheet(partContent(s.part), {}, false, s.part).used;
    }

    void showSheet(const QString &sheet) override { find(sheet).show = true; }

    SheetWriter &writeSheet(const QString &sheet, const CellRange &clear, Workbook::Clearing clearing) override
    {
        Sheet &s = find(sheet);
        // Writers are keyed by part name; a second writer for the same sheet throws.
        auto &w = m_writers[s.part];
        if (w)
            throw WorkbookError(QStringLiteral("工作表“%1”已经在写入").arg(sheet));
        // The style sheet is loaded first, so that m_baseXfs is known before any style() call
        // hands out an index.
        loadStyles();
        const QByteArray xml = s.element < 0 ? kNewSheet : partContent(s.part);
        const bool keepFormats = clearing == Workbook::Clearing::ValuesOnly;
        // Under ValuesOnly the cleared cells stay as styled blanks and the writer gets an empty
        // clear block, so merges inside the block stay.
        w = std::make_unique<XmlSheetWriter>(*this, path, readSheet(xml, clear, true, s.part, keepFormats),
                                             keepFormats ? CellRange{} : clear);
        m_lastWritten = sheet;
        return *w;
    }

    void save() override;

    // Styles are appended to the style sheet; the handle is the index of the new cell format.
    int styleIndex(const CellStyle &s)
    {
        const auto it = m_styleIds.constFind(s);
        if (it != m_styleIds.cend())
            return *it;
        // New indexes follow the existing cellXfs in the order stylesXml appends them; with 12
        // existing xf elements, the first new style is 12.
        const int id = m_baseXfs + int(m_newStyles.size());
        m_newStyles << s;
        m_styleIds.insert(s, id);
        return id;
    }

private:
    Sheet &find(const QString &name)
    {
        for (Sheet &s : m_sheets)
            if (s.name == name)
                return s;
        // Workbook checks the name first; this throw covers direct calls on a name not found.
        throw WorkbookError(QStringLiteral("工作簿中没有工作表“%1”").arg(name));
    }
    // The const lookup reuses the non-const one; it never modifies.
    const Sheet &find(const QString &name) const { return const_cast<PackageBook *>(this)->find(name); }
    QByteArray partContent(const QString &part) const
    {
        try {
            // A ZipError while a part is read becomes a WorkbookError.
            return m_zip.content(part.toUtf8());
        } catch (const ZipError &e) {
            throw WorkbookError(QString::fromStdString(e.what()));
        }
    }
    void loadStyles()
    {
        // Loaded once per workbook.
        if (m_styles)
            return;
        // The styles relationship names the style sheet; the last such relationship wins.
        for (int i : m_rels->children(0, QStringLiteral("Relationship")))
            if (m_rels->elements[i].attributes.value(QLatin1String("Type")).endsWith(QLatin1String("/styles")))
                m_stylesPart = resolvePart(m_folder, m_rels->elements[i].attributes.value(QLatin1String("Target")).toString());
        if (m_stylesPart.isEmpty())
            throw WorkbookError(QStringLiteral("工作簿缺少样式部件"));
        m_styles = std::make_unique<XmlDoc>(partContent(m_stylesPart), m_stylesPart);
        // Existing cell formats in cellXfs; a part without cellXfs counts 0, since children of -1
        // is empty.
        m_baseXfs = int(m_styles->children(m_styles->firstChild(0, QStringLiteral("cellXfs")), QStringLiteral("xf")).size());
    }
    QString stylesXml();
    QString workbookXml();
    // The sheet the workbook opens on: the one written last, when it is shown; -1 for none.
    int activeSheet() const;

    ZipPackage m_zip;
    QString m_workbookPart, m_relsPart, m_folder, m_stylesPart;
    std::unique_ptr<XmlDoc> m_workbook, m_rels, m_types, m_styles;
    QStringList m_relIds;
    int m_calcChainRel = -1;
    QList<Sheet> m_sheets;
    int m_maxSheetId = 0;
    std::map<QString, std::unique_ptr<XmlSheetWriter>> m_writers;
    QString m_lastWritten;
    int m_baseXfs = 0;
    QHash<CellStyle, int> m_styleIds;
    QList<CellStyle> m_newStyles;
};

int XmlSheetWriter::style(const CellStyle &style) { return m_book.styleIndex(style); }

int PackageBook::activeSheet() const
{
    for (int i = 0; i < m_sheets.size(); ++i) {
        const Sheet &s = m_sheets[i];
        if (s.name != m_lastWritten)
            continue;
        // A sheet added here has no element and so no state, which counts as visible.
        const QString state = s.element < 0 ? QString() : m_workbook->elements[s.element].attributes.value(QLatin1String("state")).toString();
        // The sheet written last opens the workbook only if it is visible or is made visible by
        // showSheet; otherwise -1, and no tab changes.
        return s.show || state.isEmpty() || state == QLatin1String("visible") ? i : -1;
    }
    // No sheet was written (no sheet has the empty name), so there is no active sheet.
    return -1;
}

QString PackageBook::stylesXml()
{
    XmlDoc &d = *m_styles;
    auto count = [&](const QString &container, const QString &child) {
        const int el = d.firstChild(0, container);
        return el < 0 ? 0 : int(d.children(el, child).size());
    };
    // Number formats: the built-in ones by their number, others found or added.
    QHash<QString, int> numFmts{{QString(), 0}, {QStringLiteral("0"), 1}, {QStringLiteral("0.00"), 2}, {QStringLiteral("@"), 49}};
    // Custom format ids go above 163 or above the highest id the part already uses, whichever is
    // larger.
    int maxNumFmt = 163;
    const int numFmtsEl = d.firstChild(0, QStringLiteral("numFmts"));
    for (int i : d.children(numFmtsEl, QStringLiteral("numFmt"))) {
        const auto &a = d.elements[i].attributes;
        const int id = a.value(QLatin1String("numFmtId")).toInt();
        numFmts.insert(a.value(QLatin1String("formatCode")).toString(), id);
        maxNumFmt = std::max(maxNumFmt, id);
    }
    // The default font's settings, for the fonts of other sizes, and its colour alone for the fonts
    // of another name (a theme's scheme would name the theme's font instead).
    QString fontBase, fontColour;
    const int fontsEl = d.firstChild(0, QStringLiteral("fonts"));
    const QList<int> fonts = d.children(fontsEl, QStringLiteral("font"));
    if (!fonts.isEmpty())
        for (int i : d.children(fonts.first())) {
            const QString &name = d.elements[i].name;
            // The default font without size, italic and bold, which each new font sets for itself.
            if (name != QLatin1String("sz") && name != QLatin1String("i") && name != QLatin1String("b"))
                fontBase += d.raw(i);
            if (name == QLatin1String("color"))
                fontColour += d.raw(i);
        }
    QString newNumFmts, newFonts, newFills, newBorders, newXfs;
    int numFmtCount = 0, fontCount = int(fonts.size()), fillCount = count(QStringLiteral("fills"), QStringLiteral("fill"));
    int borderCount = count(QStringLiteral("borders"), QStringLiteral("border"));
    QHash<QString, int> fontIds;
    QHash<QRgb, int> fillIds;
    int borderId = -1;
    // Each new style becomes one xf, in the order styleIndex gave them; fonts, fills and borders
    // are shared among the new styles where they match.
    for (const CellStyle &s : std::as_const(m_newStyles)) {
        int numFmt = numFmts.value(s.numberFormat, -1);
        if (numFmt < 0) {
            numFmt = ++maxNumFmt;
            numFmts.insert(s.numberFormat, numFmt);
            newNumFmts += QStringLiteral("<%1 numFmtId=\"%2\" formatCode=\"%3\"/>").arg(d.q(QStringLiteral("numFmt"))).arg(numFmt).arg(escaped(s.numberFormat));
            ++numFmtCount;
        }
        int font = 0;
        if (s.fontSize > 0 || s.italic || s.bold || !s.fontName.isEmpty()) {
            // Fonts are shared by size, italic, bold and name; the key is compared only within
            // this save.
            const QString key = QStringLiteral("%1|%2|%3|%4").arg(s.fontSize).arg(int(s.italic)).arg(int(s.bold)).arg(s.fontName);
            font = fontIds.value(key, -1);
            if (font < 0) {
                font = fontCount++;
                fontIds.insert(key, font);
                // A font without a name of its own keeps the default's settings; a named one keeps
                // only the default's colour.
                QString body = s.fontName.isEmpty()
                                   ? fontBase
                                   : fontColour + QStringLiteral("<%1 val=\"%2\"/>").arg(d.q(QStringLiteral("name")), escaped(s.fontName));
                // Prepended in turn: size, then italic, then bold, so a bold 12-point font reads
                // <b/><sz val="12"/> followed by the default's other settings.
                if (s.fontSize > 0)
                    body.prepend(QStringLiteral("<%1 val=\"%2\"/>").arg(d.q(QStringLiteral("sz")), numberText(s.fontSize)));
                else if (!fonts.isEmpty())
                    for (int i : d.children(fonts.first(), QStringLiteral("sz")))
                        body.prepend(d.raw(i));
                if (s.italic)
                    body.prepend(QStringLiteral("<%1/>").arg(d.q(QStringLiteral("i"))));
                if (s.bold)
                    body.prepend(QStringLiteral("<%1/>").arg(d.q(QStringLiteral("b"))));
                newFonts += QStringLiteral("<%1>%2</%1>").arg(d.q(QStringLiteral("font")), body);
            }
        }
        int fill = 0;
        if (s.fill.isValid()) {
            fill = fillIds.value(s.fill.rgb(), -1);
            if (fill < 0) {
                fill = fillCount++;
                fillIds.insert(s.fill.rgb(), fill);
                // A solid fill with an opaque RGB foreground in six upper-case hex digits behind
                // FF.
                newFills += QStringLiteral("<%1><%2 patternType=\"solid\"><%3 rgb=\"FF%4\"/><%5 indexed=\"64\"/></%2></%1>")
                                .arg(d.q(QStringLiteral("fill")), d.q(QStringLiteral("patternFill")), d.q(QStringLiteral("fgColor")),
                                     QStringLiteral("%1").arg(s.fill.rgb() & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper(),
                                     d.q(QStringLiteral("bgColor")));
            }
        }
        int border = 0;
        if (s.borders) {
            // Every bordered style shares one thin border on all four sides, added once.
            if (borderId < 0) {
                borderId = borderCount++;
                QString sides;
                for (const char *side : {"left", "right", "top", "bottom"})
                    sides += QStringLiteral("<%1 style=\"thin\"><%2 auto=\"1\"/></%1>").arg(d.q(QLatin1String(side)), d.q(QStringLiteral("color")));
                newBorders += QStringLiteral("<%1>%2<%3/></%1>").arg(d.q(QStringLiteral("border")), sides, d.q(QStringLiteral("diagonal")));
            }
            border = borderId;
        }
        QString alignment;
        static const char *h[] = {nullptr, "left", "center", "right"};
        static const char *v[] = {nullptr, "top", "center", "distributed"};
        // A null entry means the alignment is left at its default, so no attribute is written.
        if (h[int(s.horizontal)])
            alignment += QStringLiteral(" horizontal=\"%1\"").arg(QLatin1String(h[int(s.horizontal)]));
        if (v[int(s.vertical)])
            alignment += QStringLiteral(" vertical=\"%1\"").arg(QLatin1String(v[int(s.vertical)]));
        QString xf = QStringLiteral("<%1 numFmtId=\"%2\" fontId=\"%3\" fillId=\"%4\" borderId=\"%5\" xfId=\"0\"")
                         .arg(d.q(QStringLiteral("xf"))).arg(numFmt).arg(font).arg(fill).arg(border);
        // Each apply flag is written only when its index is not the default 0.
        if (numFmt)
            xf += QLatin1String(" applyNumberFormat=\"1\"");
        if (font)
            xf += QLatin1String(" applyFont=\"1\"");
        if (fill)
            xf += QLatin1String(" applyFill=\"1\"");
        if (border)
            xf += QLatin1String(" applyBorder=\"1\"");
        if (alignment.isEmpty())
            xf += QLatin1String("/>");
        else
            xf += QStringLiteral(" applyAlignment=\"1\"><%1%2/></%3>").arg(d.q(QStringLiteral("alignment")), alignment, d.q(QStringLiteral("xf")));
        newXfs += xf;
    }
    // Appends to a container and rewrites its count; a container that has to grow but is missing
    // makes the style sheet count as incomplete.
    auto append = [&](const QString &container, const QString &content, int total) {
        if (content.isEmpty())
            return;
        const int el = d.firstChild(0, container);
        if (el < 0)
            throw WorkbookError(QStringLiteral("工作簿的样式部件不完整"));
        d.appendChildren(el, content, withAttribute(d.startTag(el), QStringLiteral("count"), QString::number(total)));
    };
    if (numFmtCount) {
        // The new numFmts count is the existing entries plus the added ones.
        const int total = int(d.children(numFmtsEl, QStringLiteral("numFmt")).size()) + numFmtCount;
        if (numFmtsEl >= 0)
            append(QStringLiteral("numFmts"), newNumFmts, total);
        else
            d.insert(d.elements[0].tagEnd, QStringLiteral("<%1 count=\"%2\">%3</%1>").arg(d.q(QStringLiteral("numFmts"))).arg(total).arg(newNumFmts));
    }
    append(QStringLiteral("fonts"), newFonts, fontCount);
    append(QStringLiteral("fills"), newFills, fillCount);
    append(QStringLiteral("borders"), newBorders, borderCount);
    // cellXfs grows by exactly one xf per new style, matching the indexes styleIndex handed out.
    append(QStringLiteral("cellXfs"), newXfs, m_baseXfs + int(m_newStyles.size()));
    return d.result();
}

QString PackageBook::workbookXml()
{
    XmlDoc &d = *m_workbook;
    for (const Sheet &s : std::as_const(m_sheets)) {
        if (s.element >= 0 && s.show) {
            const QString tag = d.startTag(s.element);
            // A shown sheet loses its state attribute, so it is visible again.
            const QString shown = withAttribute(tag, QStringLiteral("state"), QString());
            if (shown != tag)
                d.replace(d.elements[s.element].start, d.elements[s.element].tagEnd, shown);
        }
    }
    if (std::any_of(m_sheets.cbegin(), m_sheets.cend(), [](const Sheet &s) { return s.show; })) {
        const int views = d.firstChild(0, QStringLiteral("bookViews"));
        const QList<int> list = d.children(views, QStringLiteral("workbookView"));
        if (!list.isEmpty()) {
            const QString tag = d.startTag(list.first());
            // With any sheet shown, the first workbook view also loses its visibility attribute.
            const QString shown = withAttribute(tag, QStringLiteral("visibility"), QString());
            if (shown != tag)
                d.replace(d.elements[list.first()].start, d.elements[list.first()].tagEnd, shown);
        }
    }
    // The workbook opens on the sheet written last.
    if (const int active = activeSheet(); active >= 0) {
        const int views = d.firstChild(0, QStringLiteral("bookViews"));
        const QList<int> list = d.children(views, QStringLiteral("workbookView"));
        // activeTab is removed for the first sheet, since 0 is its default, and set to the index
        // otherwise.
        const QString tab = active > 0 ? QString::number(active) : QString();
        if (!list.isEmpty()) {
            const XmlElement &view = d.elements[list.first()];
            const QString tag = d.startTag(list.first());
            QString shown = withAttribute(tag, QStringLiteral("activeTab"), tab);
            // firstSheet is the first tab in view; if it is past the active tab it is removed, so
            // the active tab can be seen.
            if (view.attributes.value(QLatin1String("firstSheet")).toInt() > active)
                shown = withAttribute(shown, QStringLiteral("firstSheet"), QString());
            if (shown != tag)
                d.replace(view.start, view.tagEnd, shown);
        } else if (active > 0) {
            const QString view = QStringLiteral("<%1 activeTab=\"%2\"/>").arg(d.q(QStringLiteral("workbookView")), tab);
            if (views >= 0)
                d.appendChildren(views, view);
            else
                d.insert(d.elements[d.firstChild(0, QStringLiteral("sheets"))].start,
                         QStringLiteral("<%1>%2</%1>").arg(d.q(QStringLiteral("bookViews")), view));
        }
    }
    // The relationships prefix as the workbook part declares it.
    QString relPrefix;
    // The prefix the root start tag declares for the relationships namespace, if any.
    const QRegularExpression decl(QStringLiteral("xmlns:([A-Za-z_][\\w.-]*)\\s*=\\s*[\"']%1[\"']").arg(QRegularExpression::escape(kRelNs)));
    const auto m = decl.match(d.startTag(0));
    QString added;
    int rel = 1;
    for (const Sheet &s : std::as_const(m_sheets)) {
        if (s.element >= 0)
            continue;
        // The first free rIdN; each id taken is recorded, so the next sheet skips it.
        while (m_relIds.contains(QStringLiteral("rId%1").arg(rel)))
            ++rel;
        const QString id = QStringLiteral("rId%1").arg(rel);
        m_relIds << id;
        // Without a declared prefix, each new sheet element declares xmlns:r for its own r:id.
        const QString idAttr = m.hasMatch() ? m.captured(1) + QStringLiteral(":id=\"%1\"").arg(id)
                                            : QStringLiteral("xmlns:r=\"%1\" r:id=\"%2\"").arg(kRelNs, id);
        added += QStringLiteral("<%1 name=\"%2\" sheetId=\"%3\" %4/>").arg(d.q(QStringLiteral("sheet")), escaped(s.name), s.sheetId, idAttr);
        // The relationship target is relative to the workbook's folder: "xl/worksheets/sheet5.xml"
        // becomes "worksheets/sheet5.xml".
        QString target = s.part.mid(m_folder.size() + (m_folder.isEmpty() ? 0 : 1));
        m_rels->appendChildren(0, QStringLiteral("<%1 Id=\"%2\" Type=\"%3\" Target=\"%4\"/>")
                                      .arg(m_rels->q(QStringLiteral("Relationship")), id, kWorksheetType, escaped(target)));
        // Each added part gets a content-type Override with a leading slash.
        m_types->appendChildren(0, QStringLiteral("<%1 PartName=\"/%2\" ContentType=\"%3\"/>")
                                       .arg(m_types->q(QStringLiteral("Override")), escaped(s.part), kWorksheetContentType));
    }
    if (!added.isEmpty())
        d.appendChildren(d.firstChild(0, QStringLiteral("sheets")), added);
    return d.result();
}

void PackageBook::save()
{
    // Runs first, because it also queues the new sheets' relationships and content types; the
    // changed() checks on those parts come after it.
    const QString workbook = workbookXml();
    const bool workbookChanged = m_workbook->changed();
    // A rewritten worksheet may lose formula cells that the calculation chain names; the spreadsheet
    // rebuilds a missing chain, so it is dropped.
    QString calcChain;
    bool anyExistingWritten = false;
    for (const Sheet &s : std::as_const(m_sheets))
        if (s.element >= 0 && m_writers.count(s.part))
            anyExistingWritten = true;
    // The chain is dropped only when a sheet that already existed is rewritten: its relationship,
    // its content type and, below, its entry.
    if (anyExistingWritten && m_calcChainRel >= 0) {
        const auto &rel = m_rels->elements[m_calcChainRel];
        calcChain = resolvePart(m_folder, rel.attributes.value(QLatin1String("Target")).toString());
        m_rels->replace(rel.start, rel.end, QString());
        for (int i : m_types->children(0, QStringLiteral("Override")))
            if (m_types->elements[i].attributes.value(QLatin1String("PartName")) == QLatin1Char('/') + calcChain)
                m_types->replace(m_types->elements[i].start, m_types->elements[i].end, QString());
    }
    QHash<QByteArray, QByteArray> replaced;
    // One tab selected: the written sheet's; another sheet's selection is taken off.
    const int active = activeSheet();
    if (active >= 0) {
        for (int i = 0; i < m_sheets.size(); ++i) {
            const Sheet &s = m_sheets[i];
            if (auto w = m_writers.find(s.part); w != m_writers.end()) {
                w->second->setTabSelected(i == active);
            } else if (s.element >= 0 && i != active) {
                const QByteArray part = partContent(s.part);
                if (tabSelectedIn(part)) {
                    const qsizetype head = part.indexOf("sheetData");
                    replaced.insert(s.part.toUtf8(), withTabSelection(QString::fromUtf8(part.left(head)), false).toUtf8() + part.mid(head));
                }
            }
        }
    }
    if (workbookChanged)
        replaced.insert(m_workbookPart.toUtf8(), workbook.toUtf8());
    if (m_rels->changed())
        replaced.insert(m_relsPart.toUtf8(), m_rels->result().toUtf8());
    if (m_types->changed())
        replaced.insert("[Content_Types].xml", m_types->result().toUtf8());
    // The style sheet is rewritten only when some new style was asked for.
    if (m_styles && !m_newStyles.isEmpty())
        replaced.insert(m_stylesPart.toUtf8(), stylesXml().toUtf8());

    // Written whole under a work name, and only then in the file's place (ZipWriter::close).
    try {
        ZipWriter zip(path);
        auto writeSheetPart = [&](const QString &part, quint32 dosDate) {
            auto it = m_writers.find(part);
            XmlSheetWriter *w = it == m_writers.end() ? nullptr : it->second.get();
            if (!w) {
                // A sheet with no writer, that is an added sheet nobody wrote, gets the empty
                // part.
                zip.add(part.toUtf8(), kNewSheet, dosDate);
                return;
            }
            // The writer streams the part through the sink; nothing holds it whole in memory.
            zip.add(part.toUtf8(), [w](const ZipWriter::Sink &sink) { w->finish(sink); }, w->size() > 0xF0000000LL, dosDate);
        };
        // Entries keep their order and dates; replaced parts come from memory, written sheets from
        // their writers, everything else is copied.
        for (const ZipPackage::Entry &e : m_zip.entries()) {
            const QString name = QString::fromUtf8(e.name);
            if (name == calcChain)
                continue;
            if (replaced.contains(e.name))
                zip.add(e.name, replaced.value(e.name), e.dosDate);
            else if (m_writers.count(name))
                writeSheetPart(name, e.dosDate);
            else
                zip.copy(e);
        }
        // Added sheets have no entry yet; they go last, with date 0.
        for (const Sheet &s : std::as_const(m_sheets))
            if (s.element < 0)
                writeSheetPart(s.part, 0);
        zip.close();
    } catch (const ZipError &e) {
        // Any ZipError is reported as the workbook not being saved, with the error's description
        // and number.
        notSaved(path, FileWritten::refused(e.description(), e.number()));
    }
}

} // namespace

// ================================================================ Workbook

QString cellAddress(int row, int col) { return columnLetters(col) + QString::number(row + 1); }

Workbook::Workbook(const QString &path, const QString &firstSheet, Creation creation)
{
    const QString abs = walkedPath(path);
    // Only OpenOrCreateAtOnce opens a file that exists; every other case creates a new workbook at
    // the path.
    if (creation == Creation::OpenOrCreateAtOnce && QFileInfo::exists(abs)) {
        d = std::make_unique<PackageBook>(abs);
        return;
    }
    // The first sheet's name is checked only for a workbook made here; a package's names are taken
    // as read.
    const QString problem = sheetNameProblem(firstSheet, {});
    if (!problem.isEmpty())
        throw WorkbookError(problem);
    // Only OpenOrCreateAtOnce puts the empty workbook on disk at once; otherwise the file is first
    // written by save.
    d = std::make_unique<LxwBook>(abs, firstSheet, creation == Creation::OpenOrCreateAtOnce);
}

Workbook::~Workbook() = default;

QString Workbook::path() const { return d->path; }
bool Workbook::createdHere() const { return d->createdHere; }
QStringList Workbook::sheetNames() const { return d->sheets; }

void Workbook::addSheet(const QString &name)
{
    d->checkOpen();
    // A new name is compared with every existing one, ignoring case.
    const QString problem = sheetNameProblem(name, d->sheets);
    if (!problem.isEmpty())
        throw WorkbookError(problem);
    d->addSheet(name);
}

CellRange Workbook::usedRange(const QString &sheet) const
{
    d->checkOpen();
    d->checkSheet(sheet);
    return d->usedRange(sheet);
}

void Workbook::showSheet(const QString &sheet)
{
    d->checkOpen();
    d->checkSheet(sheet);
    d->showSheet(sheet);
}

SheetWriter &Workbook::writeSheet(const QString &sheet, const CellRange &clear, Clearing clearing)
{
    d->checkOpen();
    d->checkSheet(sheet);
    return d->writeSheet(sheet, clear, clearing);
}

void Workbook::save()
{
    d->checkOpen();
    // saved is set first, so a failed save also closes the workbook to further calls.
    d->saved = true;
    d->save();
}

void Workbook::saveAs(const QString &path)
{
    d->checkOpen();
    d->saved = true;
    // The new path is resolved like the constructor's before the form saves to it.
    d->saveAs(walkedPath(path));
}

QString Workbook::sheetNameProblem(const QString &name, const QStringList &existing)
{
    if (name.isEmpty())
        return QStringLiteral("工作表名称不能为空");
    // 31 counts UTF-16 units, as QString::size does.
    if (name.size() > 31)
        return QStringLiteral("工作表名称“%1”超过31个字符").arg(name);
    // Brackets, slashes, colon, question mark and asterisk are refused anywhere in the name.
    static const QRegularExpression bad(QStringLiteral("[:\\\\/?*\\[\\]]"));
    if (name.contains(bad))
        return QStringLiteral("工作表名称“%1”含有不能使用的字符（: \\ / ? * [ ]）").arg(name);
    if (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\'')))
        return QStringLiteral("工作表名称“%1”不能以单引号开头或结尾").arg(name);
    // "History" is reserved in any case, e.g. "history" too.
    if (name.compare(QLatin1String("History"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("“History”是保留的工作表名称");
    // Duplicates ignore case: "Data" is taken when "data" exists, and the message names the
    // existing sheet.
    for (const QString &e : existing)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return QStringLiteral("工作表名称“%1”已被工作表“%2”使用").arg(name, e);
    // An empty string means the name is acceptable.
    return {};
}

} // namespace platform
