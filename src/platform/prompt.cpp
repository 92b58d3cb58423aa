#include "platform/prompt.h"
#include "platform/focushandover.h"
#include "platform/screenfit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <memory>

namespace platform {

namespace {

PromptAnswer firstAnswer(PromptButtons buttons)
{
    switch (buttons) {
    case PromptButtons::YesNo:
    case PromptButtons::YesNoCancel: return PromptAnswer::Yes;
    case PromptButtons::RetryCancel: return PromptAnswer::Retry;
    default: return PromptAnswer::Ok;
    }
}

QMessageBox::StandardButton standardButton(PromptAnswer answer)
{
    switch (answer) {
    case PromptAnswer::Ok: break;
    case PromptAnswer::Cancel: return QMessageBox::Cancel;
    case PromptAnswer::Yes: return QMessageBox::Yes;
    case PromptAnswer::No: return QMessageBox::No;
    case PromptAnswer::Retry: return QMessageBox::Retry;
    }
    return QMessageBox::Ok;
}

// A message box that keeps within the screen's working area. Qt fixes a box's size to its words as
// it shows, however many lines they take; a box whose words would run past the working area shows
// them on a page that scrolls (the box's own label, as wide as Qt laid it out, a line that did not
// wrap keeping its width beside the scroll bar), as high as leaves the box within the working area,
// its buttons below the page in reach. The page comes last in the focus order: the box starts on
// its button as ever, and Tab reaches the page, whose keys scroll it. A box that fits is left as Qt
// lays it out.
class ScreenBoundMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    bool event(QEvent *event) override
    {
        // On its page the box keeps the size given below: Qt's sizing to the words would undo it.
        if (m_page && event->type() == QEvent::LayoutRequest)
            return QDialog::event(event);
        return QMessageBox::event(event);
    }

    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event); // fixed to its words, placed over its window
        if (m_page || event->spontaneous())
            return;
        const int excess = height() - largestClientSize(this).height();
        auto *grid = qobject_cast<QGridLayout *>(layout());
        auto *label = findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        const int at = grid && label ? grid->indexOf(label) : -1;
        if (excess <= 0 || at < 0)
            return;
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(at, &row, &column, &rows, &columns);
        const QSize words = label->size();
        grid->removeWidget(label);
        m_page = new QScrollArea(this);
        m_page->setObjectName(QStringLiteral("qt_msgbox_label_scroll"));
        m_page->setFrameShape(QFrame::NoFrame);
        m_page->setWidgetResizable(true);
        m_page->setWidget(label);
        const int widen = label->wordWrap() ? 0 : m_page->verticalScrollBar()->sizeHint().width();
        const int pageHeight = std::max(words.height() - excess, 3 * fontMetrics().height());
        m_page->setMinimumSize(words.width() + widen, pageHeight);
        grid->addWidget(m_page, row, column, rows, columns);
        m_page->show(); // (a widget added to a shown window would show only once the events are processed)
        // Before the box is on the screen; a box over a window is centred over it again by this
        // size (fitEveryWindowToScreen), one of its own here.
        setFixedSize(width() + widen, height() - words.height() + pageHeight);
        if (!parentWidget())
            adjustPosition(nullptr);
    }

private:
    QScrollArea *m_page = nullptr;
};

class MessageBoxBackend : public PromptBackend {
public:
    PromptAnswer ask(const PromptMessage &m) override
    {
        // Over the window the user works in, also right after another box closed, when no window
        // is active yet.
        std::unique_ptr<QMessageBox> box(Prompt::messageBox(m, windowInUse()));
        switch (box->exec()) {
        case QMessageBox::Cancel: return PromptAnswer::Cancel;
        case QMessageBox::Yes: return PromptAnswer::Yes;
        case QMessageBox::No: return PromptAnswer::No;
        case QMessageBox::Retry: return PromptAnswer::Retry;
        default: return PromptAnswer::Ok;
        }
    }
};

MessageBoxBackend g_messageBox;
PromptBackend *g_backend = nullptr;

} // namespace

namespace {

// Names of the program that are no title: its file name and the application name it runs under.
bool isProgramName(const QString &title)
{
    const QString file = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return (!file.isEmpty() && title == file) || title == QCoreApplication::applicationName();
}

// Words with a title of their own (setTitleOfWords), in the order they were named.
QList<std::pair<QString, QString>> &titledWords()
{
    static QList<std::pair<QString, QString>> words;
    return words;
}

} // namespace

void Prompt::setTitleOfWords(const QString &words, const QString &title)
{
    for (auto &w : titledWords())
        if (w.first == words) {
            w.second = title;
            return;
        }
    titledWords().append({words, title});
}

