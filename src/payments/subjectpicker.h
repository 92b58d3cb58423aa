#pragma once
// The layout the two subject pickers (会计科目浏览, 财务科目浏览) share: the subject tree over the
// chosen code and name, then 选择 and the closing button.
#include "platform/windowkeys.h"

#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <array>

namespace payments {

// Fills the picker's TreeView1, Text1 (code, name), Command1 (选择, calls Command1_Click; Enter on
// the tree as well) and Command2 (closeCaption, closes the picker).
template <class Picker>
void buildSubjectPicker(Picker *w, const QString &closeCaption)
{
    auto *g = new QGridLayout(w);
    w->TreeView1 = new QTreeWidget(w);
    w->TreeView1->setObjectName(QStringLiteral("TreeView1"));
    w->TreeView1->setHeaderHidden(true);
    g->addWidget(w->TreeView1, 0, 0, 1, 4);
    for (int i = 0; i < 2; ++i) {
        w->Text1[size_t(i)] = new QLineEdit(w);
        w->Text1[size_t(i)]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        w->Text1[size_t(i)]->setReadOnly(true);
        g->addWidget(new QLabel(i == 0 ? QStringLiteral("代码") : QStringLiteral("名称"), w), 1 + i, 0);
        g->addWidget(w->Text1[size_t(i)], 1 + i, 1, 1, 3);
    }
    w->Command1 = new QPushButton(QStringLiteral("选择"), w);
    w->Command1->setObjectName(QStringLiteral("Command1"));
    w->Command2 = new QPushButton(closeCaption, w);
    w->Command2->setObjectName(QStringLiteral("Command2"));
    g->addWidget(w->Command1, 3, 2);
    g->addWidget(w->Command2, 3, 3);
    w->resize(420, 520);
    QObject::connect(w->Command1, &QPushButton::clicked, w, [w] { w->Command1_Click(); });
    QObject::connect(w->Command2, &QPushButton::clicked, w, &QWidget::close);
    // Enter on the tree chooses the current subject, as 选择 does.
    platform::installEnterKey(w->TreeView1, [w] { w->Command1_Click(); });
}

// Shows the subject of a tree node ("code name") in the code and name boxes: the code ends at the
// first blank, the name is the rest, blanks and all.
inline void showSubject(const QTreeWidgetItem *item, const std::array<QLineEdit *, 2> &boxes)
{
    const QString text = item->text(0);
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    boxes[0]->setText(blank < 0 ? text : text.left(blank));
    boxes[1]->setText(blank < 0 ? QString() : text.mid(blank + 1));
}

} // namespace payments
