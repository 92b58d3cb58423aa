#include "platform/listchoice.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QVariant>

namespace platform {

namespace {

// Keeps a press where no entry is, and the rest of it up to the last button's release, from the
// view: a drag from there chooses nothing either.
class ChoiceKeeper : public QObject {
public:
    explicit ChoiceKeeper(QAbstractItemView *view) : QObject(view), m_view(view) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            m_pressWhereNoEntry = !m_view->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint()).isValid();
            if (m_pressWhereNoEntry && (m_view->focusPolicy() & Qt::ClickFocus))
                m_view->setFocus(Qt::MouseFocusReason);
            return m_pressWhereNoEntry;
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove: {
            if (!m_pressWhereNoEntry)
                return false;
            const bool held = static_cast<QMouseEvent *>(event)->buttons() != Qt::NoButton;
            m_pressWhereNoEntry = held;
            return held || event->type() == QEvent::MouseButtonRelease;
        }
        default:
            return false;
        }
    }

private:
    QAbstractItemView *m_view;
    bool m_pressWhereNoEntry = false;
};

} // namespace

void keepListChoice(QAbstractItemView *view)
{
    static const char *const kept = "platformKeepsListChoice";
    if (view->property(kept).toBool())
        return;
    view->setProperty(kept, true);
    view->viewport()->installEventFilter(new ChoiceKeeper(view));
}

} // namespace platform
