/*
 * Writes generated rows into the database of db::DbConnection through prepared inserts, for the
 * benchmarks to read. Each generator opens a db::Transaction and prepares one Insert per table. It
 * draws every varying value from a QRandomGenerator seeded with its argument, so the same
 * arguments give the same rows, and commits only after the last row; a failing insert throws
 * db::DbError before the commit is reached. Ids returned by the plan inserts link money records to
 * their plan line. GeneratedDatabase sets the program folder to a temporary folder, opens the
 * database file there and fills it through generateContracts.
 */
#include "contractgenerator.h"

#include "db/connection.h"
#include "platform/largeblocks.h"
#include "platform/programfolder.h"
#include "platform/prompt.h"
#include "db/query.h"
#include "shell/signin.h"

#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace bench {

namespace {

// One prepared insert, run many times.
class Insert {
public:
    // Prepared once on the shared connection, with db::placeholders giving one value slot per
    // column: table T with columns a, b gives "INSERT INTO T (a, b) VALUES (...)" holding two
    // placeholders.
    Insert(const QString &table, const QStringList &columns) : m_query(db::DbConnection::database())
    {
        m_query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table, columns.join(QStringLiteral(", ")), db::placeholders(columns.size())));
    }
    // Binds the values by position, so they must come in the order of the constructor's columns. A
    // failed exec throws with the query's error; otherwise it returns the new row's id, which the
    // plan inserts hand to their money records.
    qint64 operator()(const QVariantList &values)
    {
        for (int i = 0; i < values.size(); ++i)
            m_query.bindValue(i, values[i]);
        if (!m_query.exec())
            throw db::DbError(m_query.lastError());
        return m_query.lastInsertId().toLongLong();
    }

private:
    QSqlQuery m_query;
};

// category decides whether a contract of the type gets receipt or payment plan lines.
struct Type {
    const char *code;
    const char *name;
    const char *category;
};

// Six payment types and four receipt types (ZL01 among them); contracts pick uniformly, so about
// four in ten get receipt plans.
const Type kTypes[] = {
    {"FK01", "工程维修合同", "付款合同"}, {"FK02", "物资采购合同", "付款合同"}, {"FK03", "服务外包合同", "付款合同"},
    {"FK04", "绿化养护合同", "付款合同"}, {"FK05", "电梯维保合同", "付款合同"}, {"FK06", "保洁服务合同", "付款合同"},
    {"SK01", "广告位经营合同", "收款合同"}, {"SK02", "停车场经营合同", "收款合同"}, {"SK03", "场地使用合同", "收款合同"},
    {"ZL01", "租赁合同", "收款合同"},
};

// 履行中 stands four times in twelve entries, so a third of contracts are in progress and each other
// state is drawn one time in twelve.
const char *const kStates[] = {"履行中", "履行中", "履行中", "履行中", "未提交", "审批中", "签约中",
                               "审批通过", "履行完成", "已中止", "审批未通过", "已作废"};

const char *const kNames[] = {"绿化养护", "电梯维保", "消防设施检测", "保洁服务", "办公用品采购", "外墙清洗",
                              "地下停车场经营", "广告位租用", "安防系统维护", "供水设备维修"};
const char *const kParties[] = {"青禾园林工程有限公司", "恒升电梯服务有限公司", "明达建筑维修工程有限公司",
                                "华联办公用品有限公司", "城南物业服务有限公司", "东方广告传媒有限公司"};

} // namespace

