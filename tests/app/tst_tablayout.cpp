#include <app/tablayout.h>

#include <QtTest>

class TestTabLayout : public QObject
{
    Q_OBJECT
private slots:
    void widthOffsets_data();
    void widthOffsets();
};

void TestTabLayout::widthOffsets_data()
{
    QTest::addColumn<QList<int>>("natural");
    QTest::addColumn<int>("barWidth");
    QTest::addColumn<QList<int>>("drawn");
    QTest::newRow("no tab") << QList<int>() << 500 << QList<int>();
    QTest::newRow("two narrow tabs widened to 180")
        << QList<int>{60, 60} << 1000 << QList<int>{180, 180};
    QTest::newRow("a wide tab keeps its width")
        << QList<int>{60, 60, 250} << 1000 << QList<int>{180, 180, 250};
    QTest::newRow("five tabs shrunk in one pass")
        << QList<int>{100, 100, 100, 100, 100} << 400 << QList<int>{71, 71, 71, 71, 71};
    // 60 + 5 + 60 + 20 = 145: exactly fits, nothing changes.
    QTest::newRow("exact fit") << QList<int>{60, 60} << 145 << QList<int>{60, 60};
    // Free space smaller than the number of narrow tabs is left unused.
    QTest::newRow("too little to share") << QList<int>{60, 60} << 146 << QList<int>{60, 60};
    QTest::newRow("widening shared unevenly")
        << QList<int>{100, 170} << 345 << QList<int>{140, 180};
    // Only the widest shrinks first, down to the second largest.
    QTest::newRow("widest shrinks first") << QList<int>{300, 100} << 400 << QList<int>{274, 100};
}

void TestTabLayout::widthOffsets()
{
    QFETCH(QList<int>, natural);
    QFETCH(int, barWidth);
    QFETCH(QList<int>, drawn);
    const QList<int> offsets = TabLayout::widthOffsets(natural, barWidth);
    QCOMPARE(offsets.count(), natural.count());
    QList<int> result;
    for (int i = 0; i < natural.count(); ++i)
        result.append(natural.at(i) + offsets.at(i));
    QCOMPARE(result, drawn);
}

QTEST_MAIN(TestTabLayout)
#include "tst_tablayout.moc"