int Prompt::titleBarWidth(const QString &title, const QFont &font)
{
    // A title bar's font is often bold and larger than the text's; besides the title it holds the
    // window's icon, the close button and their margins.
    QFont titleFont = font;
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    return QFontMetrics(titleFont).horizontalAdvance(title) + 140;
}

PromptAnswer Prompt::show(const QString &text, const QString &title, PromptIcon icon,
                          PromptButtons buttons, std::optional<PromptAnswer> defaultAnswer)
{
    QString shownTitle = title.isEmpty() || isProgramName(title) ? applicationTitle() : title;
    for (const auto &[words, wordsTitle] : std::as_const(titledWords()))
        if (text.contains(words)) {
            shownTitle = wordsTitle;
            break;
        }
    PromptMessage m{text, shownTitle, icon, buttons, defaultAnswer};
    return backend()->ask(m);
}

PromptIcon Prompt::shownIcon(const PromptMessage &m)
{
    if (m.icon != PromptIcon::None)
        return m.icon;
    switch (m.buttons) {
    case PromptButtons::YesNo:
    case PromptButtons::YesNoCancel:
    case PromptButtons::OkCancel: return PromptIcon::Question;
    case PromptButtons::RetryCancel: return PromptIcon::Exclamation;
    case PromptButtons::Ok: break;
    }
    for (const char *mark : {"错误号", "错误代码", "错误描述"})
        if (m.text.contains(QString::fromUtf8(mark)))
            return PromptIcon::Critical;
    return PromptIcon::Information;
}

QMessageBox *Prompt::messageBox(const PromptMessage &m, QWidget *parent)
{
    auto *box = new ScreenBoundMessageBox(parent);
    box->setWindowTitle(m.title);
    box->setTextFormat(Qt::PlainText); // a name or a reason quoted shows as written, never as markup
    box->setText(m.text);
    switch (shownIcon(m)) {
    case PromptIcon::Information: box->setIcon(QMessageBox::Information); break;
    case PromptIcon::Question: box->setIcon(QMessageBox::Question); break;
    case PromptIcon::Exclamation: box->setIcon(QMessageBox::Warning); break;
    case PromptIcon::Critical: box->setIcon(QMessageBox::Critical); break;
    case PromptIcon::None: break;
    }
    QMessageBox::StandardButtons b;
    switch (m.buttons) {
    case PromptButtons::Ok: b = QMessageBox::Ok; break;
    case PromptButtons::OkCancel: b = QMessageBox::Ok | QMessageBox::Cancel; break;
    case PromptButtons::YesNo: b = QMessageBox::Yes | QMessageBox::No; break;
    case PromptButtons::YesNoCancel: b = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case PromptButtons::RetryCancel: b = QMessageBox::Retry | QMessageBox::Cancel; break;
    }
    box->setStandardButtons(b);
    if (auto *btn = box->button(QMessageBox::Ok)) btn->setText(QStringLiteral("确定"));
    if (auto *btn = box->button(QMessageBox::Cancel)) btn->setText(QStringLiteral("取消"));
    if (auto *btn = box->button(QMessageBox::Yes)) btn->setText(QStringLiteral("是"));
    if (auto *btn = box->button(QMessageBox::No)) btn->setText(QStringLiteral("否"));
    if (auto *btn = box->button(QMessageBox::Retry)) btn->setText(QStringLiteral("重试"));
    if (m.defaultAnswer)
        box->setDefaultButton(standardButton(*m.defaultAnswer));
    // The box is as wide as its whole title needs: a short text would leave the title bar too
    // narrow for it, and the title bar would cut it ("系…").
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout()))
        grid->addItem(new QSpacerItem(titleBarWidth(m.title, box->font()), 0), grid->rowCount(), 0, 1, grid->columnCount());
    return box;
}

QString Prompt::applicationTitle() { return QStringLiteral("合同管理"); }

void Prompt::setBackend(PromptBackend *backend) { g_backend = backend; }

PromptBackend *Prompt::backend() { return g_backend ? g_backend : &g_messageBox; }

PromptRecorder::PromptRecorder() : m_previous(g_backend) { g_backend = this; }

PromptRecorder::~PromptRecorder() { g_backend = m_previous; }

PromptAnswer PromptRecorder::ask(const PromptMessage &message)
{
    m_messages.append(message);
    if (onAsk)
        onAsk();
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    return firstAnswer(message.buttons);
}

QStringList PromptRecorder::texts() const
{
    QStringList t;
    for (const auto &m : m_messages)
        t << m.text;
    return t;
}

} // namespace platform
