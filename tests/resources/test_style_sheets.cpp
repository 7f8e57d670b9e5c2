#include <QFile>
#include <QRegularExpression>
#include <QtTest>

// Qt's style sheet parser gives up silently at the first rule it cannot read:
// one unclosed block, left by a merge or an edit, turns off every rule after it.
class TestStyleSheets : public QObject
{
    Q_OBJECT
private slots:
    void rulesAreWellFormed_data();
    void rulesAreWellFormed();
};

void TestStyleSheets::rulesAreWellFormed_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("default theme") << QStringLiteral(":/Theme/Default/MainStyle.qss");
    QTest::newRow("VS theme") << QStringLiteral(":/Theme/VS/MainStyle.qss");
}

void TestStyleSheets::rulesAreWellFormed()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    text.remove(QRegularExpression(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption));
    int depth = 0;
    int line = 1;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            ++line;
        else if (c == QLatin1Char('{'))
            ++depth;
        else if (c == QLatin1Char('}'))
            --depth;
        QVERIFY2(depth == 0 || depth == 1, qPrintable(QStringLiteral("%1: line %2, blocks open: %3")
                                                          .arg(path).arg(line).arg(depth)));
    }
    QCOMPARE(depth, 0);
}

QTEST_MAIN(TestStyleSheets)
#include "test_style_sheets.moc"
