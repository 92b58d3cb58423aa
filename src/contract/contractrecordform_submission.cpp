// The record form's submission: the submit button with its checks, the OA file number panel, the
// route resolved for the contract, the three roads (OA approval file, own route, no route), the
// flow panel and the rebuilding of a refused contract. The data work is in src/routing.
#include "common/errors.h"
#include "common/datetext.h"
#include "common/numbertext.h"
#include "contract/contractrecordform.h"
#include "contract/recordform_shared.h"
#include "db/connection.h"
#include "db/query.h"
#include "grid/flexgrid.h"
#include "ledger/contractwrite.h"
#include "platform/focushandover.h"
#include "platform/screenfit.h"
#include "platform/windowkeys.h"
#include "platform/screenunits.h"
#include "routing/countersignsheet.h"
#include "routing/flow.h"
#include "routing/frm合同会签提交处理.h"
#include "platform/dialogrunner.h"
#include "routing/oafile.h"
#include "shell/signin.h"

#include <QApplication>
#include <QLayout>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace contract {

namespace {

void restoreCursor()
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

} // namespace

void ContractRecordForm::connectSubmissionHandlers()
{
    Image2 = new QToolButton(Picture11);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setText(QStringLiteral("×"));
    Image2->setAutoRaise(true);
    Image2->move(Picture11->width() - Image2->sizeHint().width() - 4, 4);
    Image2->raise();
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    connect(Command41, &QPushButton::clicked, this, [this] { Command41_Click(); });
    connect(Command40, &QPushButton::clicked, this, [this] { Command40_Click(); });
    connect(Image2, &QToolButton::clicked, this, [this] { Command40_Click(); });
    connect(Command27, &QPushButton::clicked, this, [this] { Command27_Click(); });
    // The approval flow shown by 提交's button keeps the keys; Escape closes it as 关闭 does.
    platform::installPopupKeys(Picture10, {.opener = [this] { return static_cast<QWidget *>(Command9); },
                                           .close = [this] { Command27_Click(); }, .keepsTab = true});
    connect(Command43, &QPushButton::clicked, this, [this] { Command43_Click(); });
    MSFlexGrid1->setFormatString(m_profile.submission.flowFormat);
    MSFlexGrid1->setRows(1);
}

// ================================================================ submitting

ledger::SubmissionChecks ContractRecordForm::submissionChecks() const
{
    const routing::SubmissionProfile &sp = m_profile.submission;
    return {sp.confirmAndCheckAmount, true, sp.planCheckForOpenContracts};
}

void ContractRecordForm::submitButtonFailed(const std::exception &e)
{
    restoreCursor();
    const routing::SubmissionProfile &sp = m_profile.submission;
    if (sp.submitErrorContext.text().isEmpty())
        common::ErrorNumberMessage(e);
    else
        common::ErrorCodeMessage(sp.submitErrorContext, e);
}

