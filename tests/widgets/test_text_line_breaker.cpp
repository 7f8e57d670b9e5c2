#include "widgets/TextLineBreaker.h"

#include <QRegularExpression>
#include <QtTest>

// The message box's line breaker, measured in a fixed-pitch stand-in font:
// Chinese and Japanese characters are 10 px wide, everything else 5 px.
class TestTextLineBreaker : public QObject
{
    Q_OBJECT

private slots:
    void breaksWhereAReaderWould_data();
    void breaksWhereAReaderWould();
    void everyLineFitsAndTheTextStaysWhole_data();
    void everyLineFitsAndTheTextStaysWhole();
    void keepsToTheLineLimitWhenTheTextAllows();
    void everyLineFitsAsAWhole();
    void longTextsBreakInLinearTime_data();
    void longTextsBreakInLinearTime();
};

namespace {
int PitchAdvance(const QString &text)
{
    int width = 0;
    for (QChar c : text)
        width += c.unicode() >= 0x2E80 ? 10 : 5;
    return width;
}

QStringList Break(const QString &text, int width, int maxLines = 0)
{
    return TextLineBreaker::BreakLines(text, width, maxLines, PitchAdvance);
}

QString WithoutSpaces(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}
} // namespace

void TestTextLineBreaker::breaksWhereAReaderWould_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("lines");

    // Filling each line up would end the first line in the middle of 是否继续.
    QTest::newRow("zh: after the comma") << QStringLiteral("混音高电平输入将失效，是否继续？") << 130
                                         << QStringList{QStringLiteral("混音高电平输入将失效，"), QStringLiteral("是否继续？")};
    // ... and here leave 继续 and the full stop of the first clause apart.
    QTest::newRow("zh: clause first, then a phrase") << QStringLiteral("清空数据将把全部输出通道恢复为默认值，是否继续？") << 180
                                                     << QStringList{QStringLiteral("清空数据"),
                                                                    QStringLiteral("将把全部输出通道恢复为默认值，"),
                                                                    QStringLiteral("是否继续？")};
    // Filled up, 切 would end the first line and り start the second.
    QTest::newRow("ja: after the particle, not before okurigana")
        << QStringLiteral("チャンネルをパラメトリックEQに切り替えますか？") << 160
        << QStringList{QStringLiteral("チャンネルをパラメトリックEQに"), QStringLiteral("切り替えますか？")};
    // Filled up, す。 would stand alone on the second line.
    QTest::newRow("ja: no two-character tail") << QStringLiteral("バンドは初期値に戻ります。") << 120
                                               << QStringList{QStringLiteral("バンドは初期値に"), QStringLiteral("戻ります。")};
    QTest::newRow("ja: sentence ends first") << QStringLiteral("デバイスが変更されました。ソフトウェアが再検出します") << 200
                                             << QStringList{QStringLiteral("デバイスが変更されました。"),
                                                            QStringLiteral("ソフトウェアが再検出します")};
    // 11、12 is one list; a break inside a katakana word is the last resort.
    QTest::newRow("ja: a list of numbers stays together")
        << QStringLiteral("ミックスのハイレベル入力11、12が使用できなくなります。") << 200
        << QStringList{QStringLiteral("ミックスのハイレベル入力11、12が"), QStringLiteral("使用できなくなります。")};
    // Only a line of one or two characters is a short tail: three read well on their own.
    QTest::newRow("zh: a three-character clause is no short tail") << QStringLiteral("设备已断开，请重试") << 70
                                                               << QStringList{QStringLiteral("设备已断开，"),
                                                                              QStringLiteral("请重试")};
    // Narrow: 置き would stand alone, は既に may.
    QTest::newRow("ja: two characters make a short line, three do not")
        << QStringLiteral("Golf.dsp は既に存在します。置き換えますか？") << 70
        << QStringList{QStringLiteral("Golf.dsp"), QStringLiteral("は既に"), QStringLiteral("存在します。"),
                       QStringLiteral("置き換え"), QStringLiteral("ますか？")};
    // Unlike 11、12, 3、主 ends a numbered item and starts a word.
    QTest::newRow("zh: after a numbered item, before a word") << QStringLiteral("输出通道3、主音量和延时已重置") << 90
                                                              << QStringList{QStringLiteral("输出通道3、"),
                                                                             QStringLiteral("主音量和延时已重置")};
    QTest::newRow("en: at spaces, the question on its own line")
        << QStringLiteral("Clearing the data resets every output channel to its defaults. Continue?") << 160
        << QStringList{QStringLiteral("Clearing the data resets every"), QStringLiteral("output channel to its defaults."),
                       QStringLiteral("Continue?")};
    QTest::newRow("en: a word wider than the line") << QStringLiteral("Firmware") << 20
                                                    << QStringList{QStringLiteral("Firm"), QStringLiteral("ware")};
    QTest::newRow("fits on one line") << QStringLiteral("未连接设备") << 253 << QStringList{QStringLiteral("未连接设备")};
    QTest::newRow("line feeds are kept") << QStringLiteral("第一行\n第二行") << 253
                                         << QStringList{QStringLiteral("第一行"), QStringLiteral("第二行")};
    QTest::newRow("empty") << QString() << 253 << QStringList{QString()};
}

