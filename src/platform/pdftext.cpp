/*
 * Lays out and draws text glyph by glyph through a QPainter for PDF output, then rewrites the
 * character maps of the written PDF. GlyphSetter picks, for each character, the first of the
 * font's faces that has it (else a system fallback face, kept from then on), caches its glyph and
 * advance, and notes when the character the PDF map will give for that glyph differs from the one
 * drawn. draw collects those pairs into the caller's hash, and mapGlyphsToDrawnText uses that hash
 * to replace the map's characters, so text taken from the PDF reads as drawn.
 */
#include "platform/pdftext.h"

#include <QFontDatabase>
#include <QPainter>
#include <QTextLayout>

namespace platform {

namespace {

// For each glyph of a face, the lowest character of the Basic Multilingual Plane its table maps to
// it: the character Qt writes into the file's map for that glyph. Built once a face.
const QHash<quint32, char16_t> &lowestCharacters(const QRawFont &face)
{
    // Cache keyed by family, style and weight, never emptied; the pixel size is not part of the
    // key.
    static QHash<QString, QHash<quint32, char16_t>> faces;
    const QString key = face.familyName() + QLatin1Char('/') + face.styleName() + QLatin1Char('/')
                        + QString::number(face.weight());
    auto it = faces.find(key);
    if (it != faces.end())
        return *it;
    QString all;
    all.reserve(0xFFFF);
    // Surrogates are skipped so that each QChar is a whole character and glyph i belongs to
    // all.at(i). The ascending order makes the first insert for a glyph its lowest character.
    for (char32_t u = 1; u <= 0xFFFF; ++u)
        if (u < 0xD800 || u > 0xDFFF)
            all += QChar(char16_t(u));
    const QList<quint32> glyphs = face.glyphIndexesForString(all);
    QHash<quint32, char16_t> lowest;
    for (qsizetype i = 0; i < glyphs.size() && i < all.size(); ++i)
        if (glyphs.at(i) != 0 && !lowest.contains(glyphs.at(i)))
            lowest.insert(glyphs.at(i), all.at(i).unicode());
    return *faces.insert(key, lowest);
}

QRawFont rawFace(QFont font, const QString &family, double dpi)
{
    font.setFamilies({family});
    font.setStyleStrategy(QFont::NoFontMerging);
    // Converts points to pixels at the output resolution: 10 pt at 300 dpi gives 41.67, rounded to
    // 42 px, and never less than 1. NoFontMerging keeps Qt from taking missing characters from
    // other faces; faceFor does that itself.
    font.setPixelSize(qMax(1, qRound(font.pointSizeF() * dpi / 72.0)));
    return QRawFont::fromFont(font);
}

} // namespace

GlyphSetter::GlyphSetter(const QFont &font, double dpi) : m_dpi(dpi)
{
    QStringList families = font.families();
    if (families.isEmpty())
        families << font.family();
    for (const QString &family : families) {
        if (!QFontDatabase::hasFamily(family))
            continue;
        const QRawFont face = rawFace(font, family, dpi);
        if (face.isValid())
            m_faces << face;
    }
    if (m_faces.isEmpty()) {
        // No face of the font is on the machine: the one the system puts in its place.
        QFont f(font);
        f.setPixelSize(qMax(1, qRound(font.pointSizeF() * dpi / 72.0)));
        m_faces << QRawFont::fromFont(f);
    }
    m_font = font;
}

int GlyphSetter::faceFor(char32_t c) const
{
    for (int i = 0; i < m_faces.size(); ++i)
        if (m_faces.at(i).supportsCharacter(c))
            return i;
    // None of the font's faces has it: the face the system lays it out in, kept for the next.
    QTextLayout layout(QString::fromUcs4(&c, 1), m_font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (!runs.isEmpty() && runs.first().rawFont().supportsCharacter(c)) {
        QRawFont face = runs.first().rawFont();
        // The fallback face gets the same pixel size as the font's own faces, so its advances
        // match theirs.
        face.setPixelSize(qMax(1, qRound(m_font.pointSizeF() * m_dpi / 72.0)));
        m_faces << face;
        return int(m_faces.size()) - 1;
    }
    // When no face has the character, face 0 is used and its missing glyph is drawn.
    return 0;
}

const GlyphSetter::Placed &GlyphSetter::glyphOf(char32_t c) const
{
    auto it = m_glyphs.constFind(c);
    if (it != m_glyphs.constEnd())
        return *it;
    Placed p;
    p.character = c;
    p.face = faceFor(c);
    const QRawFont &face = m_faces.at(p.face);
    const QList<quint32> glyph = face.glyphIndexesForString(QString::fromUcs4(&c, 1));
    p.glyph = glyph.isEmpty() ? 0 : glyph.first();
    const QList<QPointF> advance = face.advancesForGlyphIndexes({p.glyph}, QRawFont::UseDesignMetrics);
    p.advance = advance.isEmpty() ? 0 : advance.first().x();
    // Only a real glyph of a BMP character is checked, since the table of lowest characters holds
    // nothing above U+FFFF.
    if (p.glyph != 0 && c <= 0xFFFF) {
        const char16_t written = lowestCharacters(face).value(p.glyph, 0);
        // When several characters share a glyph, the map gives the lowest one. written keeps that
        // character (0 when it is c itself), so draw can record which character this glyph really
        // stood for.
        if (written != c)
            p.written = written;
    }
    return *m_glyphs.insert(c, p);
}

QList<GlyphSetter::Placed> GlyphSetter::place(const QString &text) const
{
    QList<Placed> placed;
    placed.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair becomes one character; a lone surrogate is placed as it is.
        char32_t c = text.at(i).unicode();
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        placed << glyphOf(c);
    }
    return placed;
}

double GlyphSetter::width(const QString &text) const
{
    double w = 0;
    for (const Placed &p : place(text))
        w += p.advance;
    return w;
}

// The first face, which is the font's own when it is on the machine, sets the line height and the
// baseline for every face.
double GlyphSetter::lineHeight() const { return m_faces.first().ascent() + m_faces.first().descent(); }

void GlyphSetter::draw(QPainter &painter, const QPointF &topLeft, const QString &text,
                       QHash<char16_t, char16_t> &drawn) const
{
    const QList<Placed> placed = place(text);
    const QPointF baseline = topLeft + QPointF(0, m_faces.first().ascent());
    double x = 0;
    // Consecutive characters of one face make one glyph run. Positions are relative to the
    // baseline, and x carries on across runs.
    for (qsizetype i = 0; i < placed.size();) {
        const int face = placed.at(i).face;
        QList<quint32> glyphs;
        QList<QPointF> positions;
        for (; i < placed.size() && placed.at(i).face == face; ++i) {
            const Placed &p = placed.at(i);
            glyphs << p.glyph;
            positions << QPointF(x, 0);
            x += p.advance;
            // Each written code keeps the first character drawn for it in the caller's hash; later
            // characters sharing the glyph do not change it.
            if (p.written != 0 && !drawn.contains(p.written))
                drawn.insert(p.written, char16_t(p.character));
        }
        QGlyphRun run;
        run.setRawFont(m_faces.at(face));
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        painter.drawGlyphRun(baseline, run);
    }
}

namespace {

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// The hexadecimal string token at i ("<2F47>"): its digits' start and length, or length 0.
qsizetype hexToken(const QByteArray &s, qsizetype i, qsizetype end, qsizetype *digits)
{
    // For example, "<2F47>" at i sets digits to i+1 and returns 4. "<>" or a missing ">" returns
    // 0, which ends the section's scan.
    if (i >= end || s.at(i) != '<')
        return 0;
    qsizetype j = i + 1;
    while (j < end && isHex(s.at(j)))
        ++j;
    if (j >= end || s.at(j) != '>')
        return 0;
    *digits = i + 1;
    return j - i - 1;
}

void skipBlanks(const QByteArray &s, qsizetype &i, qsizetype end)
{
    while (i < end && (s.at(i) == ' ' || s.at(i) == '\n' || s.at(i) == '\r' || s.at(i) == '\t'))
        ++i;
}

// Replaces the four-digit character at `digits` by the one drawn for it.
void mapDigits(QByteArray &s, qsizetype digits, qsizetype length, const QHash<char16_t, char16_t> &drawn)
{
    if (length != 4)
        return;
    bool ok = false;
    // Only four-digit codes, a single UTF-16 unit, are looked at.
    const auto written = char16_t(s.mid(digits, 4).toUInt(&ok, 16));
    if (!ok)
        return;
    const auto it = drawn.constFind(written);
    if (it == drawn.constEnd())
        return;
    // Written back as four uppercase digits, the same length as before, so the offsets of later
    // tokens in the section stay valid.
    const QByteArray hex = QByteArray::number(uint(*it), 16).toUpper().rightJustified(4, '0');
    s.replace(digits, 4, hex);
}

// One section of a map: bfchar lines "<code> <character>", bfrange lines "<first> <last> <character>"
// (a single code) or "<first> <last> [<character> ...]".
void mapSection(QByteArray &s, qsizetype i, qsizetype end, bool ranges, const QHash<char16_t, char16_t> &drawn)
{
    while (i < end) {
        skipBlanks(s, i, end);
        qsizetype d1 = 0, d2 = 0, d3 = 0;
        const qsizetype n1 = hexToken(s, i, end, &d1);
        if (n1 == 0)
            return;
        // Scanning resumes after the token's closing ">".
        i = d1 + n1 + 1;
        skipBlanks(s, i, end);
        const qsizetype n2 = hexToken(s, i, end, &d2);
        if (n2 == 0)
            return;
        i = d2 + n2 + 1;
        if (!ranges) {
            mapDigits(s, d2, n2, drawn);
            continue;
        }
        skipBlanks(s, i, end);
        if (i < end && s.at(i) == '[') {
            ++i;
            for (;;) {
                skipBlanks(s, i, end);
                const qsizetype n = hexToken(s, i, end, &d3);
                if (n == 0)
                    break;
                mapDigits(s, d3, n, drawn);
                i = d3 + n + 1;
            }
            if (i < end && s.at(i) == ']')
                ++i;
            continue;
        }
        const qsizetype n3 = hexToken(s, i, end, &d3);
        if (n3 == 0)
            return;
        // Only a range of one code (first equals last) maps a single character, so only then is
        // its character replaced; a wider range is left as it is.
        if (s.mid(d1, n1) == s.mid(d2, n2))
            mapDigits(s, d3, n3, drawn);
        i = d3 + n3 + 1;
    }
}

} // namespace

QByteArray mapGlyphsToDrawnText(QByteArray pdf, const QHash<char16_t, char16_t> &drawn)
{
    // With no recorded pair, the PDF comes back untouched.
    if (drawn.isEmpty())
        return pdf;
    // Each begincmap to endcmap block is handled on its own, and bfrange and bfchar sections are
    // looked for only inside it.
    for (qsizetype at = pdf.indexOf("begincmap"); at >= 0; at = pdf.indexOf("begincmap", at + 1)) {
        const qsizetype end = pdf.indexOf("endcmap", at);
        if (end < 0)
            break;
        for (const auto &[begin, ranges] : {std::pair<QByteArray, bool>{"beginbfrange", true}, {"beginbfchar", false}})
            for (qsizetype b = pdf.indexOf(begin, at); b >= 0 && b < end; b = pdf.indexOf(begin, b + 1)) {
                const qsizetype sectionEnd = pdf.indexOf(ranges ? "endbfrange" : "endbfchar", b);
                // A section whose end lies beyond the block's endcmap stops the scan for that kind
                // of section.
                if (sectionEnd < 0 || sectionEnd > end)
                    break;
                mapSection(pdf, b + begin.size(), sectionEnd, ranges, drawn);
            }
    }
    return pdf;
}

} // namespace platform
