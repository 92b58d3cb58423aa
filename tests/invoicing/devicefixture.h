/*
 * Fixture for the invoicing tests that drive the key simulator. Its constructor sets the
 * simulator's state path, seeds the state, registers the simulator library, signs a user into
 * department D10 and inserts the server, taxpayer and key rows. The static helpers add more key
 * rows and blank invoices to the same database. writeState, addState and state all work on the one
 * file that statePath names, so a test can change or read the simulator's state between calls.
 */
#pragma once
// A test database with the key settings of one department, and the simulator of the key with a
// state file of its own.
#include "platform/settingsstore.h"
#include "shell/signin.h"
#include "support/testdb.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

class DeviceFixture {
public:
    using TestDb = testing_support::TestDb;

    DeviceFixture()
    {
        // statePath works here because m_dir is constructed before the constructor body runs. The
        // variable is set before any state is written.
        qputenv("TAXDEVICE_SIM_STATE", statePath().toLocal8Bit());
        writeState({{"password", "pw&1"}, {"keyno", "ABC123"}, {"code", "144031900111"}, {"next", "00000101"}});
        (void)platform::SettingsStore::setValue(QStringLiteral("TaxDevice"), QStringLiteral("Library"),
                                          QStringLiteral(TAXDEVICE_SIM_PATH));
        // The sign-in's department code D10 matches the key row inserted below.
        shell::Session::signIn().setValues({QStringLiteral("1001"), QStringLiteral("张明"), QStringLiteral("D10"),
                                            QStringLiteral("东湖管理处"), QStringLiteral("P10"), QStringLiteral("主任")});
        TestDb::insert(QStringLiteral("开票服务器及纳税人设置"),
                       {{QStringLiteral("开票服务器域名"), QStringLiteral("10.0.0.8")},
                        {QStringLiteral("服务器端口号"), QStringLiteral("8001")},
                        {QStringLiteral("纳税人识别号"), QStringLiteral("91440300TAX")},
                        {QStringLiteral("纳税人名称"), QStringLiteral("凯斯林物业")},
                        {QStringLiteral("纳税人地址电话"), QStringLiteral("总部地址")},
                        {QStringLiteral("纳税人银行账号"), QStringLiteral("总部银行")}});
        // This key row is for office 01 of D10, with the default address and a withdrawn value
        // left as an invalid QVariant.
        keyRow(QStringLiteral("D10"), QStringLiteral("01"), QStringLiteral("KEY10"), QStringLiteral("ABC-123"));
    }

    static void keyRow(const QString &dept, const QString &office, const QString &keyId, const QString &sn,
                       const QVariant &withdrawn = {}, const QVariant &address = QStringLiteral("东湖路1号"))
    {
        TestDb::insert(QStringLiteral("开票部门对应税控钥匙设置"),
                       {{QStringLiteral("部门代号"), dept}, {QStringLiteral("管理处代号"), office},
                        {QStringLiteral("部门名称"), QStringLiteral("东湖管理处")},
                        {QStringLiteral("开票机器地点"), QStringLiteral("前台")},
                        {QStringLiteral("税控钥匙标识"), keyId}, {QStringLiteral("税控钥匙密码"), QStringLiteral("pw&1")},
                        {QStringLiteral("税控钥匙SN"), sn}, {QStringLiteral("营业地址及电话"), address},
                        {QStringLiteral("开户银行及账号"), QStringLiteral("工行 123")},
                        {QStringLiteral("删除日期"), withdrawn}});
    }

    // A blank paper invoice number in a book issued to the department.
    static void blankInvoice(const QString &number, const QString &batch, const QString &dept)
    {
        TestDb::insert(QStringLiteral("票据"), {{QStringLiteral("入库单编号"), batch}, {QStringLiteral("票据编号"), number}});
        // A batch gets its issue record and issue list row only once. A second invoice of the same
        // batch finds the list row and skips this step. For batch "B1" the issue number is
        // "LY-B1".
        if (TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 票据领用清单 WHERE 入库单编号 = ?"), {batch}).toInt() == 0) {
            const QString issue = QStringLiteral("LY-") + batch;
            TestDb::insert(QStringLiteral("票据领用记录"),
                           {{QStringLiteral("票据领用记录编号"), issue}, {QStringLiteral("领用部门代号"), dept}});
            TestDb::insert(QStringLiteral("票据领用清单"),
                           {{QStringLiteral("领用记录编号"), issue}, {QStringLiteral("入库单编号"), batch}});
        }
    }

    QString statePath() const { return m_dir.filePath(QStringLiteral("sim.state")); }

    void writeState(const QList<QPair<QString, QString>> &values)
    {
        QFile f(statePath());
        // Failing to open the file aborts the whole test run.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("state file");
        // The stream is declared after the file, so it is destroyed, and flushes, before the file
        // closes.
        QTextStream out(&f);
        for (const auto &[k, v] : values)
            out << k << '=' << v << '\n';
    }
    void addState(const QString &key, const QString &value)
    {
        QFile f(statePath());
        if (!f.open(QIODevice::Append))
            qFatal("state file");
        // Appends one key=value line as UTF-8 and leaves the earlier lines in place.
        f.write((key + QLatin1Char('=') + value + QLatin1Char('\n')).toUtf8());
    }
    QString state() const
    {
        QFile f(statePath());
        // Returns an empty string when the file cannot be opened, for instance before anything was
        // written.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    TestDb db;

private:
    // The directory is declared after db, so it and the state file are removed before the
    // database.
    QTemporaryDir m_dir;
};
