#include "platform/windowkeys.h"

#include "platform/focushandover.h"
#include "platform/listchoice.h"
#include "platform/screenfit.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

namespace platform {

namespace {

// Qt's own dialogs choose their default buttons themselves.
bool isToolkitDialog(const QWidget *window)
{
    for (const char *name : {"QMessageBox", "QFileDialog", "QInputDialog", "QColorDialog", "QFontDialog",
                             "QProgressDialog", "QErrorMessage", "QAbstractPrintDialog", "QPageSetupDialog",
                             "QPrintPreviewDialog", "QWizard"})
        if (window->inherits(name))
            return true;
    return false;
}

bool isControlCharacter(QChar c, bool keepLineBreaks)
{
    if (keepLineBreaks && (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator
                           || c == QChar::LineSeparator))
        return false;
    return c.category() == QChar::Other_Control || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

bool hasControlCharacter(const QString &text, bool keepLineBreaks)
{
    for (const QChar c : text)
        if (isControlCharacter(c, keepLineBreaks))
            return true;
    return false;
}

// A one-line box: what the user put in is taken without control characters.
void cleanLineEdit(QLineEdit *box)
{
    if (qobject_cast<QAbstractSpinBox *>(box->parentWidget()))
        return; // the spin box (a date box) checks its own text
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString &text) {
        if (!hasControlCharacter(text, false))
            return;
        const int cursor = box->cursorPosition();
        const QString clean = withoutControlCharacters(text, false);
        box->setText(clean);
        box->setCursorPosition(std::min<int>(cursor, int(clean.size())));
    });
    // A read-only box shows the text the window puts in from its start, as a Windows box shows it:
    // a name longer than the box shows its first words, not its last (the user scrolls on to the
    // rest by the keys or the mouse).
    auto fromItsStart = [box] {
        if (box->isReadOnly())
            box->setCursorPosition(0);
    };
    fromItsStart(); // a text put in before the box was first shown
    QObject::connect(box, &QLineEdit::textChanged, box, fromItsStart);
}

// A multi-line box: what the user typed or pasted keeps its line breaks and loses the rest.
void cleanTextDocument(QWidget *box, QTextDocument *document)
{
    QObject::connect(document, &QTextDocument::contentsChange, box, [box, document](int from, int, int added) {
        if (added <= 0 || !box->hasFocus())
            return; // a text the window put in is its own
        QTextCursor cursor(document);
        cursor.setPosition(from);
        cursor.setPosition(std::min(from + added, document->characterCount() - 1), QTextCursor::KeepAnchor);
        const QString text = cursor.selectedText();
        if (!hasControlCharacter(text, true))
            return;
        cursor.insertText(withoutControlCharacters(text, true).replace(QChar::ParagraphSeparator, QLatin1Char('\n')));
    });
}

class WindowKeyRules : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish) {
            polish(watched);
        } else if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
                return pressFocusedButton(watched, key);
        }
        return false;
    }

private:
    static void polish(QObject *watched)
    {
        if (auto *button = qobject_cast<QPushButton *>(watched)) {
            if (!isToolkitDialog(button->window()))
                button->setAutoDefault(false);
        } else if (auto *plain = qobject_cast<QPlainTextEdit *>(watched)) {
            plain->setTabChangesFocus(true);
            cleanTextDocument(plain, plain->document());
        } else if (auto *rich = qobject_cast<QTextEdit *>(watched)) {
            rich->setTabChangesFocus(true);
            cleanTextDocument(rich, rich->document());
        } else if (auto *box = qobject_cast<QLineEdit *>(watched)) {
            cleanLineEdit(box);
        } else if (qobject_cast<QListWidget *>(watched) || qobject_cast<QTreeWidget *>(watched)) {
            keepListChoice(static_cast<QAbstractItemView *>(watched));
        } else if (auto *combo = qobject_cast<QComboBox *>(watched)) {
            keepComboChoice(combo);
        } else if (auto *label = qobject_cast<QLabel *>(watched)) {
            // What a label quotes (a name, a number, a reason typed or stored) shows as it was
            // written, also where it looks like markup ("O'Neil & Co <b>"); a label made rich on
            // purpose says so itself.
            if (label->textFormat() == Qt::AutoText && !isToolkitDialog(label->window()))
                label->setTextFormat(Qt::PlainText);
        }
    }

    static bool pressFocusedButton(QObject *watched, QKeyEvent *key)
    {
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (!button || (!qobject_cast<QPushButton *>(button) && !qobject_cast<QToolButton *>(button)))
            return false;
        // (Keys reach a button only when it has the focus, or from a test that sends them there.)
        if (!button->isEnabled() || !button->isVisible())
            return false;
        if (!key->isAutoRepeat())
            button->click();
        return true;
    }
};

