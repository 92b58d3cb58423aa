// Large blocks for long arrays: any size given back as it was taken, written end to end, a large
// block given back to the system, and the growth of an array that keeps growing.
#include "platform/largeblocks.h"
#include "support/testmain.h"

#include <QFile>
#include <QTest>
#include <cstring>
#include <vector>

class LargeBlocksTest : public QObject {
    Q_OBJECT
private slots:
    void blocksOfEverySize_data()
    {
        QTest::addColumn<qulonglong>("bytes");
        QTest::newRow("small") << qulonglong(100);
        QTest::newRow("just under 4 MiB") << qulonglong((4 << 20) - 1);
        QTest::newRow("4 MiB") << qulonglong(4 << 20);
        QTest::newRow("odd large") << qulonglong((9 << 20) + 12345);
    }
    void blocksOfEverySize()
    {
        QFETCH(qulonglong, bytes);
        auto *block = static_cast<unsigned char *>(platform::allocateBlock(bytes));
        QVERIFY(block);
        std::memset(block, 0xA5, bytes);
        QCOMPARE(block[0], 0xA5);
        QCOMPARE(block[bytes - 1], 0xA5);
        platform::freeBlock(block, bytes);
    }

    // A large block given back goes back to the system at once: the room of a long list is not
    // held after the list (a query run again and again held the room of the list before it).
    void largeBlockGoesBackToTheSystem()
    {
#ifdef __linux__
        const auto residentKb = [] {
            QFile status(QStringLiteral("/proc/self/status"));
            if (!status.open(QIODevice::ReadOnly))
                return -1LL;
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.startsWith("VmRSS:"))
                    return line.mid(6).trimmed().split(' ').value(0).toLongLong();
            return -1LL;
        };
        const std::size_t bytes = std::size_t(64) << 20;
        const qlonglong before = residentKb();
        auto *block = static_cast<unsigned char *>(platform::allocateBlock(bytes));
        std::memset(block, 0x5A, bytes);
        QVERIFY(residentKb() - before >= 60 * 1024);
        platform::freeBlock(block, bytes);
        QVERIFY2(residentKb() - before < 8 * 1024, qPrintable(QString::number(residentKb() - before)));
#else
        QSKIP("large blocks come from the heap here");
#endif
    }

    void growingArrays()
    {
        // Never less than needed, at least twice what it had.
        QCOMPARE(platform::grownCapacity(0, 25, 24), std::size_t(25));
        QCOMPARE(platform::grownCapacity(100, 125, 24), std::size_t(200));
        QVERIFY(platform::grownCapacity(100, 1000, 24) >= 1000);
        const std::size_t large = (std::size_t(8) << 20) / 24;
        QVERIFY(platform::grownCapacity(large, large + 25, 24) >= 2 * large);

        std::vector<int, platform::LargeBlockAllocator<int>> v;
        for (int i = 0; i < 3'000'000; ++i) {
            if (v.size() == v.capacity())
                v.reserve(platform::grownCapacity(v.capacity(), v.size() + 1, sizeof(int)));
            v.push_back(i);
        }
        QCOMPARE(v[2'999'999], 2'999'999);
        QCOMPARE(v[123'456], 123'456);
    }
};

REGISTER_TEST(LargeBlocksTest);
#include "tst_largeblocks.moc"