void TestTextLineBreaker::breaksWhereAReaderWould()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QStringList, lines);
    QCOMPARE(Break(text, width), lines);
}

void TestTextLineBreaker::everyLineFitsAndTheTextStaysWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("zh") << QStringLiteral("设备更换，软件即将重新检测。未发现匹配左右联调的通道类型（左/右）！");
    QTest::newRow("ja") << QStringLiteral("出力構成を設定します：カスタム（スピーカー種別なし）または初期設定。");
    QTest::newRow("en") << QStringLiteral("Set the output configuration: custom (no speaker types) or the default?");
    QTest::newRow("mixed") << QStringLiteral("Golf 1.4.dsp は既に存在します。置き換えますか？");
    QTest::newRow("one long word") << QStringLiteral("left/right/centre/rear/subwoofer");
}

// Across widths from a few characters to a whole line: nothing is lost or
// added, every line of more than one character fits, and no line starts with
// closing punctuation or a small kana.
void TestTextLineBreaker::everyLineFitsAndTheTextStaysWhole()
{
    QFETCH(QString, text);
    const QString noStart = QStringLiteral("。，、？！；：）」・ャュョッー,.?!;:)");
    for (int width = 30; width <= 400; width += 7) {
        const QStringList lines = Break(text, width);
        QCOMPARE(WithoutSpaces(lines.join(QString())), WithoutSpaces(text));
        for (int i = 0; i < lines.size(); ++i) {
            const QString &line = lines.at(i);
            QVERIFY2(!line.isEmpty(), qPrintable(QStringLiteral("width %1: empty line %2").arg(width).arg(i)));
            QVERIFY2(line.size() == 1 || PitchAdvance(line) <= width,
                     qPrintable(QStringLiteral("width %1: \"%2\" is %3 px").arg(width).arg(line).arg(PitchAdvance(line))));
            QVERIFY2(i == 0 || !noStart.contains(line.at(0)),
                     qPrintable(QStringLiteral("width %1: \"%2\" starts a line").arg(width).arg(line)));
        }
    }
}

void TestTextLineBreaker::keepsToTheLineLimitWhenTheTextAllows()
{
    const QString text = QStringLiteral("このチャンネルをパラメトリックEQに切り替えますか？バンドは初期値に戻ります。");
    const QStringList free = Break(text, 210);
    QCOMPARE(free.size(), 3);
    const QStringList two = Break(text, 210, 2);
    QCOMPARE(two.size(), 2);
    for (const QString &line : two)
        QVERIFY2(PitchAdvance(line) <= 210, qPrintable(line));
    // A limit the width cannot meet: the lines still fit, as many as needed.
    const QStringList tight = Break(text, 60, 2);
    QVERIFY(tight.size() > 2);
    for (const QString &line : tight)
        QVERIFY2(PitchAdvance(line) <= 60, qPrintable(line));
}

