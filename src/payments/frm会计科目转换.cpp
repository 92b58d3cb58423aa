#include "payments/frm会计科目转换.h"

#include "common/boxbounds.h"
#include "common/errors.h"
#include "common/statusclock.h"
#include "grid/windowhelpers.h"
#include "ledger/rowversions.h"
#include "payments/frm会计科目浏览.h"
#include "payments/subjectdata.h"
#include "platform/prompt.h"
#include "platform/storedtext.h"
#include "platform/wrappinglabel.h"
#include "shell/childwindows.h"
#include "shell/signin.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

using platform::Prompt;
using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptIcon;

namespace {

void info(const QString &text) { Prompt::show(text, {}, PromptIcon::Information); }

} // namespace

frm会计科目转换::frm会计科目转换()
{
    setObjectName(QStringLiteral("frm会计科目转换"));
    setWindowTitle(QStringLiteral("会计科目转换"));
    auto *g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("发票科目明细"), this), 0, 0);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    g->addWidget(List1, 1, 0, 6, 1);
    auto field = [&](int row, const QString &caption, QWidget *w) {
        g->addWidget(new QLabel(caption, this), row, 1);
        g->addWidget(w, row, 2);
    };
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text3 = new QLineEdit(this);
    Text3->setObjectName(QStringLiteral("Text3"));
    Text3->setReadOnly(true);
    Command5 = new QPushButton(QStringLiteral("…"), this);
    Command5->setObjectName(QStringLiteral("Command5"));
    Command5->setMaximumWidth(28);
    Text4 = new QTextEdit(this);
    Text4->setObjectName(QStringLiteral("Text4"));
    Text4->setAcceptRichText(false); // a remark is plain text, also when pasted from a formatted page
    Text4->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    common::boundByColumn(Text1, QStringLiteral("票据科目转换"), QStringLiteral("发票科目代号"));
    common::boundByColumn(Text2, QStringLiteral("票据科目转换"), QStringLiteral("发票科目名称"));
    common::boundByColumn(Text4, QStringLiteral("票据科目转换"), QStringLiteral("备注"));
    field(1, QStringLiteral("发票科目代号"), Text1);
    field(2, QStringLiteral("发票科目名称"), Text2);
    field(3, QStringLiteral("会计科目"), Text3);
    g->addWidget(Command5, 3, 3);
    field(4, QStringLiteral("备    注"), Text4);
    auto *buttons = new QHBoxLayout;
    const std::array<std::pair<QPushButton **, const char16_t *>, 4> defs{
        std::pair{&Command1, u"新增"}, std::pair{&Command2, u"确定"}, std::pair{&Command3, u"删除"}, std::pair{&Command4, u"退出"}};
    int n = 1;
    for (const auto &[b, caption] : defs) {
        *b = new QPushButton(QString::fromUtf16(caption), this);
        (*b)->setObjectName(QStringLiteral("Command%1").arg(n++));
        buttons->addWidget(*b);
    }
    g->addLayout(buttons, 5, 1, 1, 3);
    auto *status = new QHBoxLayout;
    StatusDept = new platform::WrappingLabel(this);
    StatusPost = new platform::WrappingLabel(this);
    status->addWidget(new QLabel(QStringLiteral("部门"), this));
    status->addWidget(StatusDept, 1);
    status->addWidget(new QLabel(QStringLiteral("岗位"), this));
    status->addWidget(StatusPost, 1);
    StatusDate = new QLabel(this);
    StatusTime = new QLabel(this);
    status->addWidget(StatusDate);
    status->addWidget(StatusTime);
    common::keepStatusClock(StatusDate, StatusTime);
    g->addLayout(status, 7, 0, 1, 4);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(2, 2);
    resize(640, 400);

    // A click makes its row current before it selects it: the entry shown follows the selection.
    // What was typed into the boxes for the entry they show, or for a new one, is asked about
    // first: No keeps the list on the entry the boxes show (none for a new one).
    // A key or a press may choose in more than one step: the rest of a choice refused so is undone
    // too, until the list waits for the user again.
    m_boxesWork.emplace(std::vector<QWidget *>{Text1, Text2, Text3, Text4});
    connect(List1, &QListWidget::itemSelectionChanged, this, [this] {
        if (m_choiceRefused) {
            chooseEntryOfBoxes();
            return;
        }
        if (selectedEntry() && m_boxesWork->typed()
            && !platform::untakenWorkMayGo(QStringLiteral("输入的内容还没有确定，是否放弃？"))) {
            m_choiceRefused = true;
            chooseEntryOfBoxes();
            QTimer::singleShot(0, this, [this] {
                m_choiceRefused = false;
                chooseEntryOfBoxes();
            });
            return;
        }
        List1_Click();
    });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, &QWidget::close);
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });

    grid::CenterInMDI(this);
    const auto &s = shell::Session::signIn();
    StatusDept->setText(QLatin1Char(' ') + s.CurrentDeptName);
    StatusPost->setText(QLatin1Char(' ') + s.CurrentPostName);
    LoadConversionList();
}