// Every row goes in under one transaction, committed at the end; the counts returned are those of
// the rows inserted.
GeneratedData generateContracts(int contracts, int departments, unsigned seed)
{
    QRandomGenerator random(seed);
    GeneratedData out;
    db::Transaction transaction;

    // Departments: the first is the contract office (职能部门); every tenth a branch region whose
    // next nine are its offices (管理项目, with a parent link and an office row).
    Insert department(QStringLiteral("职能部门new"), {QStringLiteral("职能部门编号"), QStringLiteral("职能部门名称"), QStringLiteral("显示协调位置"),
                                                   QStringLiteral("app部门类别")});
    Insert parent(QStringLiteral("上级部门new"), {QStringLiteral("职能部门编号"), QStringLiteral("上级部门编号"), QStringLiteral("起始日期")});
    Insert office(QStringLiteral("设置管理处"), {QStringLiteral("GYD_DH"), QStringLiteral("GYD_Name"), QStringLiteral("对应部门代号")});
    Insert reminder(QStringLiteral("合同提醒设置"), {QStringLiteral("类型"), QStringLiteral("部门代号"), QStringLiteral("岗位代号"),
                                                 QStringLiteral("提前天数"), QStringLiteral("启用提醒")});
    // Zero-pads to three digits: 7 gives "B007", 40 gives "B040".
    auto deptCode = [](int d) { return QStringLiteral("B%1").arg(d, 3, 10, QLatin1Char('0')); };
    for (int d = 1; d <= departments; ++d) {
        // Departments 2, 12, 22, 32 are regions; department 1 is the contract office.
        const bool region = d % 10 == 2;
        const QString category = d == 1 ? QStringLiteral("职能部门") : region ? QStringLiteral("分公司区域") : QStringLiteral("管理项目");
        department({deptCode(d), QStringLiteral("第%1管理处").arg(d), d, category});
        // Only offices get a parent link and an office row. Their region is d - (d - 2) % 10, the
        // nearest department at or below d that ends in 2, so 3 and 11 go under 2 and 13 goes
        // under 12.
        if (d > 2 && !region) {
            parent({deptCode(d), deptCode(d - (d - 2) % 10), QStringLiteral("2020-01-01")});
            office({QStringLiteral("G%1").arg(d), QStringLiteral("第%1管理处").arg(d), deptCode(d)});
        }
        // Each department gets one reminder for post P<d>, warning 30 + d % 60 days ahead (30 to
        // 89) and switched off when d divides by 3: department 3 gets 33 days, disabled.
        reminder({QStringLiteral("普通合同"), deptCode(d), QStringLiteral("P%1").arg(d), 30 + d % 60, d % 3 != 0 ? 1 : 0});
    }
    // The requested count is stored rather than counted; it equals the department rows inserted.
    out.departments = departments;

    // Every type is given account subject 5401.
    Insert type(QStringLiteral("合同类型"), {QStringLiteral("合同类型编号"), QStringLiteral("合同类型"), QStringLiteral("合同类别"),
                                          QStringLiteral("对应科目")});
    for (const Type &t : kTypes)
        type({QString::fromUtf8(t.code), QString::fromUtf8(t.name), QString::fromUtf8(t.category), QStringLiteral("5401")});

    Insert contract(QStringLiteral("合同信息"),
                    {QStringLiteral("合同编号"), QStringLiteral("合同名称"), QStringLiteral("合同类型"), QStringLiteral("对应部门"),
                     QStringLiteral("合同状态"), QStringLiteral("对方单位"), QStringLiteral("合同金额"), QStringLiteral("开口合同"),
                     QStringLiteral("合同起始日期"), QStringLiteral("合同终止日期"), QStringLiteral("合同签订日期"),
                     QStringLiteral("合同生效日期"), QStringLiteral("合同期限"), QStringLiteral("提交日期"),
                     QStringLiteral("流转结束日期"), QStringLiteral("流转通过"), QStringLiteral("行政审批编号"),
                     QStringLiteral("约定税率"), QStringLiteral("合同价"), QStringLiteral("印花税率"), QStringLiteral("印花税额"),
                     QStringLiteral("印花税申报日期")});
    // Since stamp-duty draws never touch random, the other values of each contract do not depend
    // on them; duty.bounded(10) is drawn only for contracts that are not open.
    QRandomGenerator duty(seed + 1); // stamp duty from a stream of its own
    Insert payPlan(QStringLiteral("合同付款计划表"), {QStringLiteral("合同编号"), QStringLiteral("付款日期"), QStringLiteral("付款金额"),
                                                 QStringLiteral("余额")});
    Insert getPlan(QStringLiteral("合同收款计划表"), {QStringLiteral("合同编号"), QStringLiteral("收款日期"), QStringLiteral("收款金额"),
                                                 QStringLiteral("余额")});
    Insert payment(QStringLiteral("合同付款记录"), {QStringLiteral("合同付款计划ID"), QStringLiteral("付款金额"), QStringLiteral("作废")});
    Insert receipt(QStringLiteral("合同收款记录"), {QStringLiteral("合同收款计划ID"), QStringLiteral("收款金额"), QStringLiteral("作废")});

    const QDate base(2020, 1, 1);
    const int typeCount = int(std::size(kTypes));
    for (int i = 0; i < contracts; ++i) {
        // The main generator is drawn in a fixed order per contract: type, state, open, start,
        // term, amount, then name, department and party in the braced list, which evaluates left
        // to right, then the plan lines. Reordering any draw changes all later data.
        const Type &t = kTypes[random.bounded(typeCount)];
        // Compares the category's UTF-8 bytes, so 租赁合同 counts as a receipt contract.
        const bool receipts = QByteArray(t.category) == QByteArray("收款合同");
        // Numbers run with i across all types: the first contract, if FK01, is "FK01-00000001".
        const QString number = QStringLiteral("%1-%2").arg(QString::fromUtf8(t.code)).arg(i + 1, 8, 10, QLatin1Char('0'));
        const QString state = QString::fromUtf8(kStates[random.bounded(int(std::size(kStates)))]);
        // Only unsubmitted contracts leave the effective date, submission, flow and
        // approval-number columns null.
        const bool submitted = state != QStringLiteral("未提交");
        // One contract in seven is open-ended: no amount and no 合同价, though its plan lines still
        // split the drawn amount.
        const bool open = random.bounded(7) == 0;
        // Start falls within 2000 days of 2020-01-01; the end comes 12, 24 or 36 months later,
        // while 合同期限 is written as 12 regardless.
        const QDate start = base.addDays(random.bounded(2000));
        const QDate end = start.addMonths(12 * (1 + random.bounded(3)));
        // Dividing by 100.0 and multiplying by 100 gives back the drawn whole number (up to
        // rounding), so amounts run from 1000 to 2000999.
        const double amount = (1000 + random.bounded(2000000)) / 100.0 * 100;
        // Signing falls 10 days before start, submission 30 and the flow end 20; while 审批中 the
        // flow end and 流转通过 stay null, and 流转通过 is 0 only for 审批未通过.
        contract({number,
                  QString::fromUtf8(kNames[random.bounded(int(std::size(kNames)))]) + QStringLiteral("合同"),
                  QString::fromUtf8(t.code),
                  QStringLiteral("B%1").arg(1 + random.bounded(departments), 3, 10, QLatin1Char('0')),
                  state,
                  QString::fromUtf8(kParties[random.bounded(int(std::size(kParties)))]),
                  open ? QVariant() : QVariant(amount),
                  open ? 1 : 0,
                  start.toString(Qt::ISODate),
                  end.toString(Qt::ISODate),
                  start.addDays(-10).toString(Qt::ISODate),
                  submitted ? QVariant(start.toString(Qt::ISODate)) : QVariant(),
                  12,
                  submitted ? QVariant(start.addDays(-30).toString(QStringLiteral("yyyy-MM-dd 09:00:00"))) : QVariant(),
                  submitted && state != QStringLiteral("审批中") ? QVariant(start.addDays(-20).toString(QStringLiteral("yyyy-MM-dd 16:30:00")))
                                                                  : QVariant(),
                  submitted && state != QStringLiteral("审批中") ? QVariant(state == QStringLiteral("审批未通过") ? 0 : 1) : QVariant(),
                  submitted ? QVariant(QStringLiteral("HTSP-%1").arg(i + 1)) : QVariant(),
                  // Stamp duty on most contracts, about a third of it declared.
                  6,
                  open ? QVariant() : QVariant(amount),
                  0.03,
                  open || duty.bounded(10) == 0 ? QVariant() : QVariant(amount * 0.0003),
                  duty.bounded(3) == 0 ? QVariant(start.addDays(30).toString(Qt::ISODate)) : QVariant()});
        ++out.contracts;
        // One to four lines, equal shares due every three months from start: 3000 over three lines
        // gives 1000 due at start, +3 and +6 months.
        const int lines = 1 + random.bounded(4);
        for (int l = 0; l < lines; ++l) {
            const double part = amount / lines;
            const QString due = start.addMonths(l * 3).toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
            // A paid line has 余额 0 and one record for its whole share, voided one time in twenty
            // yet still counted in records.
            const bool paid = random.bounded(2) == 0;
            const qint64 plan = (receipts ? getPlan : payPlan)({number, due, part, paid ? 0.0 : part});
            ++out.planLines;
            if (paid) {
                (receipts ? receipt : payment)({plan, part, random.bounded(20) == 0 ? 1 : 0});
                ++out.records;
            }
        }
    }
    transaction.commit();
    return out;
}

