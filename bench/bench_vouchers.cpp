// The budget subject picker's tree and the voucher printing on a generated embedded database:
//   bench_vouchers [subjects] [vouchers]     (default 10,000 and 100; a Release build gives the figures)
// It prints the tree's build time for a tenth of the subjects and for all of them (the second ratio
// shows that the build grows with the number of subjects, not with its square), each against the
// statements the tree ran run bare in the same run; then the voucher window's printing of the
// vouchers as one job (claims loaded, pages drawn through the printer layer into a PDF file, claims
// stamped) against the bare drawing of the same pages straight onto a PDF printer with QPainter.
#include "barestatements.h"
#include "benchtiming.h"

#include "db/connection.h"
#include "db/query.h"
#include "payments/frm财务凭证打印.h"
#include "payments/frm财务科目浏览.h"
#include "platform/chineseface.h"
#include "platform/printer.h"
#include "platform/programfolder.h"
#include "platform/prompt.h"
#include "shell/signin.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <tuple>
#include <cstdio>

namespace {

// Subjects in three levels: ten roots, a hundred groups, the rest leaves of the category 管理费用
// and of the department's budget system.
void generateSubjects(int count, const QString &category)
{
    db::Transaction t;
    auto subject = [](const QString &code, const QString &parent) {
        db::insertPlain(QStringLiteral("财务科目"), {QStringLiteral("科目代号"), QStringLiteral("科目名称"), QStringLiteral("上级科目代号")},
                        {code, QStringLiteral("科目") + code, parent.isEmpty() ? QVariant() : QVariant(parent)});
    };
    const int system = db::insertRow(QStringLiteral("预算体系索引"), {QStringLiteral("体系编号"), QStringLiteral("起始日期")},
                                     {category, QStringLiteral("2020-01-01")})
                           .toInt();
    db::insertPlain(QStringLiteral("预算计划"), {QStringLiteral("计划编号"), QStringLiteral("部门代号"), QStringLiteral("预算体系编号")},
                    {category, QStringLiteral("D01"), category});
    for (int r = 0; r < 10; ++r)
        subject(category + QString::number(r), {});
    for (int g = 0; g < 100; ++g)
        subject(category + QString::number(g % 10) + QString::number(g).rightJustified(3, QLatin1Char('0')), category + QString::number(g % 10));
    for (int i = 0; i < count - 110; ++i) {
        const int g = i % 100;
        const QString group = category + QString::number(g % 10) + QString::number(g).rightJustified(3, QLatin1Char('0'));
        const QString code = group + QString::number(i).rightJustified(6, QLatin1Char('0'));
        subject(code, group);
        db::insertPlain(QStringLiteral("科目类别对应科目"), {QStringLiteral("类别"), QStringLiteral("科目代号")}, {category, code});
        db::insertPlain(QStringLiteral("预算体系明细表"), {QStringLiteral("体系ID"), QStringLiteral("明细科目代号")}, {system, code});
    }
    t.commit();
}

frm财务科目浏览 *newTree(const QString &category)
{
    auto *p = new frm财务科目浏览;
    p->Tag = QStringLiteral("D01");
    p->Command1Tag = QStringLiteral("合同付款");
    p->Text1Tag = {QStringLiteral("预算"), category};
    return p;
}

// The tree's build and its statements run bare, the best of seven rounds each, the two sides' rounds
// taken in turn (bench::bestOfEach): both meet the machine alike.
void treeTime(const QString &category, int &nodes, double &windowMs, double &bareMs)
{
    frm财务科目浏览 *first = newTree(category);
    const bench::Statements seen = bench::recordStatements([&] { first->LoadBudgetAccountTree(); });
    delete first;
    // The window is built before the clock starts and deleted after it stops: the figure is the
    // tree's load.
    frm财务科目浏览 *p = nullptr;
    std::tie(windowMs, bareMs) = bench::bestOfEach(
        7,
        [&] {
            delete p;
            p = newTree(category);
            QElapsedTimer t;
            t.start();
            p->LoadBudgetAccountTree();
            return t.nsecsElapsed() / 1e6;
        },
        [&] { bench::runBare(seen); });
    nodes = int(p->TreeView1->findItems(QString(), Qt::MatchContains | Qt::MatchRecursive).size());
    delete p;
    std::printf("budget subject tree of %d subjects: window %.1f ms, its %d statements bare %.1f ms, ratio %.2f (goal <= 2)\n",
                nodes, windowMs, seen.count(), bareMs, windowMs / std::max(bareMs, 0.001));
}

// The recorded pages drawn straight onto a PDF printer, as the printer layer draws them.
void drawBare(const platform::RecordedDocument &doc, const QString &file)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    QPainter painter(&printer);
    const double k = printer.resolution() / 1440.0;
    for (const platform::PrintOp &op : doc.ops) {
        switch (op.kind) {
        case platform::PrintOp::Text: {
            QFont font = platform::withSimplifiedChinese(QFont(op.font.name));
            font.setPointSizeF(op.font.size);
            font.setBold(op.font.bold);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(QRectF(op.from * k, QSizeF(1e6, 1e6)),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine, op.text);
            break;
        }
        case platform::PrintOp::Line:
            painter.setPen(QPen(Qt::black, double(op.lineWidth)));
            painter.drawLine(op.from * k, op.to * k);
            break;
        case platform::PrintOp::NewPage:
            printer.newPage();
            break;
        default:
            break;
        }
    }
    painter.end();
}

