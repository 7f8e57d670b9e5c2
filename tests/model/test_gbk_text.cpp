/*
 * Checks how names are held in the fixed 16-byte name fields of the group records. Text is encoded
 * with the GBK codec, written only when the encoded bytes fit, and zero padded. Reading back
 * decodes at most a fixed number of bytes and never writes into the record. `TruncateByBytes`
 * shortens text to a byte budget without splitting a two-byte character, and the device serial is
 * read from the system record with a 40-byte cap.
 */
#include "model/Model.h"

#include <QtTest>

#include <cstring>

// Name fields: GBK bytes, zero padded, at most 13 bytes and a terminator.
class TestGbkText : public QObject
{
    Q_OBJECT

private slots:
    // Resets the shared records before each test and each data row.
    void init() { InitParamMemory(); }

    void codecExists();
    void toBytes_data();
    void toBytes();
    void failedWriteLeavesBuffer();
    void readBack();
    void readNeverMutatesRecord();
    void truncate_data();
    void truncate();
    void deviceSerial();
};

void TestGbkText::codecExists()
{
    QVERIFY(GbkCodec());
    // A Chinese character takes two bytes in GBK.
    QCOMPARE(QStringToGBK(QStringLiteral("中")).size(), 2);
}

void TestGbkText::toBytes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fits");
    // The limit is 13 encoded bytes. Six Chinese characters use 12 bytes and fit, while seven use
    // 14 and are refused, like 14 ASCII letters.
    QTest::newRow("13 ASCII") << QStringLiteral("ABCDEFGHIJKLM") << true;
    QTest::newRow("14 ASCII") << QStringLiteral("ABCDEFGHIJKLMN") << false;
    QTest::newRow("six Chinese, 12 bytes") << QStringLiteral("前左高频中频") << true;
    QTest::newRow("seven Chinese, 14 bytes") << QStringLiteral("前左高频中频低") << false;
    QTest::newRow("empty") << QString() << true;
}

void TestGbkText::toBytes()
{
    QFETCH(QString, name);
    QFETCH(bool, fits);
    char buffer[16];
    // Prefilling with 'x' makes any byte the write skips visible.
    std::memset(buffer, 'x', sizeof buffer);
    QCOMPARE(QStringToBytes(buffer, kNameFieldWrite, name), fits);
    if (!fits)
        return;
    const QByteArray gbk = QStringToGBK(name);
    QCOMPARE(QByteArray(buffer, gbk.size()), gbk);
    // Everything after the encoded text, up to `kNameFieldWrite`, is zeroed, which also places the
    // terminator.
    for (int i = gbk.size(); i < kNameFieldWrite; ++i)
        QCOMPARE(buffer[i], char(0));
    // Bytes 14 and 15 of a name field are not written.
    QCOMPARE(buffer[14], 'x');
    QCOMPARE(buffer[15], 'x');
}

void TestGbkText::failedWriteLeavesBuffer()
{
    char buffer[16] = "previous";
    // A refused name leaves the old contents intact, and a null buffer is refused rather than
    // written.
    QVERIFY(!QStringToBytes(buffer, kNameFieldWrite, QStringLiteral("far too long a name")));
    QCOMPARE(QByteArray(buffer), QByteArray("previous"));
    QVERIFY(!QStringToBytes(nullptr, kNameFieldWrite, QStringLiteral("a")));
}

void TestGbkText::readBack()
{
    // "低音 Test" is 4 + 1 + 4 = 9 GBK bytes, so it fits and reads back unchanged.
    QVERIFY(QStringToBytes(g_CurGroup.szName, kNameFieldWrite, QStringLiteral("低音 Test")));
    QCOMPARE(BytesToQString(g_CurGroup.szName, kNameFieldRead), QStringLiteral("低音 Test"));
    // Stored groups start as 15 blanks: they read as an empty name.
    QCOMPARE(BytesToQString(g_UserGroup[0].szName, kNameFieldRead), QString());
}

void TestGbkText::readNeverMutatesRecord()
{
    std::memset(g_CurGroup.szName, 'A', 16);
    const QString text = BytesToQString(g_CurGroup.szName, kNameFieldRead);
    // Sixteen non-zero bytes come back as 15 characters: the read stops at its byte limit even
    // with no terminator.
    QCOMPARE(text, QString(15, QLatin1Char('A')));
    // Byte 15 is still 'A', so the read did not plant a terminator in the record.
    QCOMPARE(g_CurGroup.szName[15], 'A');
    QCOMPARE(BytesToQString(nullptr, 16), QString());
}

void TestGbkText::truncate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    // Six characters take bytes 1..12, and the seventh would need bytes 13 and 14. So it is
    // dropped, not cut in half.
    QTest::newRow("seven Chinese at 13 drops the split one") << QStringLiteral("前左高频中频低") << 13
                                                            << QStringLiteral("前左高频中频");
    QTest::newRow("short unchanged") << QStringLiteral("abc") << 13 << QStringLiteral("abc");
    // "ab" uses 2 bytes and 中 would need bytes 3 and 4, so only "ab" is left. A limit of 1 leaves
    // nothing of 中.
    QTest::newRow("mixed cut mid character") << QStringLiteral("ab中文") << 3 << QStringLiteral("ab");
    QTest::newRow("nothing left") << QStringLiteral("中") << 1 << QString();
    QTest::newRow("ASCII cut") << QStringLiteral("ABCDEFGHIJKLMNOP") << 13 << QStringLiteral("ABCDEFGHIJKLM");
}

void TestGbkText::truncate()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, expected);
    QCOMPARE(TruncateByBytes(text, n), expected);
}

void TestGbkText::deviceSerial()
{
    // After the reset the serial field reads as empty.
    QCOMPARE(GetDeviceSN(), QString());
    std::memcpy(g_SYSData.szDeviceSN, "SN-0042", 7);
    QCOMPARE(GetDeviceSN(), QStringLiteral("SN-0042"));
    std::memset(g_SYSData.szDeviceSN, 'Z', 40);   // no terminator: at most 40
    // Forty 'Z' bytes with no terminator give exactly 40 characters, so the read is capped at the
    // field's 40 bytes.
    QCOMPARE(GetDeviceSN(), QString(40, QLatin1Char('Z')));
}

QTEST_GUILESS_MAIN(TestGbkText)
#include "test_gbk_text.moc"
