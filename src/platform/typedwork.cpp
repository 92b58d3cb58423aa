#include "platform/typedwork.h"

#include "platform/prompt.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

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
    else if (auto *text = qobject_cast<const QPlainTextEdit *>(w))
        value = text->toPlainText();
    else if (auto *rich = qobject_cast<const QTextEdit *>(w))
        value = rich->toPlainText();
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

QStringList TypedWork::values() const
{
    QStringList out;
    QString value;
    for (const QWidget *control : m_controls) {
        if (valueOf(control, value))
            out << value;
        for (const QWidget *w : control->findChildren<QWidget *>())
            if (valueOf(w, value))
                out << value;
    }
    if (m_more)
        out << m_more();
    return out;
}

void TypedWork::markSaved() { m_saved = values(); }

bool TypedWork::typed() const { return values() != m_saved; }

bool escapeKeepsTypedWork(QKeyEvent *key, const TypedWork &work)
{
    if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier || !work.typed())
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
