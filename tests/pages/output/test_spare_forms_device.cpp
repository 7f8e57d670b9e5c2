// Edits on the alternative crossover form and the gain and phase form reach
// the simulated device through the real protocol worker: widget → image →
// change scan → frame → the device's record.
#include "OutputDeviceSupport.h"
#include "pages/output/HPFForm.h"
#include "pages/output/PhaseGainForm.h"
#include "sim/SimDevice.h"
#include "widgets/NumSpin.h"
#include "widgets/PixmapSlider.h"
#include "widgets/myPushButton.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {
// The front woofers: at the factory both low-passed, so parking the filter
// moves the follower's corner as well.
constexpr int kChannel = 4;
// Linked with kChannel in init through LinkWithGroup; the forms edit kChannel, and the checks look
// at both records.
constexpr int kFollower = 5;
} // namespace

class TestSpareFormsDevice : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void editReachesTheDevice_data();
    void editReachesTheDevice();

private:
    void Edit(const QString &action);

    std::unique_ptr<WorkerRig> m_rig;
    std::unique_ptr<QWidget> m_host;
    HPFForm *m_lowPass = nullptr;
    PhaseGainForm *m_gain = nullptr;
};

void TestSpareFormsDevice::init()
{
    InitOutputTest();
    m_rig.reset(new WorkerRig);
    QVERIFY(LinkWithGroup(*m_rig, {kChannel, kFollower}, 5));

    // Selects the channel that both forms show; it is set before the forms are built and filled.
    g_nCurRoute = kChannel;
    m_host.reset(new QWidget);
    auto *layout = new QHBoxLayout(m_host.get());
    m_lowPass = new HPFForm;
    // Turns this HPFForm into the low-pass form that the low-pass actions edit.
    m_lowPass->SetHighPass(false);
    m_gain = new PhaseGainForm;
    layout->addWidget(m_lowPass);
    layout->addWidget(m_gain);
    m_host->show();
    m_host->activateWindow();
    // Both forms are filled only once the host window is active.
    QVERIFY(QTest::qWaitForWindowActive(m_host.get()));
    m_lowPass->ShowHLPData(true);
    m_gain->InitGainData();
}

void TestSpareFormsDevice::cleanup()
{
    // The forms are destroyed before the rig, the reverse of the order init built them in.
    m_host.reset();
    m_rig.reset();
}

void TestSpareFormsDevice::Edit(const QString &action)
{
    // An unknown action does nothing, so the test then fails at the check that the image changed.
    if (action == QLatin1String("low-pass corner typed"))
        TypeIntoField(m_lowPass->findChild<NumSpin *>(QStringLiteral("QSP_HiFreq")), QStringLiteral("2500"));
    else if (action == QLatin1String("low-pass parked"))
        m_lowPass->findChild<myPushButton *>(QStringLiteral("QB_HiFreq_switch"))->click();
    else if (action == QLatin1String("low-pass slope"))
        m_lowPass->findChild<PixmapSlider *>(QStringLiteral("QSlider_oct"))->setValue(6, true);
    else if (action == QLatin1String("gain slider"))
        m_gain->findChild<PixmapSlider *>(QStringLiteral("QSlider_CH_Gain"))->setValue(42, true);
    else if (action == QLatin1String("bass phase"))
        m_gain->findChild<PixmapSlider *>(QStringLiteral("QSlider_Phase"))->setValue(80, true);
    else if (action == QLatin1String("polarity"))
        QTest::mouseClick(m_gain->findChild<QPushButton *>(QStringLiteral("QBtn_Phase")), Qt::LeftButton);
}

void TestSpareFormsDevice::editReachesTheDevice_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("followerMoves");
    QTest::newRow("low-pass corner typed") << "low-pass corner typed" << true;
    QTest::newRow("low-pass parked") << "low-pass parked" << true;
    QTest::newRow("low-pass slope") << "low-pass slope" << true;
    QTest::newRow("gain slider") << "gain slider" << true;
    QTest::newRow("bass phase") << "bass phase" << true;
    // The link does not carry polarity, so the follower's record must stay as it was.
    QTest::newRow("polarity: the channel alone") << "polarity" << false;
}

void TestSpareFormsDevice::editReachesTheDevice()
{
    QFETCH(QString, action);
    QFETCH(bool, followerMoves);
    // Snapshots both records, so the test can tell which of them the edit changed.
    const QByteArray ownBefore = ImageRecord(kChannel);
    const QByteArray followerBefore = ImageRecord(kFollower);
    Edit(action);
    const QByteArray own = ImageRecord(kChannel);
    QVERIFY2(own != ownBefore, "the edit changed the image");
    QCOMPARE(ImageRecord(kFollower) != followerBefore, followerMoves);

    // The device side is checked last, against the image record just taken for the channel, and
    // for the follower.
    CompareDeviceRecords(*m_rig, kChannel, own, kFollower);
}

QTEST_MAIN(TestSpareFormsDevice)
#include "test_spare_forms_device.moc"
