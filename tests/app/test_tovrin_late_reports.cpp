#include "MainDialogRig.h"

#include "app/DeviceLink.h"
#include "app/ThemeLoader.h"
#include "app/ProgramClose.h"
#include "app/Tovrin.h"
#include "device/DataCommunication.h"
#include "model/Model.h"
#include "sim/SimDevice.h"
#include "sim/SimRegistry.h"
#include "widgets/MsgPresenter.h"
#include "widgets/WidgetKit.h"
#include "widgets/myPushButton.h"

#include <QApplication>
#include <QMetaMethod>
#include <QPointer>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

// A worker the main dialog's link has replaced may still have reports on
// their way: none of them reaches the window.
class TestTovrinLateReports : public QObject, private LinkedDialogFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { Reset(); }
    void cleanup() { Close(); }

    void lateReportOfAReplacedWorkerIsIgnored_data();
    void lateReportOfAReplacedWorkerIsIgnored();
};

void TestTovrinLateReports::initTestCase()
{
    g_fTimeScale = 0.05;
    ProgramClose::SetQuitFunction([this] { ++m_nQuits; });
}

using LateReport = std::function<void(DataCommunication *)>;
Q_DECLARE_METATYPE(LateReport)
// The new link when the report comes: up, or up and taken down again, so
// that no link is up and the old worker's report has no guard but its
// sender's; or none at all, the old worker stopped with its link and still
// the last the link had.
enum class NewLink { Up, DownAgain, None };
Q_DECLARE_METATYPE(NewLink)

namespace {
// Every signal the link sends the window, by name, as they come.
class LinkSignalLog
{
public:
    explicit LinkSignalLog(DeviceLink *link)
    {
        const QMetaObject &meta = DeviceLink::staticMetaObject;
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
            if (meta.method(i).methodType() == QMetaMethod::Signal)
                m_spies.emplace_back(new QSignalSpy(link, meta.method(i)));
        }
    }
    void clear()
    {
        for (const auto &spy : m_spies)
            spy->clear();
    }
    QStringList emitted() const
    {
        QStringList names;
        for (const auto &spy : m_spies) {
            if (!spy->isEmpty())
                names << QString::fromLatin1(spy->signal());
        }
        return names;
    }

private:
    std::vector<std::unique_ptr<QSignalSpy>> m_spies;
};
} // namespace

void TestTovrinLateReports::lateReportOfAReplacedWorkerIsIgnored_data()
{
    QTest::addColumn<LateReport>("report");
    QTest::addColumn<NewLink>("newLink");
    // One line for each report the link passes on from its worker.
    const struct
    {
        const char *name;
        LateReport report;
        bool aboutTheDevice;   // what the device said, not how the link ended
    } reports[] = {
        {"closed, with notice", [](DataCommunication *w) { emit w->USB_Closed(true); }, false},
        {"closed, quietly", [](DataCommunication *w) { emit w->USB_Closed(false); }, false},
        {"version mismatch, launched", [](DataCommunication *w) { emit w->sig_mismatch(); }, false},
        {"reply complete", [](DataCommunication *w) { emit w->reDataOver(); }, true},
        {"status read", [](DataCommunication *w) { emit w->reLampDataOver(); }, true},
        {"preset name", [](DataCommunication *w) { emit w->updateEffName(); }, true},
        {"transfer started", [](DataCommunication *w) { emit w->showProcessBar(); }, true},
        {"progress", [](DataCommunication *w) { emit w->submitPersent(5); }, true},
        {"preset file sent", [](DataCommunication *w) { emit w->sendDownPresetFile(true); }, true},
        {"all data read", [](DataCommunication *w) { emit w->readOutAllData(); }, true},
    };
    const struct
    {
        NewLink newLink;
        const char *name;
    } links[] = {{NewLink::Up, "new link up"}, {NewLink::DownAgain, "new link down again"}, {NewLink::None, "no new link"}};
    for (const auto &link : links) {
        for (const auto &late : reports) {
            // A stopping worker's end and mismatch are its last word: the
            // link takes them while the worker is still its own.
            if (link.newLink == NewLink::None && !late.aboutTheDevice)
                continue;
            const QString name = QStringLiteral("%1, %2").arg(QLatin1String(late.name), QLatin1String(link.name));
            QTest::newRow(qPrintable(name)) << late.report << link.newLink;
        }
    }
}

void TestTovrinLateReports::lateReportOfAReplacedWorkerIsIgnored()
{
    QFETCH(LateReport, report);
    QFETCH(NewLink, newLink);
    const bool up = newLink == NewLink::Up;
    g_strLauncherTitle = QStringLiteral("zelk-test-late-%1").arg(QCoreApplication::applicationPid());
    MakeDialog(1);
    Connect();
    QVERIFY(WaitLinked());
    DataCommunication *old = m_pDlg->CurrentWorker();
    LinkSignalLog log(m_pDlg->Link());

    // The old worker reported from its own thread just before the link was
    // replaced: the report is still queued afterwards.
    std::thread([old, report] { report(old); }).join();
    // Queued behind it, ahead of anything of a new worker, which does not
    // exist yet: whatever the link sent by then came from the old worker.
    QStringList passedOn;
    bool marked = false;
    QMetaObject::invokeMethod(
        this,
        [&] {
            passedOn = log.emitted();
            // A report the window took may have opened a modal loop (the
            // transfer shade) that runs this before the log hears of it.
            if (QThread::currentThread()->loopLevel() > 0)
                passedOn << QStringLiteral("a modal loop");
            marked = true;
        },
        Qt::QueuedConnection);
    m_pDlg->Link()->Disconnect(false);
    QPointer<DataCommunication> replacement;
    if (newLink != NewLink::None) {
        m_pDlg->Link()->Connect(true);
        replacement = m_pDlg->CurrentWorker();
        QVERIFY(replacement && replacement.data() != old);
    }
    if (newLink == NewLink::DownAgain)
        m_pDlg->Link()->Disconnect(false);
    // The link's own word on the disconnects and the connect is no report.
    log.clear();
    if (up)
        QVERIFY(WaitLinked());
    QTRY_VERIFY_WITH_TIMEOUT(marked, kTryLimitMs);
    QVERIFY2(passedOn.isEmpty(), qPrintable(QStringLiteral("passed on: ") + passedOn.join(QStringLiteral(", "))));
    QTest::qWait(ScaledMs(500));

    QCOMPARE(bool(g_bConnected), up);
    QVERIFY(m_pBoxes->requests().isEmpty());
    QVERIFY(!m_pDlg->IsClosing());
    QCOMPARE(m_nQuits, 0);
    QCOMPARE(m_pDlg->findChild<myPushButton *>(QStringLiteral("QBtn_LinkUSB"))->isCheckedState(), up);
    if (!up)
        return;
    QCOMPARE(m_pDlg->CurrentWorker(), replacement.data());
    QVERIFY(replacement->isRunning());
    QVERIFY(SimRegistry::instance().device(0)->isOpenByPort());
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LoadThemeStyle(g_nThemeID);
    TestTovrinLateReports test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_tovrin_late_reports.moc"
