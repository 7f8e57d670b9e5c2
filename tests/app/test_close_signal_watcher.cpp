#include "app/CloseSignalWatcher.h"

#include <QSignalSpy>
#include <QtTest>

#include <signal.h>

namespace {
bool HasDefaultAction(int signalNumber)
{
    struct sigaction current = {};
    sigaction(signalNumber, nullptr, &current);
    return current.sa_handler == SIG_DFL;
}
} // namespace

// SIGTERM and SIGINT reach the event loop as close requests.
class TestCloseSignalWatcher : public QObject
{
    Q_OBJECT

private slots:
    void signalsBecomeCloseRequests();
};

void TestCloseSignalWatcher::signalsBecomeCloseRequests()
{
    {
        CloseSignalWatcher watcher;
        QVERIFY(watcher.isActive());
        QSignalSpy requests(&watcher, &CloseSignalWatcher::closeRequested);
        QVERIFY(!HasDefaultAction(SIGTERM));
        QVERIFY(!HasDefaultAction(SIGINT));

        QCOMPARE(raise(SIGTERM), 0);
        QCOMPARE(raise(SIGINT), 0);
        QTRY_COMPARE(requests.count(), 2);
        QCOMPARE(requests.at(0).at(0).toInt(), int(SIGTERM));
        QCOMPARE(requests.at(1).at(0).toInt(), int(SIGINT));
        // Should the close hang, a second signal ends the program as usual.
        QVERIFY(HasDefaultAction(SIGTERM));
        QVERIFY(HasDefaultAction(SIGINT));
    }
    // A watcher made after the first one has gone works again.
    CloseSignalWatcher again;
    QVERIFY(again.isActive());
    QSignalSpy requests(&again, &CloseSignalWatcher::closeRequested);
    QCOMPARE(raise(SIGTERM), 0);
    QTRY_COMPARE(requests.count(), 1);
}

QTEST_GUILESS_MAIN(TestCloseSignalWatcher)
#include "test_close_signal_watcher.moc"
