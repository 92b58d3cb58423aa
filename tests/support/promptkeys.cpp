#include "support/promptkeys.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace testing_support {

platform::PromptAnswer PromptsAnsweredByKey::ask(const platform::PromptMessage &message)
{
    PromptRecorder::ask(message); // kept with the others; the answer is the box's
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
            QWidget *focus = QApplication::focusWidget();
            QTest::keyClick(focus && box->isAncestorOf(focus) ? focus : box, m_key);
        } else if (waited.elapsed() > 5000) {
            poll.stop();
            QTest::qFail("the message box did not come up active", __FILE__, __LINE__);
            box->done(QMessageBox::Cancel);
        }
    });
    poll.start(10);
    const QPointer<QWidget> from = QApplication::activeWindow();
    platform::Prompt::setBackend(nullptr); // the program's message box
    const platform::PromptAnswer answer = platform::Prompt::backend()->ask(message);
    platform::Prompt::setBackend(this);
    // The window the box came from is active again, as a desktop makes it once the box closes.
    if (from && from->isVisible()) {
        from->activateWindow();
        QTest::qWaitFor([&] { return !from || QApplication::activeWindow() == from; }, 2000);
    }
    return answer;
}

} // namespace testing_support
