#include "MainDialogRig.h"

#include "app/DeviceBackend.h"
#include "app/SetLanguage.h"
#include "app/Startup.h"
#include "app/Tovrin.h"
#include "device/UsbFrame.h"
#include "model/ImageMutex.h"
#include "model/Model.h"
#include "pages/delay/DelayForm.h"
#include "pages/delay/SensitivityDialog.h"
#include "pages/delay/SensitivityForm.h"
#include "pages/delay/SpeakerForm.h"
#include "pages/mixer/MixControl.h"
#include "pages/mixer/MixRouteWidget.h"
#include "pages/mixer/MixRows.h"
#include "pages/mixer/MixerForm.h"
#include "sim/SimDevice.h"
#include "sim/SimLayout.h"
#include "sim/SimRegistry.h"
#include "sim/SimState.h"
#include "widgets/MsgPresenter.h"
#include "widgets/NumSpin.h"
#include "widgets/WidgetKit.h"
#include "widgets/myPushButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QtTest>

#include <cstring>
#include <functional>
#include <memory>
#include <mutex>

// The main dialog makes its delay and mixer pages and the sensitivity window
// only once it has painted. What happened before then, a device read or a
// language change, must show on them as on pages that were there all along.
class TestTovrinLatePages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void pagesAreMadeOnlyAfterTheFirstPaint();
    void latePagesShowADeviceReadFromBeforeThem();
    void latePagesSpeakTheLanguageChosenBeforeThem_data();
    void latePagesSpeakTheLanguageChosenBeforeThem();
    void sensitivityWindowOpenedBeforeThePaintIsMadeAtOnce();
    void latePagesMadeFromBadBytesAskNothing();

private:
    // A main dialog made but not shown: nothing of it has painted.
    void MakeUnshown();
    void ShowAndWaitForPages();

    std::unique_ptr<Tovrin> m_pDlg;
};

namespace {
constexpr int kSimTemperature = 44;
constexpr int kMixChannel = 3;
constexpr int kMixRow = 13;   // low-level right
constexpr int kMixLevel = 77;
constexpr int kSensitivityInput = 5;
constexpr int kSensitivity40Vpp = 1;

// Every text a user can read on a widget tree, in the tree's order.
QStringList ShownTexts(QWidget *root)
{
    QStringList texts;
    texts << root->windowTitle();
    for (QWidget *w : root->findChildren<QWidget *>()) {
        texts << w->toolTip();
        if (auto *label = qobject_cast<QLabel *>(w))
            texts << label->text();
        else if (auto *own = qobject_cast<myPushButton *>(w))
            texts << own->shownText() << own->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            texts << button->text();
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            texts << edit->text();
    }
    return texts;
}

SensitivityDialog *SensitivityWindow()
{
    return MainDialogRig::TopLevel<SensitivityDialog>();
}

// Each input's row of the sensitivity window: its entries and its choice.
QStringList SensitivityChoices(SensitivityDialog *window)
{
    QStringList rows;
    for (int n = 0; n < kOutputChannels; ++n) {
        const QComboBox *box = window->Row(n)->findChild<QComboBox *>();
        QStringList entries;
        for (int i = 0; i < box->count(); ++i)
            entries << box->itemText(i);
        rows << QStringLiteral("%1: %2 [%3]").arg(n + 1).arg(entries.join(QLatin1Char('/'))).arg(box->currentIndex());
    }
    return rows;
}

struct LateWindow
{
    std::function<QWidget *()> make;                       // one made and loaded early, as the main dialog used to
    std::function<void(QWidget *)> retranslate;            // what the main dialog's language change calls
    std::function<QWidget *(Tovrin *)> findLate;
};

// What the delay page's first-highlight timer does once it has settled.
void SettleDelayPage(QWidget *page)
{
    static_cast<DelayForm *>(page)->SpeakerView()->setCurSpeaker(g_nCurRoute);
}
} // namespace