void ContractRecordForm::Command9_Click()
{
    const routing::SubmissionProfile &sp = m_profile.submission;
    if (flowButton() != FlowButton::Submit) {
        // The grid and its 重建合同 belong to the contract whose flow was read into them.
        if (const int id = currentContractId(); id != m_flowOfId) {
            MSFlexGrid1->setRows(1);
            Command43->setEnabled(false);
            m_flowOfId = id;
        }
        if (!(tagOf(Command9).isEmpty() ? ShowContractFlow() : ShowOaFileFlow()))
            return;
        Picture10->move(platform::twipsToPixelsX(sp.flowPanelLeft),
                        Picture3->height() - Picture10->height() - platform::twipsToPixelsY(sp.flowPanelBottom));
        Picture10->show();
        Picture10->raise();
        platform::revealInScrollArea(Picture10);
        return;
    }

    // What the stored row refuses (gone, moved, a state that is not submitted) is told before
    // anything is asked; what the submission requires of it, once what the form shows unsaved is
    // saved, and before the question.
    const auto refused = [&](const ledger::Done &checked) {
        if (checked)
            return false;
        if (checked.refusal().kind == ledger::Refusal::Kind::Changed)
            changedElsewhere(QStringLiteral("合同提交"), ledger::ContractAction::Submit); // shown as stored now
        else {
            Prompt::show(checked.refusal().text, checked.refusal().title, PromptIcon::Information);
            Text1[4]->setFocus();
        }
        return true;
    };
    const auto gone = [&] {
        if (ledger::readContract(Text1.text(1)))
            return false;
        showStoredContract(currentContractId()); // tells that the contract shown is gone
        return true;
    };
    try {
        if (gone() || refused(ledger::judgeSubmissionAsShown(Text1.text(1), m_loadedVersion)))
            return;
    } catch (const std::exception &e) {
        return submitButtonFailed(e);
    }
    // The contract goes to approval as stored: what the form shows unsaved is saved first.
    if (!unsavedEditsSettled(QStringLiteral("提交"), UnsavedEdits::SaveFirst))
        return;
    try {
        // What the submission requires is read from the stored contract (its type's category, open
        // flag, amount and plan), by the rule the submission command applies again when it writes.
        if (gone() || refused(ledger::checkSubmission(Text1.text(1), m_loadedVersion, submissionChecks())))
            return;
    } catch (const std::exception &e) {
        return submitButtonFailed(e);
    }
    // The record form asks whether to submit once the route, its numbering and the sheet the OA
    // road sends are found to serve (SubmitContract).
    if (!tagOf(Command41).isEmpty()) {
        LoadFileNumberRule();
    } else {
        Text10->clear();
        setTag(Text10, QString());
        for (QCheckBox *c : {Check5, Check6, Check7})
            c->setChecked(false);
        Text9->clear();
    }
    Command41_Click(sp.confirmAndCheckAmount);
}

void ContractRecordForm::LoadFileNumberRule()
{
    try {
        Text10->clear();
        setTag(Text10, QString());
        for (QCheckBox *c : {Check5, Check6, Check7})
            c->setChecked(false);
        Text9->clear();
        const routing::FileNumberRule rule = routing::fileNumberRule(tagOf(Command41));
        if (!rule.found)
            return;
        Text10->setText(rule.head);
        setTag(Text10, rule.kind);
        Check5->setChecked(rule.shortName);
        Check7->setChecked(rule.year);
        Check6->setChecked(rule.month);
        Text9->setText(QString(qMax(0, rule.digits), QLatin1Char('0')));
    } catch (const std::exception &e) {
        common::ErrorLineMessage(e);
    }
}

void ContractRecordForm::Command41_Click(bool confirm)
{
    if (Text10->text().trimmed().isEmpty()) {
        Prompt::show(m_profile.submission.headlessNumberRule, kSystemTitle, PromptIcon::Information);
        closeFileNumberPanel();
        return;
    }
    SubmitContract(confirm);
}

void ContractRecordForm::Command40_Click()
{
    closeFileNumberPanel();
}

void ContractRecordForm::closeFileNumberPanel()
{
    Picture11->hide();
    Picture3->setEnabled(true);
    Picture1->setEnabled(true);
}