// Returns claimLines as passed; plans and plan lines are not counted.
int generateClaims(int claimLines, int year, int departments, unsigned seed)
{
    QRandomGenerator random(seed);
    db::Transaction transaction;
    const QStringList subjects{"6601", "6602", "6603", "5401", "5402", "1403", "1404", "2241"};
    const QStringList months{"一月", "二月", "三月", "四月", "五月", "六月", "七月", "八月", "九月", "十月", "十一月", "十二月"};
    Insert plan(QStringLiteral("预算计划"), {QStringLiteral("计划编号"), QStringLiteral("部门代号"), QStringLiteral("年度"),
                                         QStringLiteral("审核通过"), QStringLiteral("审核完成日期")});
    QStringList lineColumns{QStringLiteral("计划编号"), QStringLiteral("科目代码"), QStringLiteral("数据来源")};
    // The twelve month names follow the three fixed columns, so each plan line takes 3 + 12
    // values.
    lineColumns += months;
    Insert planLine(QStringLiteral("预算详细"), lineColumns);
    // Each department gets plan YS<year>-B<ddd>, approved on 1 January of the year, with one line
    // per subject of 50000 a month: 40 departments give 320 lines.
    for (int d = 1; d <= departments; ++d) {
        const QString dept = QStringLiteral("B%1").arg(d, 3, 10, QLatin1Char('0'));
        const QString number = QStringLiteral("YS%1-%2").arg(year).arg(dept);
        plan({number, dept, QString::number(year), 1, QStringLiteral("%1-01-01").arg(year)});
        for (const QString &subject : subjects) {
            QVariantList values{number, subject, QStringLiteral("支出预算")};
            for (int m = 0; m < 12; ++m)
                values << 50000;
            planLine(values);
        }
    }

    Insert claim(QStringLiteral("报销单表"),
                 {QStringLiteral("报销单ID"), QStringLiteral("报销单编号"), QStringLiteral("流水号"), QStringLiteral("部门代号"),
                  QStringLiteral("报销类型"), QStringLiteral("报销单类型"), QStringLiteral("报批日期"), QStringLiteral("审批通过"),
                  QStringLiteral("审批日期"), QStringLiteral("作废日期"), QStringLiteral("出纳退回")});
    Insert line(QStringLiteral("报销单明细"),
                {QStringLiteral("报销单ID"), QStringLiteral("科目代号"), QStringLiteral("金额")});
    const QVariant none{QMetaType(QMetaType::QString)};
    // Claim ids and serial numbers are set to the loop index, 1 to claimLines, rather than left to
    // the database.
    for (int i = 1; i <= claimLines; ++i) {
        const QString dept = QStringLiteral("B%1").arg(1 + int(random.bounded(departments)), 3, 10, QLatin1Char('0'));
        // Submission falls in the 1095 days from 1 January of year - 2: for 2024, from 2022-01-01
        // to 2024-12-30.
        const QDate submitted = QDate(year - 2, 1, 1).addDays(random.bounded(3 * 365));
        // One draw of 0 to 19 sets every status: 1 is 非预算, 2 其他, 3 分摊, 4 voided five days later, 5
        // returned by the cashier, 8 and 9 decided without approval, 10 and above approved;
        // decisions are dated three days after submission, and the rest wait.
        const int state = int(random.bounded(20));
        const bool decided = state >= 8;
        // The number joins submission year, department and padded index: "2023-B007-0000042".
        claim({i, QStringLiteral("%1-%2-%3").arg(submitted.year()).arg(dept).arg(i, 7, 10, QLatin1Char('0')), i, dept,
               state == 1 ? QStringLiteral("非预算") : state == 2 ? QStringLiteral("其他") : QStringLiteral("预算"),
               state == 3 ? QStringLiteral("分摊") : QStringLiteral("合同付款"),
               submitted.toString(QStringLiteral("yyyy-MM-dd 10:00:00")), state >= 10 ? 1 : 0,
               decided ? QVariant(submitted.addDays(3).toString(QStringLiteral("yyyy-MM-dd"))) : none,
               state == 4 ? QVariant(submitted.addDays(5).toString(QStringLiteral("yyyy-MM-dd"))) : none, state == 5 ? 1 : 0});
        // One line per claim on a random subject, of 100.00 to 1099.99.
        line({i, subjects.at(int(random.bounded(subjects.size()))), 100 + int(random.bounded(100000)) / 100.0});
    }
    transaction.commit();
    return claimLines;
}