void TestTovrinLatePages::initTestCase()
{
    g_fTimeScale = 0.01;
    // The theme's pictures give the buttons their sizes.
    ApplyProgramLook();
}

void TestTovrinLatePages::cleanup()
{
    MainDialogRig::Close(m_pDlg);
    SetLanguage::instance()->setLanguage(LANG_CN);
}

void TestTovrinLatePages::MakeUnshown()
{
    InitParamMemory();
    m_pDlg.reset(new Tovrin(DeviceBackend::Simulator()));
    qApp->installEventFilter(m_pDlg.get());
}

void TestTovrinLatePages::ShowAndWaitForPages()
{
    m_pDlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pDlg.get()));
    QTRY_VERIFY(m_pDlg->findChild<MixerForm *>());
    // The window centres itself shortly after it shows; a click must not
    // have it move between press and release.
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    const QPoint centred(screen.width() / 2 - m_pDlg->width() / 2, screen.height() / 2 - m_pDlg->height() / 2);
    QTRY_COMPARE(m_pDlg->pos(), centred);
}

void TestTovrinLatePages::pagesAreMadeOnlyAfterTheFirstPaint()
{
    MakeUnshown();
    QCoreApplication::processEvents();
    QVERIFY(!m_pDlg->findChild<DelayForm *>());
    QVERIFY(!m_pDlg->findChild<MixerForm *>());
    QVERIFY(!SensitivityWindow());
    ShowAndWaitForPages();
    QVERIFY(m_pDlg->findChild<DelayForm *>());
    QVERIFY(SensitivityWindow());
    // In their places: the navigation buttons still reach them.
    QTest::mouseClick(m_pDlg->findChild<myPushButton *>(QStringLiteral("QBtn_mixer_gui")), Qt::LeftButton);
    QCOMPARE(m_pDlg->CurrentPage(), int(Tovrin::PAGE_MIXER));
    QVERIFY(m_pDlg->findChild<MixerForm *>()->isVisible());
    QTest::mouseClick(m_pDlg->findChild<myPushButton *>(QStringLiteral("QBtn_delay_gui")), Qt::LeftButton);
    QVERIFY(m_pDlg->findChild<DelayForm *>()->isVisible());
}

void TestTovrinLatePages::latePagesShowADeviceReadFromBeforeThem()
{
    SimRegistry::instance().reset(1);
    SimDevice *device = SimRegistry::instance().device(0);
    device->setTemperature(kSimTemperature);
    SimState state = device->state();
    const int at = kGroupOutputOffset + kMixChannel * kOutputRecordSize + int(offsetof(OutputData, nMix))
                   + MixRowByte(kMixRow);
    state.current[at] = char(kMixLevel);
    state.current[kGroupOutputOffset + kSensitivityInput * kOutputRecordSize + int(offsetof(OutputData, nSensitivity))] =
        char(kSensitivity40Vpp);
    device->setState(state);

    MakeUnshown();
    QVERIFY(MainDialogRig::Connect(m_pDlg.get()));
    QVERIFY(MainDialogRig::WaitLinked(m_pDlg.get(), kSimTemperature));
    QVERIFY(!m_pDlg->findChild<MixerForm *>());
    QVERIFY(!SensitivityWindow());
    ShowAndWaitForPages();
    NumSpin *level = m_pDlg->findChild<MixerForm *>()->Route(kMixChannel)->Cell(kMixRow)->LevelSpin();
    QCOMPARE(level->text(), QString::number(kMixLevel));

    // The sensitivity window with the input's choice and the entries of the
    // device's version, as one there all along would show them.
    const QStringList late = SensitivityChoices(SensitivityWindow());
    QCOMPARE(late.at(kSensitivityInput), QStringLiteral("6: 28VPP/40VPP [1]"));
    SensitivityDialog loaded;
    loaded.InitSensitivityData();
    QCOMPARE(late, SensitivityChoices(&loaded));

    // The delay page as a page that was there and reloaded would show it.
    DelayForm early;
    early.InitDelayData();
    SettleDelayPage(&early);
    QTRY_COMPARE(ShownTexts(m_pDlg->findChild<DelayForm *>()), ShownTexts(&early));
}