void frm会计科目转换::reportError(const std::exception &e) { common::ErrorNumberMessage(e); }

QListWidgetItem *frm会计科目转换::selectedEntry() const
{
    const QList<QListWidgetItem *> selected = List1->selectedItems();
    return selected.isEmpty() ? nullptr : selected.constFirst();
}

QString frm会计科目转换::codeOf(const QListWidgetItem *entry) { return entry->data(Qt::UserRole).toString(); }

QStringList frm会计科目转换::boxTexts() const { return {Text2->text(), Text3->text(), platform::storedTextOf(Text4)}; }

void frm会计科目转换::clearBoxes()
{
    Text1->clear();
    Text2->clear();
    Text3->clear();
    platform::showStoredText(Text4, QString());
    m_boxesOf.reset(); // a new entry, or none
    m_boxesWork->markSaved();
}

void frm会计科目转换::chooseEntryOfBoxes()
{
    const QSignalBlocker block(List1);
    List1->setCurrentRow(-1);
    List1->clearSelection();
    if (m_boxesOf)
        for (int i = 0; i < List1->count(); ++i)
            if (codeOf(List1->item(i)) == *m_boxesOf) {
                List1->setCurrentRow(i);
                break;
            }
}

bool frm会计科目转换::listedAgain(const QString &stored)
{
    try {
        showConversionList();
        return true;
    } catch (const std::exception &e) {
        // Not the list before the write, whose entry's version would have the next 确定 refused as
        // changed elsewhere for this window's own change: no entry, the boxes empty.
        {
            const QSignalBlocker block(List1);
            List1->clear();
        }
        m_shown = {};
        clearBoxes();
        common::StoredNotReadMessage(stored, QStringLiteral("发票科目明细"), e);
        return false;
    }
}

bool frm会计科目转换::LoadConversionList()
{
    try {
        showConversionList();
        return true;
    } catch (const std::exception &e) {
        reportError(e);
        return false;
    }
}

void frm会计科目转换::showConversionList()
{
    const QSignalBlocker block(List1);
    const std::vector<payments::ConversionRow> rows = payments::loadConversions();
    List1->clear();
    for (const payments::ConversionRow &r : rows) {
        auto *item = new QListWidgetItem(r.code + QLatin1Char(' ') + r.name, List1);
        item->setData(Qt::UserRole, r.code); // the exact code, blanks included
    }
    if (List1->count() > 0) {
        List1->setCurrentRow(0);
        List1_Click();
    }
}

