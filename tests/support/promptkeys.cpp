#include "support/promptkeys.h"

#include "db/query.h"
#include "support/waits.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace testing_support {

PromptsAnsweredByKey::~PromptsAnsweredByKey() = default;

PromptsAnsweredYes::PromptsAnsweredYes(BackInFront back) : PromptsAnsweredByKey(Qt::Key_Space, back)
{
    whileUp = [](QMessageBox &box) {
        if (QAbstractButton *yes = box.button(QMessageBox::Yes))
            yes->setFocus();
    };
}

platform::PromptAnswer PromptsWithStatementsMeanwhile::ask(const platform::PromptMessage &message)
{
    db::scalar(QStringLiteral("SELECT COUNT(*) FROM SystemSetup"));
    return PromptRecorder::ask(message);
}

platform::PromptAnswer PromptsAnsweredByKey::ask(const platform::PromptMessage &message)
{
    PromptRecorder::ask(message); // kept with the others; the answer is the box's
    delete m_bringBack.data();   // this box comes up in front instead
    // Once the box is up and active, the key goes to its focused button (else to the box); a box
    // that never comes up active fails the test and is closed.
    QTimer poll;
    QElapsedTimer waited;
    waited.start();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (QApplication::activeWindow() == box) {
            poll.stop();
            if (whileUp)
                whileUp(*box);
            QWidget *focus = QApplication::focusWidget();
            QTest::keyClick(focus && box->isAncestorOf(focus) ? focus : box, m_key);
        } else if (waited.elapsed() > kAwaitedMs) {
            poll.stop();
            QTest::qFail("the message box did not come up active", __FILE__, __LINE__);
            box->done(QMessageBox::Cancel);
        }
    });
    poll.start(10);
    QPointer<QWidget> from = QApplication::activeWindow();
    if (!from)
        from = m_behind; // a box shown while none is active: the window behind the boxes
    platform::Prompt::setBackend(nullptr); // the program's message box
    const platform::PromptAnswer answer = platform::Prompt::backend()->ask(message);
    platform::Prompt::setBackend(this);
    if (m_back == BackInFront::WhenIdle) {
        m_behind = from;
        if (from) {
            m_bringBack = new QTimer(from);
            m_bringBack->setSingleShot(true);
            QObject::connect(m_bringBack, &QTimer::timeout, from, [from] {
                if (from->isVisible())
                    from->activateWindow();
            });
            m_bringBack->start(0);
        }
        return answer;
    }
    // The window the box came from is active again, as a desktop makes it once the box closes.
    if (from && from->isVisible()) {
        from->activateWindow();
        (void)QTest::qWaitFor([&] { return !from || QApplication::activeWindow() == from; }, kAwaitedMs);
    }
    return answer;
}

QStringList escapeAnsweredBy(Qt::Key key)
{
    PromptsAnsweredByKey boxes(key);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    return boxes.texts();
}

QStringList toldTexts(const platform::PromptRecorder &prompts)
{
    QStringList told;
    for (const platform::PromptMessage &m : prompts.messages())
        if (m.buttons == platform::PromptButtons::Ok)
            told << m.text;
    return told;
}

} // namespace testing_support
