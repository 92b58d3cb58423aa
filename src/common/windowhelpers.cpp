/*
 * Keeps a line edit to digits, minus signs and one point, in two ways. The key filter refuses
 * single typed keys. The textEdited check reverts any user edit (a paste, for instance) whose
 * result fails to the last text that passed. Both ways show the same two prompts.
 */
#include "common/windowhelpers.h"

#include "platform/prompt.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace common {

namespace {
const QString kPointTwice = QStringLiteral("小数点已经存在");
const QString kNotNumeric = QStringLiteral("只能输入数字和小数点");
} // namespace

QString numericTextRefusal(const QString &text)
{
    bool point = false;
    for (QChar c : text) {
        // A minus sign passes at any position and any number of times, so only the point is
        // counted.
        if ((c >= u'0' && c <= u'9') || c == u'-')
            continue;
        if (c != u'.')
            return kNotNumeric;
        if (point)
            return kPointTwice;
        point = true;
    }
    // An empty result means the text passes, and so does an empty text.
    return {};
}

int NumericKeyFilter(int keyAscii, const QLineEdit *box)
{
    // 8 (backspace) and 13 (enter) pass as well as digits.
    if ((keyAscii >= '0' && keyAscii <= '9') || keyAscii == 8 || keyAscii == 13 || keyAscii == '-')
        return keyAscii;
    if (keyAscii == '.') {
        // The point is judged against the box's whole current text.
        if (!box->text().contains(QLatin1Char('.')))
            return keyAscii;
        platform::Prompt::show(kPointTwice);
        return 0;
    }
    platform::Prompt::show(kNotNumeric);
    return 0;
}

bool isShortcutKey(const QKeyEvent &key)
{
    const int code = judgedKeyCode(key);
    if (code == 8 || code == 13)
        return false;
    const Qt::KeyboardModifiers held = key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier);
    // Control codes below 0x20 (Ctrl+V gives 0x16) and keys with Ctrl or Meta held count as
    // shortcuts and pass the filter. Alt alone and Ctrl+Alt together count as typing, so their
    // character is checked.
    return (code > 0 && code < 0x20) || (held && held != (Qt::ControlModifier | Qt::AltModifier) && held != Qt::AltModifier);
}

int judgedKeyCode(const QKeyEvent &key)
{
    // Keys that type nothing judge as 0, which the filter lets through.
    switch (key.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
    case Qt::Key_Escape:
        return 0;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    default:
        return key.text().isEmpty() ? 0 : key.text().at(0).unicode();
    }
}

namespace {

class NumericKeyEventFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto &key = *static_cast<QKeyEvent *>(event);
        const int code = judgedKeyCode(key);
        // A key is swallowed only when it types a character, is no shortcut and is refused.
        return code != 0 && !isShortcutKey(key) && NumericKeyFilter(code, static_cast<QLineEdit *>(watched)) == 0;
    }
};

} // namespace

void installNumericKeyFilter(QLineEdit *box)
{
    box->installEventFilter(new NumericKeyEventFilter(box));
    // The last text that passed, whoever set it; an edit that does not pass goes back to it.
    static const char *const accepted = "numericAcceptedText";
    // A starting text that fails gives an empty accepted text, so a refused edit then clears the
    // box.
    box->setProperty(accepted, numericTextRefusal(box->text()).isEmpty() ? box->text() : QString());
    // textChanged also follows text set by code, so the accepted text tracks every text that
    // passes.
    QObject::connect(box, &QLineEdit::textChanged, box, [box](const QString &text) {
        if (numericTextRefusal(text).isEmpty())
            box->setProperty(accepted, text);
    });
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString &text) {
        const QString refusal = numericTextRefusal(text);
        if (refusal.isEmpty())
            return;
        // setText emits textChanged but not textEdited, so the revert cannot loop.
        box->setText(box->property(accepted).toString());
        platform::Prompt::show(refusal);
    });
}

} // namespace common
