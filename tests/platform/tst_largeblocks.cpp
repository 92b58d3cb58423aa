// Large blocks for long arrays: any size given back as it was taken, written end to end, a large
// block given back given again, and the growth of an array that keeps growing.
#include "platform/largeblocks.h"
#include "support/testmain.h"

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

    // A large block given back is given again for the next block of its size, never twice and
    // never for a larger one; each block is written end to end.
    void largeBlockGivenAgain()
    {
        const std::size_t bytes = (std::size_t(9) << 20) + 12345;
        const std::size_t larger = std::size_t(13) << 20;
        auto *first = static_cast<unsigned char *>(platform::allocateBlock(bytes));
        std::memset(first, 0x5A, bytes);
        platform::freeBlock(first, bytes);
        auto *big = static_cast<unsigned char *>(platform::allocateBlock(larger));
        std::memset(big, 0x77, larger);
        QCOMPARE(big[larger - 1], 0x77);
        auto *again = static_cast<unsigned char *>(platform::allocateBlock(bytes));
        auto *other = static_cast<unsigned char *>(platform::allocateBlock(bytes));
#ifdef __linux__
        QCOMPARE(again, first);
#endif
        QVERIFY(other != again);
        std::memset(again, 0xA5, bytes);
        std::memset(other, 0x3C, bytes);
        QCOMPARE(again[0], 0xA5);
        QCOMPARE(again[bytes - 1], 0xA5);
        QCOMPARE(other[bytes - 1], 0x3C);
        QCOMPARE(big[0], 0x77);
        platform::freeBlock(again, bytes);
        platform::freeBlock(other, bytes);
        platform::freeBlock(big, larger);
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