void TestTovrinLatePages::latePagesSpeakTheLanguageChosenBeforeThem_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("language");
    for (int language : {LANG_EN, LANG_JP}) {
        const char *tag = language == LANG_EN ? "en" : "ja";
        QTest::addRow("delay page %s", tag) << 0 << language;
        QTest::addRow("mixer page %s", tag) << 1 << language;
        QTest::addRow("sensitivity window %s", tag) << 2 << language;
    }
}

// Each window as it reads once made late, against one made in Chinese at the
// start and retranslated by the language change, as the main dialog did.
void TestTovrinLatePages::latePagesSpeakTheLanguageChosenBeforeThem()
{
    QFETCH(int, window);
    QFETCH(int, language);
    const LateWindow windows[] = {
        {[] {
             auto *page = new DelayForm;
             page->InitDelayData();
             return page;
         },
         [](QWidget *w) {
             static_cast<DelayForm *>(w)->UpdateLanguage();
             SettleDelayPage(w);
         },
         [](Tovrin *d) -> QWidget * { return d->findChild<DelayForm *>(); }},
        {[] { return new MixerForm; }, [](QWidget *w) { static_cast<MixerForm *>(w)->UpdateLanguage(); },
         [](Tovrin *d) -> QWidget * { return d->findChild<MixerForm *>(); }},
        {[] {
             auto *window = new SensitivityDialog;
             window->InitSensitivityData();
             return window;
         },
         [](QWidget *w) { static_cast<SensitivityDialog *>(w)->UpdateLanguage(); },
         [](Tovrin *) -> QWidget * { return SensitivityWindow(); }},
    };
    const LateWindow &kind = windows[window];

    MakeUnshown();
    std::unique_ptr<QWidget> early(kind.make());
    const QStringList chinese = ShownTexts(early.get());
    SetLanguage::instance()->setLanguage(language);
    kind.retranslate(early.get());
    const QStringList retranslated = ShownTexts(early.get());
    QVERIFY(retranslated != chinese);
    early.reset();   // the late one registers itself as the page

    ShowAndWaitForPages();
    // The late delay page's own highlight timer may still be due.
    QTRY_COMPARE(ShownTexts(kind.findLate(m_pDlg.get())), retranslated);
}

void TestTovrinLatePages::sensitivityWindowOpenedBeforeThePaintIsMadeAtOnce()
{
    MakeUnshown();
    QVERIFY(!SensitivityWindow());
    m_pDlg->On_Open_LMD_Dlg();
    QVERIFY(SensitivityWindow());
    QVERIFY(SensitivityWindow()->isVisible());
    QVERIFY(m_pDlg->findChild<DelayForm *>());
    SensitivityWindow()->hide();
}

// Made while the image holds bytes out of range (half way through a device
// read, say), the pages ask nothing: the reload that brought the bytes asks,
// and so does the delay page's own switch, once.
void TestTovrinLatePages::latePagesMadeFromBadBytesAskNothing()
{
    ScriptedMsgPresenter boxes(DATA_ERROR_IGNORE);
    const auto questions = [&boxes] { return boxes.count(MsgRequest::DataErrorQuestion); };
    MakeUnshown();
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        g_CurGroup.output[1].nDelay = 5000;   // past the 20 ms the field allows
    }
    ShowAndWaitForPages();
    QCOMPARE(questions(), 0);
    QTest::mouseClick(m_pDlg->findChild<myPushButton *>(QStringLiteral("QBtn_delay_gui")), Qt::LeftButton);
    QCOMPARE(m_pDlg->CurrentPage(), int(Tovrin::PAGE_DELAY));
    QCOMPARE(questions(), 1);
}

QTEST_MAIN(TestTovrinLatePages)
#include "test_tovrin_late_pages.moc"
