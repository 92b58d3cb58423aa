#include "platform/textentry.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace platform {

namespace {

class WholeTextOnEntry : public QObject {
public:
    WholeTextOnEntry(QLineEdit *box, bool onEntry) : QObject(box), m_box(box), m_onEntry(onEntry)
    {
        box->installEventFilter(this);
    }
    void selectOnEntry() { m_onEntry = true; }
    // The text refused: selected whole, and so again by the next click into the box.
    void refused()
    {
        m_box->selectAll();
        m_refused = m_box->hasFocus();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_box)
            return false;
        switch (event->type()) {
        case QEvent::FocusIn:
            if (m_onEntry)
                focusIn(static_cast<QFocusEvent *>(event)->reason());
            break;
        case QEvent::FocusOut: {
            // Left for a message box, another window or the box's own menu while the window still
            // shows: the box is found again as it was left.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            m_asLeft = (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) && m_box->isVisible();
            m_clicked = false;
            if (!m_asLeft)
                m_refused = false;
            break;
        }
        case QEvent::KeyPress: {
            // Typed over, or the cursor moved by a key (a modifier alone moves nothing): the text
            // is the user's to edit from there.
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key < Qt::Key_Shift || key > Qt::Key_ScrollLock)
                m_refused = false;
            break;
        }
        case QEvent::MouseButtonPress:
            // A click into the refused text, which has the focus, selects it whole once released.
            if (m_refused && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
                m_refused = false;
                m_clicked = true;
            }
            // A right click shows the box's menu before any release reaches the box.
            if (m_clicked && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
                m_clicked = false;
                m_box->selectAll();
            }
            break;
        case QEvent::MouseButtonRelease:
            // The press that brought the focus placed the cursor; a drag has selected what it
            // went over.
            if (m_clicked && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
                m_clicked = false;
                if (!m_box->hasSelectedText())
                    m_box->selectAll();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    void focusIn(Qt::FocusReason reason)
    {
        const bool asLeft = m_asLeft;
        m_asLeft = false;
        switch (reason) {
        case Qt::MouseFocusReason:
            m_clicked = true; // the press is yet to reach the box
            return;
        case Qt::PopupFocusReason:
            return;
        case Qt::ActiveWindowFocusReason:
            if (asLeft)
                return;
            break;
        default:
            break;
        }
        m_box->selectAll();
    }

    QLineEdit *m_box;
    bool m_onEntry;         // the whole text is selected as the box is entered
    bool m_clicked = false; // the focus came with a mouse press, whose release has not come yet
    bool m_asLeft = false;  // the focus went to another window or a menu while the window showed
    bool m_refused = false; // the text was refused and is selected whole, untouched since
};

WholeTextOnEntry *wholeTextOf(QLineEdit *box, bool onEntry)
{
    for (QObject *child : box->children())
        if (auto *found = dynamic_cast<WholeTextOnEntry *>(child)) {
            if (onEntry)
                found->selectOnEntry();
            return found;
        }
    return new WholeTextOnEntry(box, onEntry);
}

} // namespace

void selectWholeTextOnEntry(QLineEdit *box)
{
    if (box)
        wholeTextOf(box, true);
}

void selectRefusedText(QLineEdit *box)
{
    if (box)
        wholeTextOf(box, false)->refused();
}

} // namespace platform
