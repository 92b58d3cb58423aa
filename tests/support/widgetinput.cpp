#include "support/widgetinput.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTreeWidget>
#include <QDir>
#include <QPixmap>
#include <QMouseEvent>
#include <QTest>

namespace testing_support {

void doubleClick(QWidget *widget, const QPoint &pos)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, pos);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, pos, widget->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(widget, &dbl);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, pos);
}

void clickButton(QAbstractButton *button)
{
    QPoint pos = button->rect().center();
    QStyleOptionButton option;
    option.initFrom(button);
    if (qobject_cast<QCheckBox *>(button))
        pos = button->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, button).center();
    else if (qobject_cast<QRadioButton *>(button))
        pos = button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button).center();
    QTest::mouseClick(button, Qt::LeftButton, {}, pos);
}

bool chooseItem(QComboBox *combo, int index)
{
    if (index < 0 || index >= combo->count())
        return false;
    // A click into a window makes it the active one; it stays active when the list closes.
    QWidget *owner = combo->window()->isVisible() ? combo->window() : nullptr;
    if (owner && QApplication::activeWindow() != owner) {
        owner->activateWindow();
        QTest::qWaitForWindowActive(owner);
    }
    QTest::mouseClick(combo, Qt::LeftButton);
    QAbstractItemView *list = combo->view();
    if (!list->isVisible())
        return false;
    if (owner) // the list's own window takes the activation as it opens
        QTest::qWaitForWindowActive(list->window());
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    if (owner) {
        owner->activateWindow();
        if (!QTest::qWaitForWindowActive(owner))
            return false;
    }
    return !list->isVisible() && combo->currentIndex() == index;
}

bool clickItem(QTreeWidget *tree, QTreeWidgetItem *item)
{
    if (!item)
        return false;
    tree->scrollToItem(item);
    const QRect rect = tree->visualItemRect(item);
    if (rect.isEmpty())
        return false;
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
    return true;
}

bool saveScreenshot(QWidget *widget, const QString &name)
{
    QCoreApplication::processEvents();
    const QPixmap picture = widget->window()->grab();
    if (picture.isNull())
        return false;
    const QString folder = qEnvironmentVariable("CONTRACTS_SCREENSHOTS");
    if (folder.isEmpty())
        return true;
    QDir().mkpath(folder);
    return picture.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace testing_support
