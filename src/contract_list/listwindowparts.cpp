/*
 * Builds the widgets both list windows share: named buttons, hidden raised pop-up panels, the
 * large bold title and the status bar panels. It also opens the performance plan of the grid's
 * current row after checking that its contract is still stored.
 */
#include "contract_list/listwindowparts.h"

#include "common/errors.h"
#include "contract_list/contractgrid.h"
#include "grid/flexgrid.h"
#include "ledger/life.h"
#include "platform/wrappinglabel.h"
#include "shell/plansopener.h"

#include <QFrame>
#include <QStatusBar>

namespace contract_list {

QPushButton *button(QWidget *parent, const QString &name, const QString &caption)
{
    return named(new QPushButton(caption, parent), name);
}

QFrame *popupPanel(QWidget *parent, const QString &name)
{
    auto *p = named(new QFrame(parent), name);
    p->setFrameShape(QFrame::Panel);
    p->setFrameShadow(QFrame::Raised);
    p->setAutoFillBackground(true);
    // Hidden here; the window shows the panel when the user asks for it.
    p->hide();
    return p;
}

QLabel *listTitle(QWidget *parent, const QString &caption)
{
    auto *l = named(new QLabel(caption, parent), QStringLiteral("Label3"));
    QFont title = l->font();
    title.setPointSize(14);
    title.setBold(true);
    l->setFont(title);
    return l;
}

QStatusBar *buildStatusBar(QWidget *parent, std::span<QLabel *> panels, int stretchPanel)
{
    auto *bar = named(new QStatusBar(parent), QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    // Captions sit in the even slots (0, 2, 4); slots 1 and 3 stay empty for the operator's and
    // department's values.
    const QStringList texts{QStringLiteral("操作员"), {}, QStringLiteral("部门"), {}, QStringLiteral("岗位")};
    for (size_t i = 0; i < panels.size(); ++i) {
        // Panels past the five captions start empty.
        const QString text = i < size_t(texts.size()) ? texts[qsizetype(i)] : QString();
        panels[i] = named(new platform::WrappingLabel(text, bar), QStringLiteral("StatusBar1_%1").arg(i + 1));
        panels[i]->setFrameShape(QFrame::StyledPanel);
        panels[i]->setContentsMargins(4, 0, 4, 0);
        // Only the panel at stretchPanel gets stretch 1; a value outside the span gives none the
        // spare width.
        bar->addWidget(panels[i], int(i) == stretchPanel ? 1 : 0);
    }
    return bar;
}

QString openPerformancePlanOfRow(const grid::FlexGrid &g)
{
    const int r = g.Row();
    const QString number = g.TextMatrix(r, col::合同编号);
    const int id = g.TextMatrix(r, contractIdCol(g)).toInt();
    try {
        // A false result means the contract is gone; its text is returned for the caller to tell.
        if (!ledger::readLifeOfRow(id))
            return ledger::contractDeletedText(number);
    } catch (const std::exception &e) {
        // The error is told here and the empty result keeps the caller from telling anything more.
        common::ErrorNumberMessage(e);
        return {};
    }
    shell::openPerformancePlan({number, id, g.TextMatrix(r, col::合同名称), QStringLiteral("浏览"),
                                QStringLiteral("合同履行情况及检查记录")});
    return {};
}

} // namespace contract_list