void frm会计科目转换::List1_Click()
{
    const QListWidgetItem *entry = selectedEntry();
    if (!entry)
        return;
    const QString code = codeOf(entry);
    try {
        QString version;
        if (const std::optional<payments::ConversionRow> r = payments::findConversion(code, &version)) {
            Text1->setText(r->code);
            Text2->setText(r->name);
            Text3->setText(r->accountCode + QLatin1Char(' ') + r->accountName);
            platform::showStoredText(Text4, r->remark);
        }
        m_shown = {code, version, boxTexts()};
        m_boxesOf = code;
        m_boxesWork->markSaved();
        Text1->setReadOnly(true);
        Command1->setText(QStringLiteral("新增"));
    } catch (const std::exception &e) {
        // The entry not read is not the one chosen: the list goes back to the entry the boxes
        // show before the failure is told, so that the message stands over the entry shown.
        {
            const QSignalBlocker block(List1);
            List1->setCurrentRow(-1);
            List1->clearSelection();
            for (int i = 0; i < List1->count(); ++i)
                if (!m_shown.code.isNull() && codeOf(List1->item(i)) == m_shown.code) {
                    List1->setCurrentRow(i);
                    break;
                }
        }
        if (!selectedEntry())
            clearBoxes();
        reportError(e);
    }
}

void frm会计科目转换::Command1_Click()
{
    if (Command1->text() == QStringLiteral("新增")) {
        Command1->setText(QStringLiteral("取消"));
        clearBoxes();
        const QSignalBlocker block(List1);
        List1->setCurrentRow(-1);
        List1->clearSelection();
        Text1->setReadOnly(false);
        Text1->setFocus();
    } else {
        Command1->setText(QStringLiteral("新增"));
    }
}

void frm会计科目转换::Command2_Click()
{
    // The code must be typed for a new row. A change keeps the selected entry's code, shown read-only,
    // which may be the empty text of a code typed as blanks only.
    const bool changing = Command1->text() != QStringLiteral("取消") && selectedEntry();
    if (Text1->text().isEmpty() && !changing) {
        info(QStringLiteral("发票科目代号不能为空!"));
        return;
    }
    if (Text2->text().isEmpty()) {
        info(QStringLiteral("发票科目名称不能为空!"));
        return;
    }
    if (Text3->text().isEmpty()) {
        info(QStringLiteral("会计科目不能为空!"));
        return;
    }
    const QString account = Text3->text();
    const qsizetype blank = account.indexOf(QLatin1Char(' '));
    if (blank <= 0) {
        info(QStringLiteral("会计科目应为“科目代号 科目名称”，请用会计科目按钮重新选择!"));
        return;
    }
    // A remark whose box was not changed is written back as stored, byte for byte; a changed one
    // trimmed, its line breaks CR LF.
    const QString remark = platform::storedTextOf(Text4);
    payments::ConversionRow row{Text1->text().trimmed(), Text2->text().trimmed(), account.left(blank), account.mid(blank + 1),
                                platform::storedTextChanged(Text4) ? remark.trimmed() : remark};
    if (const QString tooLong = common::lengthRefusal(QStringLiteral("备注"), row.remark, QStringLiteral("票据科目转换"), QStringLiteral("备注"));
        !tooLong.isEmpty()) {
        info(tooLong);
        return;
    }
    const QString user = shell::Session::signIn().CurrentUserId;
    const QDateTime now = QDateTime::currentDateTime();
    try {
        if (Command1->text() == QStringLiteral("取消")) {
            if (!payments::addConversion(row, user, now)) {
                info(QStringLiteral("发票科目代号【%1】已经存在，不能重复新增!").arg(row.code));
                return;
            }
            listedAgain(QStringLiteral("发票科目已新增！"));
            Command1->setText(QStringLiteral("取消"));
            clearBoxes();
            const QSignalBlocker block(List1);
            List1->setCurrentRow(-1);
            List1->clearSelection();
            return;
        }
        const QListWidgetItem *entry = selectedEntry();
        if (!entry) {
            info(QStringLiteral("没有可以修改的科目!"));
            return;
        }
        const QString code = codeOf(entry);
        // Only what was typed here is written: an entry nobody changed stays as stored, whatever
        // another workstation wrote into it meanwhile.
        if (code != m_shown.code || boxTexts() != m_shown.texts) {
            const ledger::Done done = payments::changeConversion(code, m_shown.version, row, user, now);
            if (!done) {
                // Read again before the refusal, which says so (and nothing of a reading that failed).
                const bool reread = showStoredKeepingTyped(code);
                info(ledger::refusalAfterReading(done.message(), reread));
                return;
            }
            listedAgain(QStringLiteral("发票科目已修改！"));
        } else {
            LoadConversionList();
        }
        Command1->setText(QStringLiteral("新增"));
    } catch (const std::exception &e) {
        reportError(e);
    }
}