// The breaker weighs lines by the widths of their characters; a font whose
// lines are wider than their characters (kerning, a bearing at each end)
// still gets lines that fit, measured whole.
void TestTextLineBreaker::everyLineFitsAsAWhole()
{
    constexpr int kBearings = 7;
    const auto bearings = [](const QString &line) { return PitchAdvance(line) + (line.size() > 1 ? kBearings : 0); };
    const QString text = QStringLiteral("Clearing the data resets every output channel to its defaults. Continue?");
    for (int width = 40; width <= 300; width += 13) {
        const QStringList lines = TextLineBreaker::BreakLines(text, width, 0, bearings);
        QCOMPARE(WithoutSpaces(lines.join(QString())), WithoutSpaces(text));
        for (const QString &line : lines)
            QVERIFY2(bearings(line) <= width,
                     qPrintable(QStringLiteral("width %1: \"%2\" is %3 px").arg(width).arg(line).arg(bearings(line))));
    }
}

void TestTextLineBreaker::longTextsBreakInLinearTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxLines");
    QString name;
    while (name.size() < 2000)
        name += QStringLiteral("abcdefghijklmnopqrstuvwxyz").at(name.size() % 26);
    QString prose;
    while (prose.size() < 2000)
        prose += QStringLiteral("The file could not be read, so nothing changed. ");
    QTest::newRow("file name, within the box's lines") << name << 6;
    QTest::newRow("file name, any number of lines") << name << 0;
    QTest::newRow("prose, within the box's lines") << prose << 6;
    QTest::newRow("Chinese, within the box's lines") << QString(2000, QChar(0x97F3)) << 6;
}

// The search ends each line where it stops fitting and weighs a line by the
// widths of its characters, each measured once: the work grows with the
// text, a few steps for each character. Weighing every pair of break points
// grew with the square of the text (seconds for 2,000 characters), and
// measuring every line that fits whole took a line's length again for each.
void TestTextLineBreaker::longTextsBreakInLinearTime()
{
    QFETCH(QString, text);
    QFETCH(int, maxLines);
    constexpr int kWidth = 271;
    // From each break point the search weighs the lines that fit, which hold
    // no more characters than the width has room for at the narrowest
    // pitch, and the one that stops fitting.
    constexpr qint64 kLineReach = kWidth / 5 + 2;
    // A character is measured alone (as a short row of it) and once more in
    // the line it ends up on.
    constexpr qint64 kMeasuredPerCharacter = 3;
    qint64 measured = 0;
    const auto countedAdvance = [&measured](const QString &part) {
        measured += part.size();
        return PitchAdvance(part);
    };
    const qint64 weighedBefore = TextLineBreaker::LinesWeighed();
    const QStringList lines = TextLineBreaker::BreakLines(text, kWidth, maxLines, countedAdvance);
    const qint64 weighed = TextLineBreaker::LinesWeighed() - weighedBefore;
    QVERIFY2(weighed <= kLineReach * text.size(), qPrintable(QStringLiteral("%1 lines weighed").arg(weighed)));
    QVERIFY2(measured <= kMeasuredPerCharacter * text.size(),
             qPrintable(QStringLiteral("%1 characters measured").arg(measured)));
    QCOMPARE(WithoutSpaces(lines.join(QString())), WithoutSpaces(text));
    for (const QString &line : lines)
        QVERIFY2(PitchAdvance(line) <= kWidth, qPrintable(line));
}

QTEST_APPLESS_MAIN(TestTextLineBreaker)
#include "test_text_line_breaker.moc"