void ContractRecordForm::SubmitContract(bool confirm)
{
    const routing::SubmissionProfile &sp = m_profile.submission;
    // The route as the submission will find it: for the stored contract's type and department.
    // The command reads it again in its write and takes from here only what the user answered.
    ledger::RouteChoices choices;
    ledger::SubmissionRoute route;
    QString page, plan, subject;
    bool oaRoad = false;
    try {
        const std::optional<ledger::ContractFacts> c = ledger::readContract(Text1.text(1));
        if (!c) {
            showStoredContract(currentContractId()); // tells that the contract shown is gone
            return;
        }
        route = ledger::submissionRoute(c->typeCode, c->department);
        if (!route.route.found) {
            Prompt::show(QStringLiteral("合同审批环节没有设置，暂时无法提交！"), kSystemTitle, PromptIcon::Information);
            return;
        }
        // The numbering rule and the steps come from the same route.
        if (route.route.routeNumber != tagOf(Command41)) {
            setTag(Command41, route.route.routeNumber);
            LoadFileNumberRule();
            if (Text10->text().trimmed().isEmpty()) {
                Command41_Click();
                return;
            }
        }
        // A route with steps goes by the OA road when its sheet's templates are set: one that cannot
        // make the sheet of the contract's rows is told before the questions.
        if (!route.steps.empty()) {
            oaRoad = 在行政办公审批(page, plan, subject);
            if (oaRoad)
                routing::checkSheetTemplates({page, plan, subject}, Text1.text(1));
        }
        if (confirm
            && Prompt::show(QStringLiteral("您确定要提交当前的合同吗？"), kSystemTitle, PromptIcon::Question, PromptButtons::YesNo)
                   != PromptAnswer::Yes)
            return;
        if (route.headMissing) {
            if (Prompt::show(sp.headMissingQuestion.text().arg(Text3->text()), sp.headMissingTitle, sp.headMissingIcon,
                             PromptButtons::YesNo)
                != PromptAnswer::Yes)
                return;
            choices.withoutHead = true;
        }
    } catch (const routing::SheetTemplateError &e) {
        Prompt::show(e.message(), kSystemTitle, PromptIcon::Information);
        return;
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
        return;
    }
    if (route.steps.empty()) {
        未设置处理();
        return;
    }

    try {
        if (oaRoad) {
            // The sheet tells the contract as stored, not what the boxes hold unsaved: the
            // submission takes the stored row (and the form shows it again afterwards anyway).
            // Stored as the contract the user pressed 提交 for: another one saved under its
            // number meanwhile is shown with the word that it is gone, and nothing is submitted.
            if (!showStoredContract(currentContractId())) {
                closeFileNumberPanel();
                return;
            }
            OA审批文件生成(page, plan, subject);
        }
    } catch (const routing::SheetTemplateError &e) {
        Prompt::show(e.message(), kSystemTitle, PromptIcon::Information);
        return;
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
        return;
    }
    if (oaRoad) {
        if (SendOaApprovalFile(page, plan, subject, Text1.text(1), choices).isEmpty())
            return;
    } else if (!合同提交处理(choices)) {
        return;
    }
    closeFileNumberPanel();
    if (showStoredAfterWrite(QStringLiteral("合同提交成功！")))
        Prompt::show(QStringLiteral("合同提交成功！"), kSystemTitle, PromptIcon::Information);
}

void ContractRecordForm::submissionRefused(const ledger::Refusal &refusal)
{
    // Nothing was written. Submitted meanwhile, gone, or in a state that is not submitted: shown as
    // stored now; otherwise the window stays as it was, with what was typed.
    closeFileNumberPanel();
    if (refusal.kind == ledger::Refusal::Kind::Changed || storedLifeMoved())
        refusedThenShowStored(refusal.text, kSystemTitle, PromptIcon::Information, ledger::ContractAction::Submit);
    else
        Prompt::show(refusal.text, kSystemTitle, PromptIcon::Information);
}

bool ContractRecordForm::合同提交处理(const ledger::RouteChoices &choices)
{
    const routing::SubmissionProfile &sp = m_profile.submission;
    try {
        const ledger::Done done = routing::submitOwnRoute(Text1.text(1), currentContractId(), choices,
                                                          sp.ownRoadAllAtOnceWhenNotSingleLevel, submissionChecks());
        if (!done)
            submissionRefused(done.refusal());
        return done.ok();
    } catch (const std::exception &e) {
        const common::ErrorInfo info = common::ErrorInfo::from(e);
        Prompt::show(info.number + QLatin1Char(' ') + info.description + QStringLiteral("\n\n提交失败！"), QString(),
                     PromptIcon::None, PromptButtons::Ok);
        return false;
    }
}