GeneratedData generateReceiptHistory(const QString &number, int plans, int records, int totalRecords, unsigned seed)
{
    QRandomGenerator random(seed);
    GeneratedData out;
    db::Transaction transaction;
    Insert contract(QStringLiteral("合同信息"), {QStringLiteral("合同编号"), QStringLiteral("合同名称"), QStringLiteral("合同类型"),
                                               QStringLiteral("对应部门"), QStringLiteral("合同状态"), QStringLiteral("开口合同")});
    Insert plan(QStringLiteral("合同收款计划表"), {QStringLiteral("合同编号"), QStringLiteral("收款日期"), QStringLiteral("收款金额"),
                                              QStringLiteral("余额")});
    Insert receipt(QStringLiteral("合同收款记录"), {QStringLiteral("合同收款计划ID"), QStringLiteral("收款日期"), QStringLiteral("收款金额"),
                                               QStringLiteral("入库单编号"), QStringLiteral("票据编号"), QStringLiteral("作废")});
    const QDate base(2020, 1, 1);
    // Plan lines fall due a month apart from 2020-01-01, each 100000 with 余额 left at the full
    // amount; each record goes to a plan line of the same contract picked at random.
    auto addContract = [&](const QString &n, int planCount, int recordCount) {
        contract({n, QStringLiteral("广告位经营合同"), QStringLiteral("SK01"), QStringLiteral("B001"), QStringLiteral("履行中"), 0});
        ++out.contracts;
        std::vector<qint64> ids;
        for (int p = 0; p < planCount; ++p) {
            ids.push_back(plan({n, base.addMonths(p).toString(QStringLiteral("yyyy-MM-dd 00:00:00")), 100000.0, 100000.0}));
            ++out.planLines;
        }
        for (int r = 0; r < recordCount; ++r) {
            // 入库单编号 changes every hundred records (RK0 for 0 to 99); the bill number is the index
            // padded to eight digits.
            receipt({ids[size_t(random.bounded(int(ids.size())))],
                     base.addDays(random.bounded(2000)).toString(QStringLiteral("yyyy-MM-dd 10:00:00")),
                     (100 + random.bounded(100000)) / 100.0, QStringLiteral("RK%1").arg(r / 100),
                     QStringLiteral("%1").arg(r, 8, 10, QLatin1Char('0')), 0});
            ++out.records;
        }
    };
    // Counted before adding, so totalRecords includes receipt records already in the table.
    const int existing = db::scalar(QStringLiteral("SELECT COUNT(*) FROM 合同收款记录")).toInt();
    addContract(number, plans, records);
    // Further contracts of four plan lines take at most 100 records each until the total is
    // reached: 1000 existing, 50 on the first contract and a total of 1300 leave 250, added as
    // 100, 100 and 50. Nothing is added once the total is already held.
    for (int i = 0; existing + out.records < totalRecords; ++i)
        addContract(QStringLiteral("SKH-%1").arg(i + 1, 8, 10, QLatin1Char('0')), 4,
                    std::min(100, totalRecords - existing - out.records));
    transaction.commit();
    return out;
}
// The temporary folder holding the database and the message recorder live as long as the
// GeneratedDatabase.
struct GeneratedDatabase::State {
    QTemporaryDir home;
    platform::PromptRecorder prompts;
};