class PopupKeyRules : public QObject {
public:
    PopupKeyRules(QWidget *popup, PopupKeys keys) : QObject(popup), m_popup(popup), m_keys(std::move(keys)) {}
    const QList<QWidget *> &dropsFrom() const { return m_keys.dropsFrom; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_keys.keepsTab && event->type() == QEvent::KeyPress && isTabKey(static_cast<QKeyEvent *>(event))
            && !focusInInnerPanel() && tabWithin(static_cast<QKeyEvent *>(event)))
            return true;
        if (event->type() == QEvent::KeyPress && isDropKey(static_cast<QKeyEvent *>(event))
            && m_keys.dropsFrom.contains(qobject_cast<QWidget *>(watched))) {
            drop();
            return true;
        }
        if (watched != m_popup)
            return false;
        switch (event->type()) {
        case QEvent::ShowToParent:
            // Shown by the window (not with it, when the window itself shows).
            if (!focusInside())
                m_shownFrom = windowFocus(m_popup);
            m_droppedFrom = nullptr; // (set again once a drop has shown it)
            if (m_keys.keepsTab)
                watchControls();
            if (m_popup->isVisible() && (!m_keys.takesFocus || m_keys.takesFocus()))
                takeFocus();
            break;
        case QEvent::Hide:
            // Hidden by the window (not with it, when the window itself hides or closes).
            if (m_popup->isHidden())
                giveFocusBack();
            break;
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
                break;
            if (key->key() == Qt::Key_Escape) {
                if (!key->isAutoRepeat())
                    close();
                return true;
            }
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                if (!key->isAutoRepeat() && m_keys.choose) {
                    const bool hadFocus = focusInside();
                    m_keys.choose();
                    if (hadFocus && m_popup->isHidden())
                        focusOpener();
                }
                return true;
            }
            break;
        }
        default: break;
        }
        return false;
    }

