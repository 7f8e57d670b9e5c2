#include "model/LogCategories.h"

#include <QtTest>

// The program's diagnostics: a user who starts it from a terminal sees its
// warnings only; debug and info lines show when a rule asks for them.
class TestLogCategories : public QObject
{
    Q_OBJECT

private slots:
    void debugAndInfoAreOffByDefault_data();
    void debugAndInfoAreOffByDefault();
    void aRuleTurnsOneAreaOn();
};

using Category = const QLoggingCategory &(*)();
Q_DECLARE_METATYPE(Category)

namespace {
const QList<QPair<const char *, Category>> &Areas()
{
    static const QList<QPair<const char *, Category>> areas{
        {"zelk.device", lcDevice}, {"zelk.link", lcLink}, {"zelk.launcher", lcLauncher}, {"zelk.app", lcApp}};
    return areas;
}
} // namespace

void TestLogCategories::debugAndInfoAreOffByDefault_data()
{
    QTest::addColumn<Category>("category");
    for (const auto &area : Areas())
        QTest::newRow(area.first) << area.second;
}

void TestLogCategories::debugAndInfoAreOffByDefault()
{
    QFETCH(Category, category);
    const QLoggingCategory &c = category();
    QVERIFY(!c.isDebugEnabled());
    QVERIFY(!c.isInfoEnabled());
    QVERIFY(c.isWarningEnabled());
    QVERIFY(c.isCriticalEnabled());
}

void TestLogCategories::aRuleTurnsOneAreaOn()
{
    for (const auto &on : Areas()) {
        QLoggingCategory::setFilterRules(QStringLiteral("%1.debug=true").arg(QLatin1String(on.first)));
        for (const auto &area : Areas())
            QCOMPARE(area.second().isDebugEnabled(), area.first == on.first);
    }
    QLoggingCategory::setFilterRules(QString());
    for (const auto &area : Areas())
        QVERIFY(!area.second().isDebugEnabled());
}

int main(int argc, char **argv)
{
    // The defaults, whatever rules the shell that runs the tests sets.
    qunsetenv("QT_LOGGING_RULES");
    qunsetenv("QT_LOGGING_CONF");
    QCoreApplication app(argc, argv);
    TestLogCategories test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_log_categories.moc"