void ContractRecordForm::未设置处理()
{
    const routing::SubmissionProfile &sp = m_profile.submission;
    if (Prompt::show(sp.noRouteQuestion, sp.noRouteTitle, sp.noRouteIcon, PromptButtons::YesNo) == PromptAnswer::Yes) {
        try {
            const ledger::Done done =
                ledger::approveWithoutRoute(Text1.text(1), currentContractId(), QDate::currentDate(), submissionChecks());
            if (!done) {
                submissionRefused(done.refusal());
                return;
            }
        } catch (const std::exception &e) {
            common::ErrorNumberMessage(e);
            return;
        }
        showStoredAfterWrite(QStringLiteral("合同已审批通过！"));
        return;
    }
    if (Prompt::show(sp.customRouteQuestion, sp.customRouteTitle, sp.customRouteIcon, PromptButtons::YesNo) != PromptAnswer::Yes)
        return;
    const int shownId = currentContractId();
    routing::Frm合同会签提交处理 dialog(this);
    dialog.Tag = QStringLiteral("合同信息");
    dialog.checks = submissionChecks();
    dialog.setContract(Text1.text(1), shownId, Text1.text(0), Text1.text(3));
    platform::DialogRunner::exec(dialog);
    // The focus waits on 退出 while the buttons change, and is back on 提交's place (流转情况) after.
    const platform::FocusParked parked({Command9, Command2, Command3, Command10}, Command6);
    // The hand-back: a submitted route leaves nothing to submit or change here.
    if (dialog.submitted() && dialog.Tag == QStringLiteral("合同信息")) {
        setFlowButton(FlowButton::Flow);
        for (QWidget *w : std::initializer_list<QWidget *>{Command9, Command2, Command3, Command10})
            w->setEnabled(false);
    }
    // A submission the dialog refused for a contract gone meanwhile told so in the dialog's own box
    // (its shown contract is checked first): the reload says it no more. Nothing submitted, what was
    // typed into 资料补充 goes with the reload only by the user's word.
    try {
        if (!dialog.submitted() && !shownContractGone() && !partyPanelMayGo())
            return;
        showStoredContract(shownId, dialog.refused() && shownContractGone() ? LoadNotice::Quiet : LoadNotice::Tell);
    } catch (const std::exception &e) {
        if (dialog.submitted())
            common::StoredNotShownMessage(QStringLiteral("合同提交成功！"), e);
        else
            common::NotShownAgainMessage(e);
    }
}

void ContractRecordForm::Command43_Click()
{
    Picture10->hide();
    setFlowButton(FlowButton::Submit);
    Command9->setEnabled(false);
    for (QWidget *w : std::initializer_list<QWidget *>{Command20, Command31, Command18, Command19})
        w->setEnabled(false);
    Command15->hide();
    Command16->hide();
    for (QWidget *w : std::initializer_list<QWidget *>{Command1, Command4, Command29, Command17})
        w->setEnabled(true);
    Tag = kRebuildMode;
    Text1.setTag(1, QString());
    Text1.setText(1, Check1->isChecked() ? QStringLiteral("<保存时自动生成编号>") : QString());
    Frame1->setEnabled(false);
    Frame3->setEnabled(false);
    Command2->setEnabled(true);
    Command5->setEnabled(true);
    Command32->setEnabled(false);
    Command7->setEnabled(false);
    Check9->setEnabled(true);
    markShown(); // the rebuilt contract as it stands: what is typed into it from now on is its work
}

// ================================================================ the OA road

bool ContractRecordForm::在行政办公审批(QString &page, QString &plan, QString &subject)
{
    routing::SheetTemplates t{page, plan, subject};
    if (!routing::readSheetTemplates(t))
        return false;
    page = t.page;
    plan = t.plan;
    subject = t.subject;
    return true;
}

void ContractRecordForm::OA审批文件生成(QString &page, QString &plan, QString &subject)
{
    const ContractFields f = typedFields();
    routing::SheetHeader h;
    h.name = f.name;
    h.number = Text1.text(1);
    h.department = Text3->text();
    h.typeText = Text1.text(3);
    h.amountText = f.amount;
    h.startDate = f.startDate;
    h.endDate = f.endDate;
    h.clauses = f.clauses;
    h.rateText = f.agreedTaxRate;
    h.open = f.openContract;
    h.taxIncluded = f.includesTax;
    for (int r = 1; r < MSFlexGrid5->Rows(); ++r)
        h.parties.emplace_back(MSFlexGrid5->TextMatrix(r, 1), MSFlexGrid5->TextMatrix(r, 2));
    const routing::FilledSheet s = routing::fillSheet({page, plan, subject}, h, routing::receivableContract(h.number),
                                                      m_profile.submission.sheet);
    page = s.page;
    plan = s.plan;
    subject = s.subject;
}