// After a refusal because the entry moved: the stored entry, with what was typed here put back
// into the boxes typed in (the others show the stored values). An entry deleted meanwhile is no
// longer listed; the list shows its first entry.
bool frm会计科目转换::showStoredKeepingTyped(const QString &code)
{
    const QStringList typed = boxTexts();
    const QStringList read = m_shown.texts;
    if (!LoadConversionList())
        return false;
    for (int i = 0; i < List1->count(); ++i) {
        if (codeOf(List1->item(i)) != code)
            continue;
        List1->setCurrentRow(i); // shows the stored entry
        if (m_shown.code != code)
            return true;
        QLineEdit *const lines[] = {Text2, Text3};
        for (int b = 0; b < 2; ++b)
            if (typed.at(b) != read.value(b))
                lines[b]->setText(typed.at(b));
        if (typed.at(2) != read.value(2))
            platform::showTypedText(Text4, typed.at(2));
        Command1->setText(QStringLiteral("新增"));
        return true;
    }
    return true;
}

void frm会计科目转换::Command3_Click()
{
    if (List1->count() == 0) {
        info(QStringLiteral("没有可以删除的信息!"));
        return;
    }
    const QListWidgetItem *entry = selectedEntry();
    if (!entry) {
        info(QStringLiteral("请先选择要删除的发票科目!"));
        return;
    }
    const QString code = codeOf(entry);
    const QString seen = code == m_shown.code ? m_shown.version : QString();
    // A code changed or deleted elsewhere since the window read it is told before the question.
    try {
        if (const ledger::Done judged = payments::judgeConversionDelete(code, seen); !judged) {
            // Read again before the refusal, which says so (and nothing of a reading that failed).
            const bool reread = showStoredKeepingTyped(code);
            info(ledger::refusalAfterReading(judged.message(), reread));
            return;
        }
    } catch (const std::exception &e) {
        reportError(e);
        return;
    }
    if (Prompt::show(QStringLiteral("是否要删除  发票科目为= ") + entry->text() + QStringLiteral("的信息？"), {},
                     PromptIcon::Information, PromptButtons::YesNo)
        != PromptAnswer::Yes)
        return;
    try {
        const ledger::Done done = payments::deleteConversion(code, seen);
        if (!done) {
            // Read again before the refusal, which says so (and nothing of a reading that failed).
            const bool reread = showStoredKeepingTyped(code);
            info(ledger::refusalAfterReading(done.message(), reread));
            return;
        }
        const bool listed = listedAgain(QStringLiteral("删除成功!"));
        Command1->setText(QStringLiteral("新增"));
        clearBoxes();
        const QSignalBlocker block(List1);
        List1->setCurrentRow(-1);
        List1->clearSelection();
        if (listed)
            info(QStringLiteral("删除成功!"));
    } catch (const std::exception &e) {
        reportError(e);
    }
}

void frm会计科目转换::Command5_Click()
{
    frm会计科目浏览 *p = frm会计科目浏览::instance();
    p->Tag = QStringLiteral("会计科目转换");
    p->show();
    p->raise();
}

void frm会计科目转换::registerWindow()
{
    shell::WindowRegistry::add(QStringLiteral("frm会计科目转换"), [] { shell::ChildWindows::show(frm会计科目转换::instance()); });
}
