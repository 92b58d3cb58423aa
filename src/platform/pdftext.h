#pragma once
// Text on a PDF page as it reads back. A PDF names each glyph it shows, and a reader (a search, a
// copy, pdftotext) turns it back into text by the file's map from glyph to character. Qt draws text
// shaped (a Chinese face gives digits after letters glyphs of their own, which the map leaves out)
// and writes each glyph as the lowest character the face maps to it: 日 as the Kangxi radical ⽇, a
// blank as a tab. So the PDF printer draws each character as the glyph the face's own table gives
// it (`GlyphSetter`), which also measures texts, and puts the characters drawn back into the file's
// maps once it is written (`mapGlyphsToDrawnText`).
#include <QByteArray>
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QString>

class QPainter;

namespace platform {

class GlyphSetter {
public:
    // Texts in `font` (its faces in order: the first that has a character draws it) on a device of
    // `dpi` dots per inch.
    GlyphSetter(const QFont &font, double dpi);
    // Width in device dots.
    double width(const QString &text) const;
    // Height of one line (ascent and descent of the first face) in device dots.
    double lineHeight() const;
    // Draws the text with its top-left corner at `topLeft` (device dots); `drawn` gathers, for the
    // file's maps, each character that Qt would write back as another one.
    void draw(QPainter &painter, const QPointF &topLeft, const QString &text, QHash<char16_t, char16_t> &drawn) const;

private:
    struct Placed {
        int face = 0;
        quint32 glyph = 0;
        char32_t character = 0;
        double advance = 0;
        char16_t written = 0; // the character Qt writes into the file's map for the glyph
    };
    QList<Placed> place(const QString &text) const;
    const Placed &glyphOf(char32_t c) const;
    int faceFor(char32_t c) const;

    QFont m_font;
    mutable QList<QRawFont> m_faces; // the font's faces, then any the system lent a character
    mutable QHash<char32_t, Placed> m_glyphs; // each character as placed once
    double m_dpi;
};

// The PDF with every glyph map's character that stands for a character drawn (`drawn`: character
// written → character drawn) replaced by the one drawn; the file keeps its length and offsets.
QByteArray mapGlyphsToDrawnText(QByteArray pdf, const QHash<char16_t, char16_t> &drawn);

} // namespace platform
