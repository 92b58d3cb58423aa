#include "platform/textentry.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace platform {

namespace {

class WholeTextOnEntry : public QObject {
public:
    explicit WholeTextOnEntry(QLineEdit *box) : QObject(box), m_box(box) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_box)
            return false;
        switch (event->type()) {
        case QEvent::FocusIn:
            focusIn(static_cast<QFocusEvent *>(event)->reason());
            break;
        case QEvent::FocusOut: {
            // Left for a message box, another window or the box's own menu while the window still
            // shows: the box is found again as it was left.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            m_asLeft = (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) && m_box->isVisible();
            m_clicked = false;
            break;
        }
        case QEvent::MouseButtonPress:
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
    bool m_clicked = false; // the focus came with a mouse press, whose release has not come yet
    bool m_asLeft = false;  // the focus went to another window or a menu while the window showed
};

} // namespace

void selectWholeTextOnEntry(QLineEdit *box)
{
    if (box)
        new WholeTextOnEntry(box);
}

} // namespace platform