private:
    static bool isTabKey(const QKeyEvent *key) { return key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab; }

    static bool isDropKey(const QKeyEvent *key)
    {
        return key->key() == Qt::Key_Down
               && (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == Qt::AltModifier;
    }

    // Alt+Down in the drop-down's box or on its button: opened as the button opens it (it takes the
    // focus as it shows); already open, the focus goes into it.
    void drop()
    {
        if (m_popup->isHidden() && m_keys.open) {
            const QPointer<QWidget> from = QApplication::focusWidget();
            m_keys.open();
            if (m_popup->isVisible())
                m_droppedFrom = from;
        }
        else if (m_popup->isVisible() && !focusInside())
            takeFocus();
    }

    // A Tab reaches the focused control, not the pop-up: each control of a panel that keeps its Tab
    // is watched (those it has when shown).
    void watchControls()
    {
        for (QWidget *w : m_popup->findChildren<QWidget *>())
            w->installEventFilter(this);
    }

    // Tab or Shift+Tab in the pop-up: the focus goes to its next (previous) control in the focus
    // order that takes Tab, past its last (first) one to its first (last). False for other keys.
    bool tabWithin(const QKeyEvent *key)
    {
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (!tab || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) || !focusInside())
            return false;
        const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
        QWidget *from = QApplication::focusWidget();
        for (QWidget *w = from;;) {
            w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
            if (!w || w == from)
                break;
            if (m_popup->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled()
                && w->isVisibleTo(m_popup) && !w->focusProxy()) {
                w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                break;
            }
        }
        return true;
    }

    // A panel shown inside this one that keeps its own Tab (a tree a button of the panel drops, a
    // picker in a panel) walks its own controls while the focus is in it, as it does alone.
    bool focusInInnerPanel() const
    {
        for (QWidget *w = QApplication::focusWidget(); w && w != m_popup; w = w->parentWidget()) {
            if (!w->isVisible())
                continue;
            for (QObject *child : w->children())
                if (auto *rules = dynamic_cast<const PopupKeyRules *>(child); rules && rules != this && rules->m_keys.keepsTab)
                    return true;
        }
        return false;
    }

    // The focus of the pop-up's window, also while another window is active (the pop-up hidden
    // right after a message box closed).
    bool focusInside() const { return holdsWindowFocus(m_popup); }

    void takeFocus()
    {
        if (m_popup->focusPolicy() != Qt::NoFocus && m_popup->isEnabled()) {
            m_popup->setFocus(Qt::PopupFocusReason);
            return;
        }
        // Its first box, list or tree (what the user types into or chooses from), else its first control.
        for (const bool inputOnly : {true, false}) {
            for (QWidget *w = m_popup->nextInFocusChain(); w && w != m_popup; w = w->nextInFocusChain()) {
                if (!m_popup->isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled()
                    || !w->isVisibleTo(m_popup))
                    continue;
                if (inputOnly && !takesInput(w))
                    continue;
                w->setFocus(Qt::PopupFocusReason);
                return;
            }
        }
    }

    static bool takesInput(const QWidget *w)
    {
        if (auto *box = qobject_cast<const QLineEdit *>(w))
            return !box->isReadOnly();
        return qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
               || qobject_cast<const QComboBox *>(w) || qobject_cast<const QPlainTextEdit *>(w)
               || qobject_cast<const QTextEdit *>(w);
    }

    void focusOpener()
    {
        QWidget *opener = m_droppedFrom ? m_droppedFrom.data() : m_keys.opener ? m_keys.opener() : m_shownFrom.data();
        if (opener && opener->isVisible() && opener->isEnabled() && opener != m_popup && !m_popup->isAncestorOf(opener))
            opener->setFocus(Qt::PopupFocusReason);
    }

    void giveFocusBack()
    {
        if (focusInside())
            focusOpener();
    }

    void close()
    {
        const bool hadFocus = focusInside();
        if (hadFocus)
            focusOpener(); // before the pop-up hides, so that the focus does not wander on
        if (m_keys.close)
            m_keys.close();
        else
            m_popup->hide();
        if (hadFocus)
            focusOpener(); // a close that enables the window again lets the opener take it now
    }

    QWidget *m_popup;
    PopupKeys m_keys;
    QPointer<QWidget> m_shownFrom; // the control that had the focus when the pop-up was shown
    QPointer<QWidget> m_droppedFrom; // the box or button Alt+Down opened it from, while it is open
};

class EnterKeyRule : public QObject {
public:
    EnterKeyRule(QWidget *widget, std::function<void()> enter, EnterKeys keys)
        : QObject(widget), m_enter(std::move(enter)), m_space(keys == EnterKeys::EnterAndSpace)
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (!(enter || (m_space && key->key() == Qt::Key_Space))
            || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        if (!key->isAutoRepeat())
            m_enter();
        return true;
    }

private:
    std::function<void()> m_enter;
    bool m_space;
};

} // namespace

void installWindowKeys()
{
    static QPointer<WindowKeyRules> rules;
    if (rules || !qApp)
        return;
    rules = new WindowKeyRules(qApp);
    qApp->installEventFilter(rules);
    installFocusHandOver();
}

void installPopupKeys(QWidget *popup, PopupKeys keys)
{
    auto *rules = new PopupKeyRules(popup, std::move(keys));
    popup->installEventFilter(rules);
    keepWithinParent(popup); // within its window's reach
    for (QWidget *from : rules->dropsFrom())
        from->installEventFilter(rules);
}

void installEnterKey(QWidget *widget, std::function<void()> enter, EnterKeys keys)
{
    widget->installEventFilter(new EnterKeyRule(widget, std::move(enter), keys));
}

QString withoutControlCharacters(const QString &text, bool keepLineBreaks)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\t'))
            out += QLatin1Char(' ');
        else if (!isControlCharacter(c, keepLineBreaks))
            out += c;
    }
    return out;
}

} // namespace platform
