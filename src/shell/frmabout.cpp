/*
 * Builds the About box as a fixed-size child window and opens it centred in the main window's area
 * without disturbing maximised children. The constructor lays out the title, an optional version
 * line, the description and the two buttons. showCentred fetches the single box from instance(),
 * shows it through ChildWindows and then reshapes and centres its frame. The keyboard handler maps
 * Esc and Enter onto the buttons, and StartSysInfo looks up the system-information tool in the
 * registry.
 */
#include "shell/frmabout.h"

#include "platform/desktop.h"
#include "shell/childwindows.h"
#include "platform/prompt.h"
#include "platform/registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

frmAbout::frmAbout(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("关于合同管理"));

    lblTitle = new QLabel(QStringLiteral("合同管理"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont big = lblTitle->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    lblTitle->setFont(big);

    const QString version = QCoreApplication::applicationVersion();
    // An empty application version gives an empty, hidden label, so the layout leaves no gap where
    // it would stand.
    lblVersion = new QLabel(version.isEmpty() ? QString() : QStringLiteral("版本 ") + version, this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setVisible(!version.isEmpty());

    lblDescription = new QLabel(QStringLiteral("合同的起草、审批、签订、履行与收付款管理，"
                                               "供合同管理部门与财务人员使用。"),
                                this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setWordWrap(true);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdSysInfo = new QPushButton(QStringLiteral("系统信息"), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    for (QPushButton *b : {cmdOK, cmdSysInfo})
        b->setMinimumWidth(b->sizeHint().width() + 24);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(10);
    layout->addWidget(lblTitle);
    layout->addWidget(lblVersion);
    layout->addWidget(lblDescription);
    layout->addStretch();
    layout->addWidget(line);
    layout->addLayout(buttons);
    // Fixes the box at its layout's size hint, but never smaller than 420 by 220.
    setFixedSize(qMax(420, sizeHint().width()), qMax(220, sizeHint().height()));

    connect(cmdOK, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdSysInfo, &QPushButton::clicked, this, [] { StartSysInfo(); });
    cmdOK->setFocus();
}

void frmAbout::showCentred()
{
    frmAbout *box = instance();
    QMdiArea *area = ChildWindows::area();
    // A maximised child stays maximised behind the box (the area would otherwise maximise the box
    // on activation and restore the child).
    const bool keep = area && area->testOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    if (area)
        area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
    ChildWindows::show(box);
    if (area)
        area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, keep);
    auto *sub = qobject_cast<QMdiSubWindow *>(box->parentWidget());
    // Without a frame in an area (no main window), the box was shown on its own and keeps its own
    // window decorations.
    if (!sub || !sub->mdiArea())
        return;
    // Replacing the flags drops the minimise and maximise buttons; showNormal follows because
    // changing the flags can hide the frame or leave it maximised.
    sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                        | Qt::WindowCloseButtonHint);
    sub->showNormal();
    sub->adjustSize();
    const QSize inner = sub->mdiArea()->viewport()->size();
    // Centres the frame in the viewport: for an 800x600 viewport and a 440x260 frame it goes to
    // (180, 170); a viewport smaller than the frame puts it at 0 instead of a negative position.
    sub->move(qMax(0, (inner.width() - sub->width()) / 2), qMax(0, (inner.height() - sub->height()) / 2));
    sub->raise();
    // The focus is set again because showing and reshaping the frame can move it off 确定.
    box->cmdOK->setFocus();
}

void frmAbout::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Esc goes through 确定, which closes the box by its clicked connection.
        cmdOK->click();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // 确定 is the default button; a focused button takes Enter itself.
        if (auto *focused = qobject_cast<QPushButton *>(focusWidget()))
            focused->click();
        else
            cmdOK->click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void StartSysInfo()
{
    using platform::GetKeyValue;
    using platform::RegistryRoot;
    QString value;
    bool started = false;
    if (GetKeyValue(RegistryRoot::LocalMachine, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"),
                    QStringLiteral("PATH"), value)) {
        // When the first key exists, only its program is tried; a failed start there does not fall
        // back to the second key.
        started = platform::Desktop::startProgram(value, {});
    } else if (GetKeyValue(RegistryRoot::LocalMachine, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"),
                           QStringLiteral("MSINFO"), value)) {
        const QString program = QDir(QDir::fromNativeSeparators(value)).filePath(QStringLiteral("MSINFO32.EXE"));
        // The folder's program is started only when MSINFO32.EXE exists in it.
        started = QFileInfo::exists(program) && platform::Desktop::startProgram(program, {});
    }
    if (!started)
        platform::Prompt::show(QStringLiteral("此时系统信息不可用"));
}

} // namespace shell
