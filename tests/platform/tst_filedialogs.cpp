/*
 * Checks where a file dialog opens: platform::fileDialogFolder gives the default folder for a
 * start kind, and platform::startFileDialog points a QFileDialog at it or at the window's
 * preferred folder. Each row names a start kind, a preferred path and which folder must result;
 * the test turns that into a real path and compares the dialog's directory with it.
 */
#include "platform/filedialogs.h"
#include "platform/programfolder.h"
#include "support/testmain.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using platform::FileDialogStart;

class FileDialogsTest : public QObject {
    Q_OBJECT
private slots:
    // A dialog starts in the program's output folder (what it writes) or the user's documents
    // (what he brings in), never in the process's working folder; a folder of the window's own is
    // taken only while it is an absolute path of a folder that exists.
    void dialogsStartInTheirFolder_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("preferred");
        QTest::addColumn<QString>("expected"); // "output", "documents" or "own"
        // Rows carry the start kind as an int; the test turns it back with FileDialogStart(start).
        const int output = int(FileDialogStart::Output), documents = int(FileDialogStart::Documents);
        QTest::newRow("a save") << output << QString() << QStringLiteral("output");
        QTest::newRow("an opening") << documents << QString() << QStringLiteral("documents");
        QTest::newRow("the window's own folder") << output << QStringLiteral("own") << QStringLiteral("own");
        QTest::newRow("the window's own folder, as it shows it") << documents << QStringLiteral("own/") << QStringLiteral("own");
        QTest::newRow("a relative path") << output << QStringLiteral(".") << QStringLiteral("output");
        QTest::newRow("an empty template's folder") << documents << QStringLiteral("  ") << QStringLiteral("documents");
        QTest::newRow("a folder that is gone") << documents << QStringLiteral("gone") << QStringLiteral("documents");
    }
    void dialogsStartInTheirFolder()
    {
        QFETCH(int, start);
        QFETCH(QString, preferred);
        QFETCH(QString, expected);
        QTemporaryDir own;
        // "own" becomes the temporary folder in native separators, keeping any suffix: "own/"
        // gives "<tmp>/" through mid(3).
        if (preferred.startsWith(QLatin1String("own")))
            preferred = QDir::toNativeSeparators(own.path()) + preferred.mid(3);
        else if (preferred == QLatin1String("gone"))
            preferred = own.filePath(QStringLiteral("不存在"));
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // The test expects the home folder where the documents location does not exist.
        const QString folder = expected == QLatin1String("own")      ? own.path()
                               : expected == QLatin1String("output") ? platform::ProgramFolder::subFolder(QStringLiteral("output"))
                               : QDir(documents).exists()             ? documents
                                                                      : QDir::homePath();
        // fileDialogFolder ignores the preferred folder, so it matches unless the row expects the
        // window's own folder.
        QCOMPARE(platform::fileDialogFolder(FileDialogStart(start)) == folder, expected != QLatin1String("own"));
        QFileDialog dialog;
        platform::startFileDialog(dialog, FileDialogStart(start), preferred);
        // cleanPath on both sides, so a trailing or native separator does not fail the comparison.
        QCOMPARE(QDir::cleanPath(dialog.directory().absolutePath()), QDir::cleanPath(QDir(folder).absolutePath()));
        // The working folder passes only when it is itself the expected folder.
        QVERIFY(dialog.directory().absolutePath() != QDir::currentPath() || folder == QDir::currentPath());
    }
};
REGISTER_TEST(FileDialogsTest);

#include "tst_filedialogs.moc"
