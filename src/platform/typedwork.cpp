#include "platform/typedwork.h"

#include "platform/prompt.h"
#include "platform/storedtext.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>

namespace platform {

namespace {

// The value of one input control; nothing for a control that takes none (a label, a push button).
bool valueOf(const QWidget *w, QString &value)
{
    if (auto *box = qobject_cast<const QLineEdit *>(w))
        value = box->text();
    else if (auto *list = qobject_cast<const QComboBox *>(w))
        value = QString::number(list->currentIndex()) + QLatin1Char('|') + list->currentText();
    else if (auto *date = qobject_cast<const QDateTimeEdit *>(w))
        value = date->dateTime().toString(Qt::ISODate);
    else if (storedTextOf(w, value)) // a multi-line box: as it gives its text to be stored
        return true;
    else if (auto *tick = qobject_cast<const QAbstractButton *>(w); tick && tick->isCheckable())
        value = tick->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    else
        return false;
    return true;
}

} // namespace

TypedWork::TypedWork(std::vector<QWidget *> controls, std::function<QStringList()> more)
    : m_controls(std::move(controls)), m_more(std::move(more))
{
}

void TypedWork::eachValue(const std::function<void(QWidget *, const QString &)> &take) const
{
    QString value;
    for (QWidget *control : m_controls) {
        if (valueOf(control, value))
            take(control, value);
        // The control's own parts and the boxes a frame holds; not a pop-up window of one of them
        // (a date box's calendar, a list's drop-down), whose parts hold no value of the window.
        for (QWidget *w : control->findChildren<QWidget *>())
            if (w->window() == control->window() && valueOf(w, value))
                take(w, value);
    }
}

void TypedWork::markSaved()
{
    m_marked.clear();
    eachValue([this](QWidget *w, const QString &value) { m_marked.push_back({w, value}); });
    m_moreMarked = m_more ? m_more() : QStringList();
    m_wasMarked = true;
}

bool TypedWork::typed() const
{
    if (!m_wasMarked) {
        bool any = false;
        eachValue([&any](QWidget *, const QString &) { any = true; });
        return any || (m_more && !m_more().isEmpty());
    }
    QString value;
    for (const Marked &m : m_marked)
        if (m.control && valueOf(m.control, value) && value != m.value)
            return true;
    return m_more && m_more() != m_moreMarked;
}

bool escapeKeepsTypedWork(QKeyEvent *key, const TypedWork &work)
{
    return escapeKeepsTypedWork(key, [&work] { return work.typed(); });
}

bool escapeKeepsTypedWork(QKeyEvent *key, const std::function<bool()> &typed)
{
    if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier || !typed())
        return false;
    const PromptAnswer answer = Prompt::show(QStringLiteral("已输入的内容尚未保存，是否放弃并关闭？"), QStringLiteral("系统提示"),
                                             PromptIcon::Question, PromptButtons::YesNo, PromptAnswer::No);
    if (answer == PromptAnswer::Yes)
        return false;
    key->accept();
    return true;
}

QString untakenWorkQuestion(const QString &where)
{
    return QStringLiteral("【%1】中输入的内容还没有确定，是否放弃？").arg(where);
}

bool untakenWorkMayGo(const QString &question, const QString &title)
{
    return Prompt::show(question, title, PromptIcon::Question, PromptButtons::YesNo, PromptAnswer::No) == PromptAnswer::Yes;
}

} // namespace platform
