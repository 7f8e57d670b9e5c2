/*
 * Checks that PresetFileMask scrambles a byte buffer in place by XOR with a key equal to the low
 * byte of each byte's offset in the file. The check works in two ways: masking twice must restore
 * the original bytes, and masking zeros or 'A's must expose that key at chosen offsets, including
 * where the key wraps at 256 and across a block boundary.
 */
#include "presets/PresetFileMask.h"

#include <QtTest>

class TestPresetMask : public QObject
{
    Q_OBJECT

private slots:
    void roundTripRestoresBytes_data();
    void roundTripRestoresBytes();
    void keyIsLowByteOfFileOffset_data();
    void keyIsLowByteOfFileOffset();
};

void TestPresetMask::roundTripRestoresBytes_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("empty") << 0;
    QTest::newRow("one byte") << 1;
    QTest::newRow("one key cycle") << 256;
    QTest::newRow("exactly one block") << kPresetMaskBlockSize;
    QTest::newRow("one block and a byte") << kPresetMaskBlockSize + 1;
    QTest::newRow("complete file size") << 70001;
}

void TestPresetMask::roundTripRestoresBytes()
{
    QFETCH(int, size);
    QByteArray original(size, '\0');
    for (int i = 0; i < size; ++i)
        original[i] = char((i * 37 + 11) & 0xFF);
    QByteArray bytes = original;
    PresetFileMask(bytes);
    // Skipped for 0 and 1 bytes: offset 0 has key 0, so a one-byte buffer comes back unchanged.
    if (size > 1)
        QVERIFY(bytes != original);
    PresetFileMask(bytes);
    QCOMPARE(bytes, original);
}

// Masking zeros exposes the key itself at each offset.
void TestPresetMask::keyIsLowByteOfFileOffset_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("key");
    QTest::newRow("offset 0 unchanged") << 0 << 0;
    QTest::newRow("offset 1") << 1 << 1;
    QTest::newRow("offset 255") << 255 << 255;
    QTest::newRow("offset 256 wraps") << 256 << 0;
    QTest::newRow("first byte of block 2") << 32768 << 0;
    QTest::newRow("offset 33023") << 33023 << 255;
    // 40000 is 156 × 256 + 64, so the key here is 64.
    QTest::newRow("offset 40000") << 40000 << (40000 & 0xFF);
}

void TestPresetMask::keyIsLowByteOfFileOffset()
{
    QFETCH(int, offset);
    QFETCH(int, key);
    // Sized offset + 1 so that the checked byte is the last one masked.
    QByteArray zeros(offset + 1, '\0');
    PresetFileMask(zeros);
    QCOMPARE(int(static_cast<unsigned char>(zeros.at(offset))), key);

    QByteArray text(offset + 1, 'A');
    PresetFileMask(text);
    QCOMPARE(int(static_cast<unsigned char>(text.at(offset))), 'A' ^ key);
}

QTEST_GUILESS_MAIN(TestPresetMask)
#include "test_preset_mask.moc"