// argv[1] gives the contract count; text that is not a number gives 0.
GeneratedDatabase::GeneratedDatabase(int argc, char **argv) : m_state(new State)
{
    platform::setUpHeap(); // as the program sets it at its start
    const int contracts = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    // Set before the database opens, so the program folder is the temporary folder that holds
    // bench.sqlite.
    platform::ProgramFolder::setPath(m_state->home.path());
    db::DbConnection::openEmbedded(m_state->home.filePath(QStringLiteral("bench.sqlite")), false);
    QElapsedTimer t;
    t.start();
    // Uses the default 40 departments and seed 2024, so the same count gives the same data; the
    // time printed covers generation alone.
    data = generateContracts(contracts);
    std::printf("generated %d contracts in %d departments, %d plan lines, %d money records in %.1f s\n", data.contracts,
                data.departments, data.planLines, data.records, t.nsecsElapsed() / 1e9);
}

// Deleting State lets QTemporaryDir remove the temporary folder with the database file, its
// default behaviour.
GeneratedDatabase::~GeneratedDatabase() { delete m_state; }

QStringList GeneratedDatabase::messages() const { return m_state->prompts.texts(); }

void GeneratedDatabase::signInAt(const QString &postCode) const
{
    // In order: user 1001, the name, department B001 and its name 第1管理处, the post given, and role
    // 合同管理员.
    shell::Session::signIn().setValues({QStringLiteral("1001"), QStringLiteral("张明"), QStringLiteral("B001"),
                                        QStringLiteral("第1管理处"), postCode, QStringLiteral("合同管理员")});
}

} // namespace bench