std::vector<int> generateClaims(int count)
{
    db::Transaction t;
    std::vector<int> ids;
    for (int i = 0; i < count; ++i) {
        const int id = db::insertRow(QStringLiteral("报销单表"),
                                     {QStringLiteral("报销单编号"), QStringLiteral("部门代号"), QStringLiteral("报销日期"),
                                      QStringLiteral("付款方式"), QStringLiteral("对方单位名称"), QStringLiteral("制单人"),
                                      QStringLiteral("报销人"), QStringLiteral("出纳退回")},
                                     {QStringLiteral("BX%1").arg(i), QStringLiteral("D01"), QStringLiteral("2025-12-28"),
                                      QStringLiteral("银行-网上银行"), QStringLiteral("城南物业服务有限公司"), QStringLiteral("张明"),
                                      QStringLiteral("张明"), 0},
                                     QStringLiteral("报销单ID"))
                           .toInt();
        for (int l = 0; l < 3; ++l)
            db::insertRow(QStringLiteral("报销单明细"), {QStringLiteral("报销单ID"), QStringLiteral("摘要"), QStringLiteral("科目代号"), QStringLiteral("金额")},
                          {id, QStringLiteral("合同付款第%1笔").arg(l + 1), QStringLiteral("V0"), QStringLiteral("1234.56")});
        for (int s = 0; s < 3; ++s)
            db::insertRow(QStringLiteral("报销单审批"),
                          {QStringLiteral("报销单ID"), QStringLiteral("部门代号"), QStringLiteral("岗位代号"), QStringLiteral("审批环节序号"),
                           QStringLiteral("同意"), QStringLiteral("审批日期")},
                          {id, QStringLiteral("D01"), QStringLiteral("P01"), s, 1, QStringLiteral("2025-12-29 10:00:00")});
        ids.push_back(id);
    }
    t.commit();
    return ids;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int subjects = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    const int vouchers = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 100;
    QTemporaryDir home;
    platform::ProgramFolder::setPath(home.path());
    db::DbConnection::openEmbedded(home.filePath(QStringLiteral("bench.sqlite")), false);
    platform::PromptRecorder prompts;

    db::insertPlain(QStringLiteral("职能部门new"), {QStringLiteral("职能部门编号"), QStringLiteral("职能部门名称")},
                    {QStringLiteral("D01"), QStringLiteral("合同管理部")});
    db::insertPlain(QStringLiteral("员工档案"), {QStringLiteral("工号"), QStringLiteral("姓名")}, {QStringLiteral("1001"), QStringLiteral("张明")});
    db::insertPlain(QStringLiteral("岗位员工new"), {QStringLiteral("员工代号"), QStringLiteral("岗位代号"), QStringLiteral("入岗日期")},
                    {QStringLiteral("1001"), QStringLiteral("P01"), QStringLiteral("2020-01-01")});
    generateSubjects(subjects / 10, QStringLiteral("S"));
    generateSubjects(subjects, QStringLiteral("L"));
    int smallNodes = 0, largeNodes = 0;
    double small = 0, smallBare = 0, large = 0, largeBare = 0;
    treeTime(QStringLiteral("S"), smallNodes, small, smallBare);
    treeTime(QStringLiteral("L"), largeNodes, large, largeBare);
    std::printf("budget subject tree: %d subjects %.1f ms, %d subjects %.1f ms, ratio %.1f for 10 times the subjects\n",
                smallNodes, small, largeNodes, large, large / small);

    db::insertPlain(QStringLiteral("财务科目"), {QStringLiteral("科目代号"), QStringLiteral("科目名称")},
                    {QStringLiteral("V0"), QStringLiteral("管理费用-服务费")});
    shell::Session::setOrganisationName(QStringLiteral("城南物业"));
    const std::vector<int> ids = generateClaims(vouchers);
    auto *w = new frm财务凭证打印;
    w->Tag = QStringLiteral("报销支付确认");
    w->VoucherClaimIds = ids;
    w->Form_Activate();
    QTemporaryDir pdfs;
    platform::RecordedDocument pages;
    int statements = 0;
    {
        platform::PrintRecorder recorder;
        db::StatementCounter counter;
        w->Command1_Click();
        statements = counter.count();
        if (recorder.documents().size() != 1)
            return 1;
        pages = recorder.documents().constFirst();
    }
    const double bareMs = bench::bestOf3([&] { drawBare(pages, QDir(pdfs.path()).filePath(QStringLiteral("bare.pdf"))); });
    const double printMs = bench::bestOf3([&] {
        platform::PdfPrinting pdf(pdfs.path());
        w->Command1_Click();
    });
    delete w;
    std::printf("printing %d vouchers (%d pages, %d statements) as one PDF job: window %.1f ms (%.2f ms a voucher), "
                "the same pages drawn bare %.1f ms, ratio %.2f (goal <= 2)\n",
                vouchers, pages.pageCount(), statements, printMs, printMs / vouchers, bareMs, printMs / std::max(bareMs, 0.001));
    if (QDir(pdfs.path()).entryList({QStringLiteral("*.pdf")}).size() != 4 || !prompts.texts().isEmpty())
        return 2;
    return 0;
}