QString ContractRecordForm::读取紧急程度设置()
{
    return routing::defaultUrgency();
}

int ContractRecordForm::获取关联文件ID(const QString &number)
{
    return routing::relatedFileId(number);
}

QString ContractRecordForm::SendOaApprovalFile(const QString &page, const QString &plan, const QString &subject,
                                              const QString &contractNumber, const ledger::RouteChoices &choices)
{
    const routing::SubmissionProfile &sp = m_profile.submission;
    const shell::SignInContext &who = shell::Session::signIn();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        routing::OaFileRequest r(contractNumber, currentContractId());
        r.title = Text1.text(0);
        r.deptCode = who.CurrentDeptCode;
        r.draftsForContractDepartment = sp.oaDraftsForContractDepartment;
        r.postCode = who.CurrentPostCode;
        r.userId = who.CurrentUserId;
        r.relatedNumber = Text1.text(2);
        r.shownVersion = m_loadedVersion;
        r.choices = choices;
        r.sheet = {page, plan, subject};
        r.deliveriesWithTime = sp.deliveriesWithTimeOfDay;
        r.checks = submissionChecks();
        const ledger::Result<routing::OaFileResult> result = routing::sendOaApprovalFile(r);
        restoreCursor();
        if (!result) {
            submissionRefused(result.refusal());
            return {};
        }
        return result->number;
    } catch (const std::exception &e) {
        restoreCursor();
        const common::ErrorInfo info = common::ErrorInfo::from(e);
        if (sp.oaErrorDescriptionOnly)
            Prompt::show(info.description, kSystemTitle, PromptIcon::Information);
        else if (sp.oaErrorContext.text().isEmpty())
            Prompt::show(info.description, QString(), PromptIcon::Information); // the program's own title
        else
            Prompt::show(sp.oaErrorContext.text() + QStringLiteral("\n错误代码：") + info.number + QStringLiteral("\n错误描述：") + info.description,
                         kSystemTitle, PromptIcon::Information);
        return {};
    }
}

// ================================================================ the flow panel

void ContractRecordForm::fillFlowGrid(const std::vector<routing::FlowRow> &rows)
{
    grid::FlexGrid *g = MSFlexGrid1;
    g->setRedraw(false);
    g->setRows(1);
    g->setWordWrap(true);
    // Texts are left-aligned; a column the headers align ("^结果") keeps its alignment.
    for (int c = 0; c < g->Cols(); ++c)
        if (g->ColAlignment(c) == 9)
            g->setColAlignment(c, 1);
    for (const routing::FlowRow &f : rows) {
        const int r = g->Rows();
        g->setRows(r + 1);
        g->setTextMatrix(r, 0, QString::number(r));
        g->setTextMatrix(r, 1, f.deptPost);
        g->setTextMatrix(r, 2, f.who);
        g->setTextMatrix(r, 3, m_profile.submission.flowDatesGeneral ? common::generalDateTimeText(f.dateStored) : f.date);
        g->setTextMatrix(r, 4, f.opinion);
        g->setTextMatrix(r, 5, f.result);
    }
    fitFlowRows();
    g->setRedraw(true);
}

