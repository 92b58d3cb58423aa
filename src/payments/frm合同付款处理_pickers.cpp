// The payment window's buttons beside the claim subject and the tax subject: the budget subject
// picker, which writes its choice back into the fields.
#include "payments/frm合同付款处理.h"

#include "payments/frm财务科目浏览.h"
#include "platform/dialogrunner.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

void openPicker(frm合同付款处理 &w, const QString &mode, const QString &code, const QString &name)
{
    frm财务科目浏览 *p = frm财务科目浏览::instance();
    p->Tag = w.Text3[5]->text().section(QLatin1Char(' '), 0, 0);
    p->Command2Tag = w.Combo2->currentText();
    p->Command1Tag = mode;
    p->Text1Tag = {w.Combo2->currentText(), w.Combo3->currentText()};
    p->TreeView1Tag.clear();
    p->Text1[0]->setText(code);
    p->Text1[1]->setText(name);
    platform::DialogRunner::exec(*p);
}

} // namespace

void frm合同付款处理::Command5_Click()
{
    if (Combo2->currentIndex() < 0) {
        inform(QStringLiteral("请选择报销费用性质！"));
        Combo2->setFocus();
        return;
    }
    if (Combo3->currentIndex() < 0) {
        inform(QStringLiteral("请选择报销费用类别！"));
        return;
    }
    openPicker(*this, QStringLiteral("合同付款"), Text10->text(), Text9->text());
}

void frm合同付款处理::Command14_Click()
{
    openPicker(*this, QStringLiteral("合同付款(税)"), Text16->text(), Text15->text());
}
