#include "shell/programlook.h"
#include "support/testmain.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString lookIn() { return QCoreApplication::translate("QFileDialog", "Look in:"); }

} // namespace

class TranslationsTest : public QObject {
    Q_OBJECT
private slots:
    // With Qt's catalogue (Debian's qt6-translations-l10n, which the scripts install) the file
    // dialogs speak Chinese; without it the program starts all the same, in English.
    void toolkitTextsAreChineseWhereQtsCatalogueIsInstalled()
    {
        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        QVERIFY2(QFile::exists(folder + QStringLiteral("/qtbase_zh_CN.qm")),
                 "Qt's Chinese catalogue is missing: scripts/install-deps.sh installs qt6-translations-l10n");

        QVERIFY(shell::installToolkitTranslations());
        QCOMPARE(lookIn(), QStringLiteral("查找范围："));
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        auto *label = dialog.findChild<QLabel *>(QStringLiteral("lookInLabel"));
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("查找范围："));
        auto *buttons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QVERIFY(buttons);
        QStringList captions;
        for (QAbstractButton *b : buttons->buttons())
            captions << b->text();
        QVERIFY2(!captions.contains(QStringLiteral("Cancel")) && !captions.contains(QStringLiteral("&Save")),
                 qPrintable(captions.join(' ')));

        // A folder without the catalogue: false, and nothing of the former one stays installed.
        QTemporaryDir empty;
        QVERIFY(!shell::installToolkitTranslations(empty.path()));
        QCOMPARE(lookIn(), QStringLiteral("Look in:"));
    }
};
REGISTER_TEST(TranslationsTest);

#include "tst_translations.moc"
