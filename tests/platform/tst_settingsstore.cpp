// The settings file as a person writes it by hand: every key gives back the text after "=", and
// what the program writes it reads back the same.
#include "platform/dialogrunner.h"
#include "platform/printer.h"
#include "platform/printerchoice.h"
#include "platform/settingsstore.h"
#include "platform/systemerror.h"
#include "support/fulldisk.h"
#include "support/readonlydisk.h"
#include "support/testmain.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <sys/wait.h>
#include <unistd.h>
#include <QScopeGuard>
#include <QDir>
#include <QMap>
#include <QDirIterator>

using platform::SettingsStore;

namespace {

// Points the store at a file of its own for one test.
class OwnFile {
public:
    OwnFile() : m_previous(SettingsStore::location()) { SettingsStore::useFile(path()); }
    ~OwnFile() { SettingsStore::useFile(m_previous); }
    QString path() const { return m_dir.filePath(QStringLiteral("settings.ini")); }
    void write(const QByteArray &text) const
    {
        QFile f(path());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    QString text() const { return QString::fromUtf8(bytes()); }
    QByteArray bytes() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// 打印设置 answered by the keys and the mouse: the next printer in the list, then OK.
int nextPrinterChosen(QDialog &d)
{
    d.show();
    auto *list = d.findChild<QComboBox *>(QStringLiteral("printers"));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::mouseClick(d.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    return d.result();
}

// The id of a process that has ended.
pid_t deadProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// What keeps 打印设置 from storing the choice.
enum class Blocked { Folder, DiskFull, FileReadOnly, DiskReadOnly };

} // namespace

class SettingsStoreTest : public QObject {
    Q_OBJECT
private slots:
    void handWrittenValuesReadAsWritten_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("value");
        QTest::newRow("host and port") << QByteArray("Svr=dbhost,1433") << QStringLiteral("dbhost,1433");
        QTest::newRow("named instance") << QByteArray("Svr=DBHOST\\SQLEXPRESS") << QStringLiteral("DBHOST\\SQLEXPRESS");
        QTest::newRow("semicolon in a password") << QByteArray("PWD=Pa;ss9") << QStringLiteral("Pa;ss9");
        QTest::newRow("blanks around") << QByteArray("  PWD =  a b  ") << QStringLiteral("a b");
        QTest::newRow("quotes keep blanks") << QByteArray("PWD=\" x, y \"") << QStringLiteral(" x, y ");
        QTest::newRow("Chinese name") << QByteArray("DBname=合同库") << QStringLiteral("合同库");
        QTest::newRow("empty") << QByteArray("Svr=") << QString();
        QTest::newRow("hash and percent") << QByteArray("PWD=#1%U4E00\\n") << QStringLiteral("#1%U4E00\\n");
    }
    void handWrittenValuesReadAsWritten()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, value);
        OwnFile file;
        file.write("; the database this workstation works on\n[DBConfig]\n" + line + "\nUID=sa\n");
        const QString key = QString::fromUtf8(line).section(QLatin1Char('='), 0, 0).trimmed();
        QCOMPARE(SettingsStore::value(QStringLiteral("DBConfig"), key, QStringLiteral("fallback")), value);
        QVERIFY(SettingsStore::contains(QStringLiteral("DBConfig"), key));
        QCOMPARE(SettingsStore::value(QStringLiteral("DBConfig"), QStringLiteral("UID")), QStringLiteral("sa"));
        QVERIFY(SettingsStore::readable());
    }

