// Edits on the equaliser widgets reach the simulated device through the real
// protocol worker: widget → image → change scan → frame → the device's record.
#define QTEST_QPA_MOUSE_HANDLING

#include "OutputDeviceSupport.h"
#include "pages/output/CCFStatic.h"
#include "pages/output/EQFilter.h"
#include "pages/output/HLP_Dlg.h"
#include "pages/output/OutEQControls.h"
#include "sim/SimDevice.h"
#include "widgets/ComBoxBtn.h"
#include "widgets/NumSpin.h"
#include "widgets/myPushButton.h"

#include <QHBoxLayout>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {
// Channel 0 is edited, and channel 1 follows it through link group 2, which init sets up. kBand
// picks both the band editor and the graph row that is dragged.
constexpr int kChannel = 0;
constexpr int kFollower = 1;
constexpr int kBand = 17;
QPoint Centre(const QRectF &r)
{
    return QPoint((int(r.left()) + int(r.left() + r.width())) / 2, (int(r.top()) + int(r.top() + r.height())) / 2);
}
} // namespace

// Builds the high-pass panel, one band editor and the graph outside the main dialog, in a plain
// host window. A worker rig carries their edits to the simulated device.
class TestEQWidgetsDevice : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void editReachesTheDevice_data();
    void editReachesTheDevice();

private:
    void Edit(const QString &action);
    void Drag(int row, const QPoint &by);

    std::unique_ptr<WorkerRig> m_rig;
    std::unique_ptr<QWidget> m_host;
    // The layout reparents these widgets to m_host, which owns them. cleanup destroys the host
    // first, so the pointers are valid only between init and cleanup.
    CCFStatic *m_graph = nullptr;
    OutEQControls *m_band = nullptr;
    HLP_Dlg *m_highPass = nullptr;
};

void TestEQWidgetsDevice::init()
{
    InitOutputTest();
    m_rig.reset(new WorkerRig);
    QVERIFY(LinkWithGroup(*m_rig, {kChannel, kFollower}, 2));

    g_nCurRoute = kChannel;
    m_host.reset(new QWidget);
    auto *layout = new QHBoxLayout(m_host.get());
    m_highPass = new HLP_Dlg;
    m_highPass->SetFilterMode(true);
    // The sizes the page's layout gives them.
    m_highPass->setMinimumSize(HLP_Dlg::kShownWidth, HLP_Dlg::kShownHeight);
    m_band = new OutEQControls;
    m_band->setMinimumWidth(34);
    m_band->SetEQNum(kBand);
    m_graph = new CCFStatic;
    // With mouse tracking on, the graph receives moves while no button is pressed, which Drag
    // relies on to reach the handle.
    m_graph->setMouseTracking(true);
    m_graph->setMinimumSize(800, 260);
    layout->addWidget(m_highPass);
    layout->addWidget(m_band);
    layout->addWidget(m_graph, 1);
    m_host->show();
    m_host->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_host.get()));
    // The graph is initialised only after the window is shown, once the layout has given it its
    // geometry.
    m_graph->InitGraph(m_graph->geometry(), kEQKindOutput, kChannel);
    m_graph->SetFixedFreq(false, false);
    m_band->m_nRouteID = kChannel;
    m_band->UpdateEQData();
    m_highPass->InitHLPData();
}

void TestEQWidgetsDevice::cleanup()
{
    // The host and its widgets are destroyed before the rig they report to.
    m_host.reset();
    m_rig.reset();
}

// Starts at (1, 1) so that the move onto the handle's centre is a change of position. It then
// presses there and moves to by in two halves before the release.
void TestEQWidgetsDevice::Drag(int row, const QPoint &by)
{
    const QPoint from = Centre(m_graph->Filter()->m_rcItem[row]);
    QTest::mouseMove(m_graph, QPoint(1, 1));
    QTest::mouseMove(m_graph, from);
    QTest::mousePress(m_graph, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(m_graph, from + by / 2);
    QTest::mouseMove(m_graph, from + by);
    QTest::mouseRelease(m_graph, Qt::LeftButton, Qt::NoModifier, from + by);
}

void TestEQWidgetsDevice::Edit(const QString &action)
{
    if (action == QLatin1String("graph band drag"))
        Drag(kBand, QPoint(60, -80));
    else if (action == QLatin1String("graph high-pass drag"))
        Drag(EQFilter::kHighPassRow, QPoint(50, 0));
    else if (action == QLatin1String("band gain typed"))
        TypeIntoField(m_band->findChild<NumSpin *>(QStringLiteral("QSpin_EQDB")), QStringLiteral("-7.5"));
    else if (action == QLatin1String("band all-pass"))
        QTest::mouseClick(m_band->findChild<myPushButton *>(QStringLiteral("QB_allpass")), Qt::LeftButton);
    else if (action == QLatin1String("crossover slope"))
        m_highPass->findChild<ComBoxBtn *>(QStringLiteral("QComBox_HiOct"))->setCurrentIndex(5);
    else if (action == QLatin1String("crossover frequency"))
        TypeIntoField(m_highPass->findChild<NumSpin *>(QStringLiteral("QSP_Hi_Freq")), QStringLiteral("63"));
}

void TestEQWidgetsDevice::editReachesTheDevice_data()
{
    QTest::addColumn<QString>("action");
    for (const char *action : {"graph band drag", "graph high-pass drag", "band gain typed", "band all-pass",
                               "crossover slope", "crossover frequency"})
        QTest::newRow(action) << QString::fromLatin1(action);
}

void TestEQWidgetsDevice::editReachesTheDevice()
{
    QFETCH(QString, action);
    // Both records are taken before the edit. Each action must change channel 0 and, through the
    // link, channel 1; CompareDeviceRecords then checks the device's copies against them.
    const QByteArray ownBefore = ImageRecord(kChannel);
    const QByteArray followerBefore = ImageRecord(kFollower);
    Edit(action);
    const QByteArray own = ImageRecord(kChannel);
    QVERIFY2(own != ownBefore, "the edit changed the image");
    QVERIFY2(ImageRecord(kFollower) != followerBefore, "the follower moved along");

    CompareDeviceRecords(*m_rig, kChannel, own, kFollower);
}

QTEST_MAIN(TestEQWidgetsDevice)
#include "test_eq_widgets_device.moc"
