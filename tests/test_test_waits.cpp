#include "TestWaits.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

// The waits every test leans on. One that overstays its limit turns a reply
// that never comes into a hang, one that gives up early turns a slow machine
// into a failure, and one that gives up without a word leaves the check after
// it to fail with no word of what was missing.
class TestTestWaits : public QObject
{
    Q_OBJECT

private slots:
    void unmetWaitGivesUpAtItsLimitAndSaysSo_data();
    void unmetWaitGivesUpAtItsLimitAndSaysSo();
    void metWaitReturnsAtOnce_data();
    void metWaitReturnsAtOnce();
};

namespace {
// The limit of the wait under test, as it is: the test checks that the wait
// keeps it, so the tree's slowdown has no part in it.
constexpr int kLimitMs = 300;
// How long after its limit, or after what it waits for, a wait may still
// return on a busy machine: a round of events and a short sleep, late.
constexpr int kLatenessMs = WaitLimitMs(2000);
// A limit far beyond any lateness, for a wait that should end at once.
constexpr int kLongLimitMs = 5 * kLatenessMs;

// The warnings sent while it lives, taken in place of QtTest's own handler.
class WarningLog
{
public:
    WarningLog()
    {
        Lines().clear();
        m_previous = qInstallMessageHandler(&WarningLog::Record);
    }
    ~WarningLog() { qInstallMessageHandler(m_previous); }
    WarningLog(const WarningLog &) = delete;
    WarningLog &operator=(const WarningLog &) = delete;

    QStringList lines() const { return Lines(); }

private:
    static QStringList &Lines()
    {
        static QStringList lines;
        return lines;
    }
    static void Record(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (type == QtWarningMsg)
            Lines() << text;
    }

    QtMessageHandler m_previous = nullptr;
};

// True once the event loop has run a round after this was made.
std::function<bool()> AfterARoundOfEvents()
{
    auto ran = std::make_shared<bool>(false);
    QTimer::singleShot(0, [ran] { *ran = true; });
    return [ran] { return *ran; };
}
} // namespace

// The words a wait gives up with: as given, or told by the test when it
// gives up, so that they can say how things stood then.
enum class Words { Given, ToldAtTheEnd };
Q_DECLARE_METATYPE(Words)

void TestTestWaits::unmetWaitGivesUpAtItsLimitAndSaysSo_data()
{
    QTest::addColumn<Words>("words");
    QTest::addColumn<QString>("said");
    QTest::newRow("words given") << Words::Given << QString("gave up after 300 ms waiting for the impossible");
    QTest::newRow("words told at the end")
        << Words::ToldAtTheEnd << QString("gave up after 300 ms waiting for the impossible, late in the wait");
}

void TestTestWaits::unmetWaitGivesUpAtItsLimitAndSaysSo()
{
    QFETCH(Words, words);
    QFETCH(QString, said);
    QElapsedTimer clock;
    // Met only well after the limit, so that a wait which overstays its limit
    // fails here instead of hanging the test.
    const auto done = [&clock] { return clock.elapsed() >= kLimitMs + 2 * kLatenessMs; };
    const auto lateInTheWait = AfterARoundOfEvents();
    WarningLog log;
    clock.start();
    const bool met = words == Words::Given
        ? WaitUntil(done, kLimitMs, QByteArray("the impossible"))
        : WaitUntil(done, kLimitMs, [&lateInTheWait] {
              return QByteArray("the impossible") + (lateInTheWait() ? ", late in the wait" : ", at the start");
          });
    const qint64 tookMs = clock.elapsed();
    const QStringList warnings = log.lines();

    QVERIFY(!met);
    QVERIFY2(tookMs >= kLimitMs, qPrintable(QString("returned after %1 ms").arg(tookMs)));
    QVERIFY2(tookMs < kLimitMs + kLatenessMs, qPrintable(QString("returned after %1 ms").arg(tookMs)));
    QCOMPARE(warnings, QStringList{said});
}

enum class Met { FromTheStart, InTheWait };
Q_DECLARE_METATYPE(Met)

void TestTestWaits::metWaitReturnsAtOnce_data()
{
    QTest::addColumn<Met>("met");
    QTest::newRow("met from the start") << Met::FromTheStart;
    QTest::newRow("met in the wait") << Met::InTheWait;
}

void TestTestWaits::metWaitReturnsAtOnce()
{
    QFETCH(Met, met);
    const std::function<bool()> done = met == Met::FromTheStart ? [] { return true; } : AfterARoundOfEvents();
    WarningLog log;
    QElapsedTimer clock;
    clock.start();
    const bool result = WaitUntil(done, kLongLimitMs, QByteArray("what is already so"));
    const qint64 tookMs = clock.elapsed();
    const QStringList warnings = log.lines();

    QVERIFY(result);
    QVERIFY2(tookMs < kLatenessMs, qPrintable(QString("returned after %1 ms").arg(tookMs)));
    QCOMPARE(warnings, QStringList{});
}

QTEST_GUILESS_MAIN(TestTestWaits)
#include "test_test_waits.moc"
