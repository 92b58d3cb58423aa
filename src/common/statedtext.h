#pragma once
// A wording that each variant of a window states for itself: a message, a title, a caption. It
// starts out unstated; a variant's profile states it, also when the wording is empty (a message
// box without a title of its own). So a profile that forgets one is found by looking at its texts
// (isStated), instead of showing another variant's wording by default.
#include <QString>

namespace common {

class StatedText {
public:
    StatedText() = default;
    StatedText(const QString &text) : m_text(text), m_stated(true) {} // NOLINT: stated by assignment
    StatedText(const char16_t *text) : StatedText(QString::fromUtf16(text)) {} // NOLINT

    bool isStated() const { return m_stated; }
    const QString &text() const { return m_text; }
    operator const QString &() const { return m_text; } // NOLINT: used where a text is wanted

private:
    QString m_text;
    bool m_stated = false;
};

} // namespace common
