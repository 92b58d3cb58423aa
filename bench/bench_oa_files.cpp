// The OA file search's list refresh against the bare statement it runs, on a generated embedded
// database with 100,000 OA files (default) spread over 100 posts and 100 drafters:
//   bench_oa_files [files]        (a Release build gives the figures)
// The signed-in user holds two posts, so his list is about 2% of the files; a second run with the
// sending-date range on shows that the range uses the index.
#include "benchtiming.h"

#include "db/connection.h"
#include "db/query.h"
#include "db/schema.h"
#include "grid/flexgrid.h"
#include "oa_files/frm合同关联文件检索.h"
#include "oa_files/oafiledata.h"
#include "platform/programfolder.h"
#include "platform/prompt.h"
#include "shell/signin.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    // Keeps a platform already set in the environment and otherwise runs offscreen so no display
    // is needed; it has to be set before QApplication is built.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // A non-numeric argument gives 0 files; the std::max(files, 1) below keeps the date spacing
    // from dividing by zero.
    const int files = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir home;
    // The program folder and the database file both live in the temporary directory and go away
    // with it.
    platform::ProgramFolder::setPath(home.path());
    // Records any prompt the window raises; the exit code at the end turns a recorded prompt into
    // failure 3.
    platform::PromptRecorder prompts;
    db::DbConnection::openEmbedded(home.filePath(QStringLiteral("bench.sqlite")), false);

    QElapsedTimer t;
    t.start();
    {
        // One transaction around all the inserts; without it every row would be its own commit.
        // The commit comes after the loop.
        db::Transaction tx;
        db::execute(QStringLiteral("INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('D01', '合同管理部')"));
        // Posts P001 to P100; only P001 and P002 (p <= 2) are held by 1001, the rest by 9003 to
        // 9100 (p = 5 gives "9005").
        for (int p = 1; p <= 100; ++p)
            db::execute(QStringLiteral("INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 工号) VALUES (?, ?, 'D01', ?)"),
                        {QStringLiteral("P%1").arg(p, 3, 10, QLatin1Char('0')), QStringLiteral("岗位%1").arg(p),
                         p <= 2 ? QStringLiteral("1001") : QStringLiteral("9%1").arg(p, 3, 10, QLatin1Char('0'))});
        QSqlQuery q(db::DbConnection::database());
        q.prepare(QStringLiteral("INSERT INTO XZ文件记录 (编号, 文件类型, 审批文件, 是否通知, 是否公告, 文件标题, 模板类型, 部门, 岗位, 拟稿人,"
                                 " 发送日期, 是否结束, 结束日期, 是否同意, 紧急程度, 流转类型) VALUES (?, 'K1', 1, 0, 0, ?, 'HTML', 'D01', ?, ?,"
                                 " ?, ?, ?, ?, '普通', '多级')"));
        const QDateTime start(QDate::currentDate().addDays(-730), QTime(8, 0));
        for (int i = 0; i < files; ++i) {
            // Spreads the sending dates evenly over 730 days. With 100,000 files, i = 50,000 lands
            // 365 days after the start. The qint64 keeps 99,999 * 730 * 86,400 (about 6.3e12) from
            // overflowing int.
            const QDateTime sent = start.addSecs(qint64(i) * 730 * 86400 / std::max(files, 1));
            // Every tenth file (i % 10 == 0) is still open and gets a null end date below.
            const bool finished = i % 10 != 0;
            q.addBindValue(QStringLiteral("XZ%1").arg(i, 7, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("生成的行政文件 %1").arg(i));
            // The post cycles through P001 to P100, so the user's two posts take 2% of the files.
            q.addBindValue(QStringLiteral("P%1").arg(i % 100 + 1, 3, 10, QLatin1Char('0')));
            // Drafters run 9000 to 9096 and are never 1001, so the drafter condition adds no
            // files; the list comes from the posts alone.
            q.addBindValue(QStringLiteral("9%1").arg(i % 97, 3, 10, QLatin1Char('0')));
            q.addBindValue(sent.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            q.addBindValue(finished ? 1 : 0);
            q.addBindValue(finished ? QVariant(sent.addDays(2).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : QVariant());
            // Every seventh file is not approved.
            q.addBindValue(i % 7 == 0 ? 0 : 1);
            // A failed insert ends the bench with code 1.
            if (!q.exec())
                return 1;
        }
        tx.commit();
    }
    std::printf("generated %d OA files in %.1f s\n", files, t.nsecsElapsed() / 1e9);

    shell::Session::signIn().setValues({QStringLiteral("1001"), QStringLiteral("张明"), QStringLiteral("D01"),
                                        QStringLiteral("合同管理部"), QStringLiteral("P001"), QStringLiteral("合同管理员")});
    const QStringList posts = oa_files::userPosts(QStringLiteral("1001"));
    oa_files::frm合同关联文件检索 w;
    w.resize(1200, 800);
    w.Form_Load();
    w.Form_Activate();

    // Setting OA_PLAN prints SQLite's plan rows; column 3 is the detail text.
    if (qEnvironmentVariableIsSet("OA_PLAN")) {
        db::Query plan = db::exec(QStringLiteral("EXPLAIN QUERY PLAN SELECT XZ文件记录.UniqueID FROM XZ文件记录 LEFT JOIN XZ文件名称 ON XZ文件记录.文件类型 = XZ文件名称.文件编号 WHERE (XZ文件记录.岗位 IN (?, ?) OR XZ文件记录.拟稿人 = ?) AND XZ文件记录.是否结束 = 1 ORDER BY XZ文件记录.发送日期 DESC"), {posts.value(0), posts.value(1), QStringLiteral("1001")});
        while (plan.next())
            std::printf("%s\n", qPrintable(plan.value(3).toString()));
    }
    for (const bool range : {false, true}) {
        oa_files::OaFilter filter;
        filter.sendOn = range;
        filter.sendDays = 30;
        size_t bareRows = 0;
        const double bareMs = bench::bestOf3([&] {
            bareRows = oa_files::loadOaFileList(posts, QStringLiteral("1001"), filter, QDate::currentDate()).size();
        });
        // The window is given the same range and 30 days as the bare filter, and its condition is
        // built once outside the timing.
        w.Check1->setChecked(range);
        w.Text3[0]->setText(QStringLiteral("30"));
        const QString condition = w.获取筛选条件();
        const double windowMs = bench::bestOf3([&] { w.发件箱刷新(condition); });
        // The goal holds the full list; the range run shows the index at work, where drawing page 1
        // outweighs reading a few dozen files.
        std::printf("%s: %zu files listed of %d; list read (statement and entries) %.1f ms, window refresh with page 1 drawn %.1f ms, ratio %.2f%s\n",
                    range ? "last 30 days" : "no range", w.entries.size(), files, bareMs, windowMs, windowMs / std::max(bareMs, 0.001),
                    range ? " (the index at work; no goal)" : " (goal <= 2)");
        // Exit code 2 when the window lists a different number of files than the bare loader.
        if (w.entries.size() != bareRows)
            return 2;
    }
    return prompts.texts().isEmpty() ? 0 : 3;
}