// The rows fit their texts: the short columns (number, department and post, approver, date,
// result) widen to their widest text, the opinion takes the width the panel has left (at least
// its heading's), and each row is as high as its most wrapped text.
void ContractRecordForm::fitFlowRows()
{
    grid::FlexGrid *g = MSFlexGrid1;
    constexpr int opinionCol = 4;
    const QFontMetrics fm(g->font());
    const int padding = 120; // twips: the cell's margins and a little air
    auto textTwips = [&fm](const QString &text) { return int(std::lround(platform::pixelsToTwipsX(fm.horizontalAdvance(text)))); };
    int others = 0;
    for (int c = 0; c < g->Cols(); ++c) {
        if (c == opinionCol)
            continue;
        int width = g->ColWidth(c);
        for (int r = 1; r < g->Rows(); ++r)
            width = std::max(width, textTwips(g->TextMatrix(r, c)) + padding);
        g->setColWidth(c, width);
        others += width;
    }
    // The rows are as high as their most wrapped text in the widths they have.
    auto fitHeights = [&] {
        int total = 0;
        for (int r = 1; r < g->Rows(); ++r) {
            int lines = 1;
            for (int c = 0; c < g->Cols(); ++c) {
                const int inner = platform::twipsToPixelsX(g->ColWidth(c)) - 6; // the text's room in the cell
                const QString text = g->TextMatrix(r, c);
                if (inner <= 0 || text.isEmpty())
                    continue;
                const QRect needed = fm.boundingRect(QRect(0, 0, inner, 100000), Qt::TextWordWrap, text);
                lines = std::max(lines, int(std::ceil(double(needed.height()) / fm.lineSpacing())));
            }
            const int height = int(std::lround(platform::pixelsToTwipsY(lines * fm.lineSpacing() + 8)));
            g->setRowHeight(r, std::max(height, g->RowHeightMin()));
            total += platform::twipsToPixelsY(g->RowHeight(r));
        }
        return total;
    };
    if (opinionCol >= g->Cols()) {
        fitHeights();
        return;
    }
    const int heading = textTwips(g->TextMatrix(0, opinionCol).trimmed()) + padding;
    // The grid's inner size in the panel (the panel may not be shown yet: its layout places the grid).
    Picture10->layout()->activate();
    const QMargins m = Picture10->layout()->contentsMargins();
    const int inner = Picture10->width() - m.left() - m.right() - 2 * g->frameWidth() - g->Cols() - 2;
    const int room = int(platform::pixelsToTwipsX(inner)) - others;
    g->setColWidth(opinionCol, std::max(heading, room));
    const int rowsHeight = platform::twipsToPixelsY(g->RowHeight(0)) + fitHeights();
    if (rowsHeight > g->height() - 2 * g->frameWidth()) {
        // The rows need the vertical scroll bar: the opinion gives up its width, so that nothing
        // scrolls sideways, and the rows fit their texts in the narrower column.
        const int bar = g->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, g->verticalScrollBar());
        g->setColWidth(opinionCol, std::max(heading, room - int(std::lround(platform::pixelsToTwipsX(bar)))));
        fitHeights();
    }
}

namespace {
void flowErrorMessage(const std::exception &e)
{
    restoreCursor();
    const common::ErrorInfo info = common::ErrorInfo::from(e);
    Prompt::show(info.number + QLatin1Char('|') + info.description, QString(), PromptIcon::None, PromptButtons::Ok);
}
} // namespace

bool ContractRecordForm::ShowOaFileFlow()
{
    // The file's rows read before a failure are shown, under the failure's box too; 重建合同 only
    // once the contract's refusal is read.
    std::vector<routing::FlowRow> rows;
    Command43->setEnabled(false);
    try {
        routing::oaFileFlow(tagOf(Command9), m_profile.submission.oaAcknowledged,
                            [&rows](const routing::FlowRow &row) { rows.push_back(row); });
        const bool refused = m_profile.submission.rebuildButton && routing::contractRefused(Text1.text(1));
        fillFlowGrid(rows);
        Command43->setEnabled(refused);
    } catch (const std::exception &e) {
        fillFlowGrid(rows);
        flowErrorMessage(e);
    }
    return true;
}

bool ContractRecordForm::ShowContractFlow()
{
    try {
        const std::vector<routing::FlowRow> rows = routing::contractFlow(Text1.text(1), m_profile.submission.acknowledged);
        const bool refused = m_profile.submission.rebuildButton && routing::contractRefused(Text1.text(1));
        fillFlowGrid(rows);
        Command43->setEnabled(refused);
        return true;
    } catch (const std::exception &e) {
        submitButtonFailed(e); // no handler of its own: the button's tells it
        return false;
    }
}

void ContractRecordForm::Command27_Click()
{
    Picture10->hide();
}

} // namespace contract