    // Names in any letter case, as the registry reads them; a key given again reads as its later
    // line, whatever case either is written in.
    void handWrittenNamesReadAsAPersonMeansThem_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("server");
        QTest::newRow("lower case") << QByteArray("[dbconfig]\nsvr=127.0.0.1,1\nuid=sa\n") << QStringLiteral("127.0.0.1,1");
        QTest::newRow("upper case") << QByteArray("[DBCONFIG]\nSVR=127.0.0.1,1\nUID=sa\n") << QStringLiteral("127.0.0.1,1");
        QTest::newRow("given twice") << QByteArray("[DBConfig]\nSvr=oldhost\nUID=sa\nSvr=dbhost,1433\n") << QStringLiteral("dbhost,1433");
        QTest::newRow("twice, cases apart") << QByteArray("[DBConfig]\nSvr=oldhost\nUID=sa\n[dbconfig]\nSVR=dbhost,1433\n")
                                            << QStringLiteral("dbhost,1433");
    }
    void handWrittenNamesReadAsAPersonMeansThem()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, server);
        OwnFile own;
        own.write(file);
        QVERIFY(SettingsStore::contains(QStringLiteral("DBConfig"), QStringLiteral("Svr")));
        QCOMPARE(SettingsStore::value(QStringLiteral("DBConfig"), QStringLiteral("Svr")), server);
        QCOMPARE(SettingsStore::value(QStringLiteral("DBConfig"), QStringLiteral("UID")), QStringLiteral("sa"));
        // What the program writes then goes under the names as the file spells them, into the lines
        // there; the rest of the file stays as written.
        QVERIFY(SettingsStore::setValue(QStringLiteral("DBConfig"), QStringLiteral("PWD"), QStringLiteral("x")));
        QVERIFY(SettingsStore::setValue(QStringLiteral("DBConfig"), QStringLiteral("UID"), QStringLiteral("app")));
        const QString text = own.text();
        const QString written = QString::fromUtf8(file);
        QCOMPARE(text.count(QLatin1Char('[')), written.count(QLatin1Char('[')));
        QCOMPARE(text.count(QStringLiteral("svr="), Qt::CaseInsensitive), written.count(QStringLiteral("svr="), Qt::CaseInsensitive));
        QCOMPARE(text.count(QStringLiteral("uid="), Qt::CaseInsensitive), 1);
        QCOMPARE(text.count(QStringLiteral("pwd="), Qt::CaseInsensitive), 1);
        QCOMPARE(SettingsStore::value(QStringLiteral("dbconfig"), QStringLiteral("SVR")), server);
        QCOMPARE(SettingsStore::value(QStringLiteral("DBConfig"), QStringLiteral("UID")), QStringLiteral("app"));
        QCOMPARE(SettingsStore::value(QStringLiteral("DBConfig"), QStringLiteral("PWD")), QStringLiteral("x"));
    }

    // What the program writes reads back as it was given, and stays a file a person can read and
    // edit: the values as they stand, keys already there kept.
    void writtenValuesReadBack()
    {
        OwnFile file;
        file.write("[DBConfig]\nSvr=DBHOST\\SQLEXPRESS\n");
        const QStringList values{QStringLiteral("dbhost,1433"), QStringLiteral("Pa;ss9"), QStringLiteral("C:\\打印\\x.xlsx"),
                                 QStringLiteral("  blanks  "), QStringLiteral("\"quoted\""), QString(),
                                 QStringLiteral("/a/b.xlsx\n/a/c d.xlsx\n")};
        for (int i = 0; i < values.size(); ++i)
            QVERIFY(SettingsStore::setValue(QStringLiteral("Test"), QStringLiteral("K%1").arg(i), values.at(i)));
        QVERIFY(SettingsStore::setValue(QStringLiteral("DBConfig"), QStringLiteral("PWD"), QStringLiteral("Pa;ss9")));
        for (int i = 0; i < values.size(); ++i)
            QCOMPARE(SettingsStore::value(QStringLiteral("Test"), QStringLiteral("K%1").arg(i)), values.at(i));
        QCOMPARE(SettingsStore::value(QStringLiteral("DBConfig"), QStringLiteral("Svr")), QStringLiteral("DBHOST\\SQLEXPRESS"));
        const QString text = file.text();
        for (const char *line : {"Svr=DBHOST\\SQLEXPRESS\n", "PWD=Pa;ss9\n", "K0=dbhost,1433\n", "K2=C:\\打印\\x.xlsx\n",
                                 "K6=/a/b.xlsx\nK6+=/a/c d.xlsx\nK6+=\n"})
            QVERIFY2(text.contains(QString::fromUtf8(line)), qPrintable(text));
    }

    // A setting the program stores changes its own line (the later one of a key given twice, with
    // the further lines of its value) or adds one at the end of its section; every other byte of
    // what a person wrote stays: comments, blank lines, line ends, a value written in GBK.
    void storingKeepsWhatAPersonWrote_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");
        const QByteArray gbkPassword = "PWD=\xc3\xdc\xc2\xeb" "9"; // 密码9 in GBK
        QTest::newRow("comments and a GBK value")
            << "; the database\r\n[DBConfig]\r\n" + gbkPassword + "\r\nSvr=db\r\n\r\n[Printer]\r\n; the voucher printer\r\nName=old\r\n"
            << "Printer" << "Name" << "财务室"
            << "; the database\r\n[DBConfig]\r\n" + gbkPassword + "\r\nSvr=db\r\n\r\n[Printer]\r\n; the voucher printer\r\nName=财务室\r\n";
        QTest::newRow("given twice: the later line")
            << QByteArray("[Printer]\nName=a\nPaper=A4\n name = b \n; end\n") << "printer" << "NAME" << "c"
            << QByteArray("[Printer]\nName=a\nPaper=A4\nname=c\n; end\n");
        QTest::newRow("several lines replaced by one")
            << QByteArray("[Export]\nFiles=/a\nFiles+=/b\n; kept\nOther=1\nFiles+=/c\n") << "Export" << "Files" << "/d"
            << QByteArray("[Export]\nFiles=/d\n; kept\nOther=1\n");
        QTest::newRow("one line made several")
            << QByteArray("[Export]\nFiles=/a\nOther=1\n") << "Export" << "Files" << "/d\n/e f"
            << QByteArray("[Export]\nFiles=/d\nFiles+=/e f\nOther=1\n");
        QTest::newRow("new key at the end of its section")
            << QByteArray("[Printer]\nName=a\n\n; next\n[Other]\nX=1\n[printer]\nPaper=A4") << "Printer" << "Orientation" << "Landscape"
            << QByteArray("[Printer]\nName=a\n\n; next\n[Other]\nX=1\n[printer]\nPaper=A4\nOrientation=Landscape\n");
        QTest::newRow("new section")
            << QByteArray("; only a comment") << "Printer" << "Name" << "HP"
            << QByteArray("; only a comment\n\n[Printer]\nName=HP\n");
        QTest::newRow("subkey") << QByteArray("[HKEY_LOCAL_MACHINE]\n; tools\nSoftware\\Tools\\Path=x\n")
                                << "HKEY_LOCAL_MACHINE" << "Software/Tools/Path" << " y "
                                << QByteArray("[HKEY_LOCAL_MACHINE]\n; tools\nSoftware\\Tools\\Path=\" y \"\n");
    }
    void storingKeepsWhatAPersonWrote()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        OwnFile file;
        file.write(before);
        QVERIFY(SettingsStore::setValue(section, key, value));
        QCOMPARE(file.bytes(), after);
        QCOMPARE(SettingsStore::value(section, key), value);
    }

    // 打印设置 stores the printer, paper and orientation chosen; the file keeps what a person wrote
    // in it, the password in GBK included.
    void printSetupKeepsTheRestOfTheFile()
    {
        OwnFile file;
        const QByteArray written = "; settings of this workstation\n[DBConfig]\nPWD=\xc3\xdc\xc2\xeb" "9\n\n[Printer]\n; chosen in 打印设置\nName=前台\n";
        file.write(written);
        platform::StagedPrintSystem printers;
        printers.add({QStringLiteral("前台"), {QPageSize(QPageSize::A4), QPageLayout::Portrait}, {}, {}, {}});
        printers.add({QStringLiteral("财务室"), {QPageSize(QPageSize::A4), QPageLayout::Portrait}, {}, {}, {}}, true);
        platform::ScopedDialogHandler handler(nextPrinterChosen);
        QVERIFY(platform::PrinterChoice::choose(nullptr));
        QCOMPARE(platform::PrinterChoice::current(), QStringLiteral("财务室"));
        const QByteArray now = file.bytes();
        QVERIFY2(now.startsWith("; settings of this workstation\n[DBConfig]\nPWD=\xc3\xdc\xc2\xeb" "9\n\n[Printer]\n; chosen in 打印设置\nName=财务室\n"),
                 now.constData());
        QVERIFY2(now.contains("\nOrientation=Portrait\n") && now.contains("\nPaper=A4\n"), now.constData());
    }

    // 打印设置 where the settings file cannot be written: its folder cannot be made, the disk fills
    // up as the file is written (a person's file of 9,152 bytes, its [DBConfig] and comments, on a
    // disk with 4 KB left, so that the last buffered bytes fail as they are flushed), the person
    // marked the file read-only, or the disk it is on is only read. Told, naming the file and the
    // cause; the file byte for byte as it was, read-only where it was, no work file beside it, and
    // nothing taken as chosen; the next 打印设置 once the file can be written stores the choice,
    // every other byte as it was.
    void printSetupNotStoredIsTold_data()
    {
        QTest::addColumn<Blocked>("blocked");
        QTest::addColumn<QString>("cause");
        QTest::newRow("a folder that cannot be made") << Blocked::Folder << QStringLiteral("保存位置中有一段不是文件夹，请检查保存位置");
        QTest::newRow("the disk full") << Blocked::DiskFull << QStringLiteral("磁盘已满或文件超过了磁盘允许的大小，请腾出磁盘空间后再试");
        QTest::newRow("the file read-only") << Blocked::FileReadOnly << QStringLiteral("没有写入该文件夹或文件的权限");
        QTest::newRow("the disk read-only") << Blocked::DiskReadOnly << QStringLiteral("保存位置所在的磁盘只能读取，不能写入");
    }
    void printSetupNotStoredIsTold()
    {
        QFETCH(Blocked, blocked);
        QFETCH(QString, cause);
        const bool folderBlocked = blocked == Blocked::Folder;
        const bool readOnly = blocked == Blocked::FileReadOnly;
        QTemporaryDir dir;
        std::optional<testing_support::ReadOnlyDisk> disk;
        if (blocked == Blocked::DiskReadOnly) {
            disk.emplace(dir.path());
            if (!disk->mounted())
                QSKIP(qPrintable(disk->why()));
        }
        if (folderBlocked) {
            QFile blocking(dir.filePath(QStringLiteral("blocked")));
            QVERIFY(blocking.open(QIODevice::WriteOnly));
        }
        const QString previous = SettingsStore::location();
        const QString path = dir.filePath(folderBlocked ? QStringLiteral("blocked/settings.ini") : QStringLiteral("settings.ini"));
        SettingsStore::useFile(path);
        const auto back = qScopeGuard([&previous] { SettingsStore::useFile(previous); });
        QByteArray before = "; 本机的设置\r\n[DBConfig]\r\nSvr=db-host,1433\r\nUID=app\r\nPWD=\xc3\xdc\xc2\xeb" "9\r\n\r\n";
        const QByteArray printer = QStringLiteral("[Printer]\r\nName=前台\r\n").toUtf8();
        for (int i = 0; before.size() + 50 + printer.size() < 9152; ++i)
            before += "; " + QByteArray::number(i).rightJustified(5, '0') + ' ' + QByteArray(40, 'x') + "\r\n";
        before += "; " + QByteArray(9152 - before.size() - printer.size() - 4, '-') + "\r\n" + printer;
        if (!folderBlocked) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(before), qint64(9152));
        }
        const QFileDevice::Permissions readable = QFileDevice::ReadOwner | QFileDevice::ReadGroup;
        if (readOnly)
            QVERIFY(QFile::setPermissions(path, readable));
        if (disk)
            QVERIFY(disk->readOnly());
        platform::StagedPrintSystem printers;
        printers.add({QStringLiteral("前台"), {QPageSize(QPageSize::A4), QPageLayout::Portrait}, {}, {}, {}}, true);
        printers.add({QStringLiteral("财务室"), {QPageSize(QPageSize::A4), QPageLayout::Portrait}, {}, {}, {}});
        platform::PromptRecorder prompts;
        platform::ScopedDialogHandler handler(nextPrinterChosen);
        {
            std::optional<testing_support::FullDisk> full;
            if (blocked == Blocked::DiskFull || folderBlocked)
                full.emplace(4096);
            QVERIFY(!platform::PrinterChoice::choose(nullptr));
        }
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("打印设置没有保存：设置文件“%1”无法写入：%2。")
                                                  .arg(QDir::toNativeSeparators(path), cause)});
        QCOMPARE(platform::PrinterChoice::current(), QStringLiteral("前台"));
        if (!folderBlocked) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), before);
            QCOMPARE(SettingsStore::value(QStringLiteral("DBConfig"), QStringLiteral("Svr")), QStringLiteral("db-host,1433"));
            if (readOnly)
                QCOMPARE(testing_support::givenPermissions(path), readable);
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{folderBlocked ? QStringLiteral("blocked") : QStringLiteral("settings.ini")});
        if (folderBlocked)
            return;
        // Once the disk has room, or the file may be written again, 打印设置 stores the choice, and
        // every other byte of the file stays.
        if (readOnly)
            QVERIFY(QFile::setPermissions(path, readable | QFileDevice::WriteOwner));
        if (disk)
            QVERIFY(disk->writable());
        prompts.clear();
        QVERIFY(platform::PrinterChoice::choose(nullptr));
        QVERIFY(prompts.texts().isEmpty());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before.chopped(printer.size())
                                  + QStringLiteral("[Printer]\r\nName=财务室\r\nPaper=A4\r\nOrientation=Portrait\r\n").toUtf8());
    }

    // 打印设置 on a settings file reached through links, relative or absolute, in the folder or
    // in others, through a folder that is itself a link: the choice goes into the file at the end
    // of the chain, every other byte of it as it was, and every link stays the link it was, with
    // nothing left beside them. A chain that ends where no file is makes the file there, as a
    // write through it does in any other program; one that comes round to itself is told and
    // writes nothing. Links are "name>target", made in this order; the settings file is the first
    // link's name, or the entry without a target, a path as given; `file` the one that takes the
    // choice.
    void printSetupReachesTheFileBehindItsLinks_data()
    {
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<QString>("file"); // empty: the loop is told
        const QString person = QStringLiteral("mine/settings.ini");
        QTest::newRow("one link") << QStringList{QStringLiteral("settings.ini>mine/settings.ini")} << person;
        QTest::newRow("two links") << QStringList{QStringLiteral("settings.ini>middle.ini"), QStringLiteral("middle.ini>mine/settings.ini")}
                                   << person;
        QTest::newRow("two absolute links") << QStringList{QStringLiteral("settings.ini>@/middle.ini"),
                                                           QStringLiteral("middle.ini>@/mine/settings.ini")}
                                            << person;
        QTest::newRow("links in other folders") << QStringList{QStringLiteral("a/settings.ini>../b/middle.ini"),
                                                               QStringLiteral("b/middle.ini>../c/last.ini"),
                                                               QStringLiteral("c/last.ini>../mine/settings.ini")}
                                                << person;
        // conf is a link to a/deep: the next link's "../.." is read from a/deep, as the system reads it.
        QTest::newRow("through a linked folder") << QStringList{QStringLiteral("conf>a/deep"), QStringLiteral("conf/settings.ini>../../b/middle.ini"),
                                                                QStringLiteral("b/middle.ini>../mine/settings.ini")}
                                                 << person;
        // conf is a link to a/deep: "conf/.." is a, as the system walks the path, not the folder conf
        // stands in.
        QTest::newRow("a linked folder followed by ..") << QStringList{QStringLiteral("conf/../settings.ini"), QStringLiteral("conf>a/deep"),
                                                                       QStringLiteral("a/settings.ini>../mine/settings.ini")}
                                                        << person;
        QTest::newRow("a chain ending where no file is") << QStringList{QStringLiteral("settings.ini>middle.ini"),
                                                                        QStringLiteral("middle.ini>mine/new.ini")}
                                                         << QStringLiteral("mine/new.ini");
        QTest::newRow("a loop") << QStringList{QStringLiteral("settings.ini>middle.ini"), QStringLiteral("middle.ini>settings.ini")} << QString();
    }
    void printSetupReachesTheFileBehindItsLinks()
    {
        QFETCH(QStringList, links);
        QFETCH(QString, file);
        QTemporaryDir dir;
        const QDir root(dir.path());
        for (const char *folder : {"mine", "a/deep", "b", "c"})
            QVERIFY(root.mkpath(QString::fromLatin1(folder)));
        const QByteArray before = "; 本机的设置\r\n[DBConfig]\r\nSvr=db-host,1433\r\n\r\n[Printer]\r\nName=前台\r\n";
        {
            QFile person(root.filePath(QStringLiteral("mine/settings.ini")));
            QVERIFY(person.open(QIODevice::WriteOnly));
            QCOMPARE(person.write(before), qint64(before.size()));
        }
        QString settings;
        QMap<QString, QString> made; // each link's path and its target
        for (const QString &link : links) {
            if (!link.contains(QLatin1Char('>'))) {
                settings = root.filePath(link);
                continue;
            }
            const QString name = link.section(QLatin1Char('>'), 0, 0);
            QString target = link.section(QLatin1Char('>'), 1);
            target.replace(QLatin1Char('@'), dir.path());
            QCOMPARE(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(root.filePath(name)).constData()), 0);
            made.insert(root.filePath(name), target);
            if (settings.isEmpty() && name.endsWith(QStringLiteral(".ini")))
                settings = root.filePath(name);
        }
        const auto everything = [&root] {
            QStringList all;
            for (QDirIterator it(root.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                 QDirIterator::Subdirectories);
                 it.hasNext();)
                all << root.relativeFilePath(it.next());
            all.sort();
            return all;
        };
        const QStringList entries = everything();
        const QString previous = SettingsStore::location();
        SettingsStore::useFile(settings);
        const auto back = qScopeGuard([&previous] { SettingsStore::useFile(previous); });
        platform::StagedPrintSystem printers;
        printers.add({QStringLiteral("前台"), {QPageSize(QPageSize::A4), QPageLayout::Portrait}, {}, {}, {}}, true);
        printers.add({QStringLiteral("财务室"), {QPageSize(QPageSize::A4), QPageLayout::Portrait}, {}, {}, {}});
        platform::PromptRecorder prompts;
        platform::ScopedDialogHandler handler(nextPrinterChosen);
        const bool stored = platform::PrinterChoice::choose(nullptr);
        for (auto link = made.cbegin(); link != made.cend(); ++link) {
            char target[4096];
            const ssize_t n = ::readlink(QFile::encodeName(link.key()).constData(), target, sizeof target);
            QCOMPARE(n > 0 ? QFile::decodeName(QByteArray(target, n)) : QString(), link.value());
        }
        if (file.isEmpty()) {
            QVERIFY(!stored);
            QCOMPARE(prompts.texts(), QStringList{QStringLiteral("打印设置没有保存：设置文件“%1”无法写入：%2。")
                                                      .arg(QDir::toNativeSeparators(settings), platform::systemErrorText(ELOOP))});
            QCOMPARE(everything(), entries);
            QFile person(root.filePath(QStringLiteral("mine/settings.ini")));
            QVERIFY(person.open(QIODevice::ReadOnly));
            QCOMPARE(person.readAll(), before);
            return;
        }
        QVERIFY(stored);
        QVERIFY(prompts.texts().isEmpty());
        QFile written(root.filePath(file));
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray chosen = QStringLiteral("Name=财务室\r\nPaper=A4\r\nOrientation=Portrait\r\n").toUtf8();
        QStringList expected = entries;
        if (!expected.contains(file)) {
            QCOMPARE(written.readAll(), QByteArray("[Printer]\r\n" + chosen).replace("\r\n", "\n")); // a new file's line ends
            expected << file;
            expected.sort();
        } else {
            QCOMPARE(written.readAll(), before.chopped(QByteArray("Name=前台\r\n").size()) + chosen);
        }
        QCOMPARE(everything(), expected);
        QCOMPARE(platform::PrinterChoice::current(), QStringLiteral("财务室"));
    }

    // Keys under subkeys (the registry's paths) and the program's defaults.
    void subkeysAndDefaults()
    {
        OwnFile file;
        file.write("[HKEY_LOCAL_MACHINE]\nSoftware\\Tools\\Path=/usr/bin/x,y\n");
        QCOMPARE(SettingsStore::value(QStringLiteral("HKEY_LOCAL_MACHINE"), QStringLiteral("Software/Tools/Path")),
                 QStringLiteral("/usr/bin/x,y"));
        QVERIFY(SettingsStore::setValue(QStringLiteral("HKEY_LOCAL_MACHINE"), QStringLiteral("Software/Tools/Other"), QStringLiteral("1")));
        QVERIFY2(file.text().contains(QStringLiteral("Software\\Tools\\Other=1\n")), qPrintable(file.text()));
        QCOMPARE(SettingsStore::value(QStringLiteral("HKEY_LOCAL_MACHINE"), QStringLiteral("Software/Tools/Path")),
                 QStringLiteral("/usr/bin/x,y"));
        QCOMPARE(SettingsStore::value(QStringLiteral("DBConfig"), QStringLiteral("Driver")), QStringLiteral("FreeTDS"));
        QCOMPARE(SettingsStore::value(QStringLiteral("CompanyName"), QStringLiteral("Name")), QStringLiteral("Kessling物业管理有限公司"));
        QCOMPARE(SettingsStore::value(QStringLiteral("Contact"), QStringLiteral("Url"), QStringLiteral("none")), QStringLiteral("none"));
    }

    // A settings file that is there but that this user may not read (written by another user, who
    // left it writable to all) is not written over with the one setting stored: told, and every
    // byte of it stays.
    void aFileThatCannotBeReadIsNotWrittenOver()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        const QByteArray before = "[DBConfig]\r\nSvr=db-host,1433\r\n";
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(before), qint64(before.size()));
        }
        const QString previous = SettingsStore::location();
        SettingsStore::useFile(path);
        const auto back = qScopeGuard([&previous] { SettingsStore::useFile(previous); });
        // Root reads every file: the store is asked as another user, for whom the folder is open.
        const bool root = ::geteuid() == 0;
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777)));
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther));
        if (root)
            QCOMPARE(::setresuid(65534, 65534, 0), 0);
        const platform::FileWritten written = SettingsStore::setValue(QStringLiteral("Printer"), QStringLiteral("Name"), QStringLiteral("前台"));
        if (root)
            QCOMPARE(::setresuid(0, 0, 0), 0);
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QVERIFY(!written.ok());
        QCOMPARE(written.reason(), QStringLiteral("没有写入该文件夹或文件的权限"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("settings.ini")});
    }

    // Another store that holds the file past the wait (a program hung in its write) is not written
    // past: the setting is not stored, told as such, and stored once the other is done. A lock left
    // by a program that ended is taken over at once.
    void aFileAnotherStoreHoldsIsNotWrittenPast()
    {
        OwnFile file;
        file.write("[Printer]\r\nName=前台\r\n");
        {
            // Written as a live process leaves it: this one's id, on this host.
            QLockFile other(file.path() + QStringLiteral(".lock"));
            QVERIFY(other.tryLock(0));
            const platform::FileWritten written = SettingsStore::setValue(QStringLiteral("Printer"), QStringLiteral("Name"), QStringLiteral("财务"));
            QVERIFY(!written.ok());
            QCOMPARE(written.reason(), QStringLiteral("另一个窗口或程序正在写入该文件，等候5秒后仍未写完，请稍后再试"));
            QCOMPARE(file.bytes(), QByteArray("[Printer]\r\nName=前台\r\n"));
        }
        QVERIFY(SettingsStore::setValue(QStringLiteral("Printer"), QStringLiteral("Name"), QStringLiteral("财务")));
        QCOMPARE(SettingsStore::value(QStringLiteral("Printer"), QStringLiteral("Name")), QStringLiteral("财务"));

        // A lock whose process is gone.
        {
            QFile stale(file.path() + QStringLiteral(".lock"));
            QVERIFY(stale.open(QIODevice::WriteOnly));
            stale.write(QByteArray::number(deadProcess()) + "\ncontracts\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        }
        QVERIFY(SettingsStore::setValue(QStringLiteral("Printer"), QStringLiteral("Name"), QStringLiteral("前台")));
        QCOMPARE(SettingsStore::value(QStringLiteral("Printer"), QStringLiteral("Name")), QStringLiteral("前台"));
    }

    // The store's lock beside the settings file is its own, made anew by each store: a link at its
    // name (to a file another program just wrote, or to no file) is never written or read through,
    // nor waited for as another store's lock: taken away, the link alone, and the setting stored at
    // once; what it leads to stays byte for byte, and nothing is made where it leads. A folder there
    // is told by what it is, the setting not stored.
    void whatStandsAtTheLocksNameIsNotTakenForALock_data()
    {
        QTest::addColumn<QString>("stands");
        QTest::newRow("a link to another program's file") << "link to a file";
        QTest::newRow("a link to no file") << "link to nothing";
        QTest::newRow("a folder") << "folder";
    }
    void whatStandsAtTheLocksNameIsNotTakenForALock()
    {
        QFETCH(QString, stands);
        OwnFile file;
        file.write("[Printer]\r\nName=前台\r\n");
        QTemporaryDir elsewhere;
        const QString lock = file.path() + QStringLiteral(".lock"), minutes = elsewhere.filePath(QStringLiteral("会议纪要.txt"));
        {
            QFile f(minutes);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("minutes\n") == 8);
        }
        if (stands == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(lock));
        else
            QVERIFY(QFile::link(stands == QLatin1String("link to a file") ? minutes : elsewhere.filePath(QStringLiteral("新文件")), lock));
        const platform::FileWritten written = SettingsStore::setValue(QStringLiteral("Printer"), QStringLiteral("Name"), QStringLiteral("财务"));
        if (stands == QLatin1String("folder")) {
            QVERIFY(!written.ok());
            QCOMPARE(written.reason(), QStringLiteral("它的锁文件“%1”的位置上是一个文件夹，不是文件，请把该文件夹移走或改名后再试")
                                           .arg(QDir::toNativeSeparators(lock)));
            QCOMPARE(file.bytes(), QByteArray("[Printer]\r\nName=前台\r\n"));
            QVERIFY(QFileInfo(lock).isDir());
            return;
        }
        QVERIFY2(written.ok(), qPrintable(written.reason()));
        QCOMPARE(SettingsStore::value(QStringLiteral("Printer"), QStringLiteral("Name")), QStringLiteral("财务"));
        QVERIFY(!QFileInfo::exists(lock) && !QFileInfo(lock).isSymLink());
        QFile f(minutes);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("minutes\n"));
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("会议纪要.txt")});
    }
};
REGISTER_TEST(SettingsStoreTest);

#include "tst_settingsstore.moc"
