#pragma once
// A small reader of rich text (RTF) for read-only display: groups, paragraphs (\par, \line),
// tabs, bold and italic, characters written as \'xx in the document's code page (\ansicpg) or as
// \uN (with \ucN replacement characters skipped). Destinations that hold no text (font, colour and
// style tables, document information, pictures, and every \* destination) are passed over.
// Broken input (unbalanced braces, a cut-off control word) gives what could be read, never a crash.
#include <QString>

namespace platform {

// The text as HTML for a read-only rich-text view: one <p> per paragraph, <b> and <i> runs,
// everything else escaped.
QString rtfToHtml(const QString &rtf);
// The plain text: paragraphs separated by "\n".
QString rtfToPlainText(const QString &rtf);
// True when the text starts (after blanks) with "{\rtf".
bool looksLikeRtf(const QString &text);

} // namespace platform
