/*
 * Tests the advanced dialog against the live system block. Each test sets bytes under the image
 * lock with SetSys, builds and shows the dialog with MakeDialog, then drives it by mouse, keys or
 * direct calls. It then reads back both the stored bytes, through Sys(), and what the dialog
 * shows. MainDlgStub records the main-dialog calls and edit holds the dialog causes, and
 * ScriptedMsgPresenter records each message box it asks for.
 */
#include "MixerTestSupport.h"

#include "model/Model.h"
#include "pages/mixer/AdvDlg.h"
#include "widgets/ComBoxBtn.h"
#include "widgets/MsgPresenter.h"
#include "widgets/NumSpin.h"
#include "widgets/myPushButton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTranslator>
#include <QtTest>

#include <cstring>
#include <functional>
#include <memory>

namespace {
// The note shown while nHiNum is 0; kNoteTwelve is shown for 1 and for any count the combo has no
// entry for.
const QString kNoteTen = QStringLiteral("（混音高电平11/12路输入失效）");
const QString kNoteTwelve = QStringLiteral("（混音低电平输入失效）");

} // namespace

class TestAdvDlg : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void fixedSizeWindow();
    void fieldsShowTheirBytes_data();
    void fieldsShowTheirBytes();
    void switchesWriteOneOrZero();
    void highLevelCountStoresAndRefreshes();
    void typedValuesStore();
    void keys_data();
    void keys();
    void keysWithoutFocusAreNotUsed();
    void escapeClosesAndTheNextOpenKeepsTheValues();
    void reloadAfterTheSourceQuestionStoresNothing();
    void languageChangeKeepsTheNote();

private:
    void MakeDialog();

    // Created fresh in init for every test; m_pDlg is created only when a test calls MakeDialog.
    std::unique_ptr<MainDlgStub> m_pMain;
    std::unique_ptr<ScriptedMsgPresenter> m_pBoxes;
    std::unique_ptr<AdvDlg> m_pDlg;
};

void TestAdvDlg::init()
{
    InitKitTest();
    m_pMain.reset(new MainDlgStub);
    m_pBoxes.reset(new ScriptedMsgPresenter);
}

void TestAdvDlg::cleanup()
{
    // The dialog goes first, before the stubs that record its requests.
    m_pDlg.reset();
    m_pBoxes.reset();
    m_pMain.reset();
}

void TestAdvDlg::MakeDialog()
{
    m_pDlg.reset(new AdvDlg);
    m_pDlg->show();
    // The window must be exposed and active, or setFocus in the key tests never gives a field
    // focus and hasFocus stays false.
    QVERIFY(QTest::qWaitForWindowExposed(m_pDlg.get()));
    QApplication::setActiveWindow(m_pDlg.get());
}

void TestAdvDlg::fixedSizeWindow()
{
    MakeDialog();
    QCOMPARE(m_pDlg->size(), QSize(280, 191));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(m_pDlg->minimumSize(), m_pDlg->maximumSize());
    // The power-off delay and amplifier rows lie below the visible area.
    QVERIFY(m_pDlg->DelayOffSpin()->y() > m_pDlg->height());
    QVERIFY(m_pDlg->DynBassButton()->y() > m_pDlg->height());
}

void TestAdvDlg::fieldsShowTheirBytes_data()
{
    QTest::addColumn<int>("dec");
    QTest::addColumn<int>("noise");
    QTest::addColumn<int>("hiNum");
    QTest::addColumn<QString>("decText");
    QTest::addColumn<bool>("noiseOn");
    QTest::addColumn<int>("comboIndex");
    QTest::addColumn<QString>("note");
    QTest::addColumn<int>("questions");
    // The field shows 100 minus the byte as a percentage: 0 gives 100%, 30 gives 70%. A byte of
    // 130 shows 0% and is the only row that raises a question. Any non-zero noise byte shows the
    // gate on, and a count of 5 leaves the combo at index -1.
    QTest::newRow("reset values") << 0 << 55 << 0 << QStringLiteral("100%") << true << 0 << kNoteTen << 0;
    QTest::newRow("full attenuation, gate off, twelve") << 100 << 0 << 1 << QStringLiteral("0%") << false << 1
                                                        << kNoteTwelve << 0;
    QTest::newRow("count above 1: no entry") << 30 << 1 << 5 << QStringLiteral("70%") << true << -1 << kNoteTwelve
                                             << 0;
    QTest::newRow("attenuation above 100 asks") << 130 << 1 << 0 << QStringLiteral("0%") << true << 0 << kNoteTen
                                                << 1;
}

void TestAdvDlg::fieldsShowTheirBytes()
{
    QFETCH(int, dec);
    QFETCH(int, noise);
    QFETCH(int, hiNum);
    QFETCH(QString, decText);
    QFETCH(bool, noiseOn);
    QFETCH(int, comboIndex);
    QFETCH(QString, note);
    QFETCH(int, questions);
    SetSys([&](SYSData &sys) {
        sys.nMainSourceDec = static_cast<quint8>(dec);
        sys.nNoise = static_cast<quint8>(noise);
        sys.nHiNum = static_cast<quint8>(hiNum);
        sys.nDelayOff = 17;
        sys.bDynBass = 1;
    });
    // A snapshot taken before the dialog loads, compared byte for byte below.
    const SYSData before = Sys();
    MakeDialog();
    QCOMPARE(m_pDlg->MainSourceDecSpin()->text(), decText);
    QCOMPARE(m_pDlg->NoiseButton()->isCheckedState(), noiseOn);
    QCOMPARE(m_pDlg->HiNumCombo()->currentIndex(), comboIndex);
    QCOMPARE(m_pDlg->NoteText(), note);
    QCOMPARE(m_pDlg->DelayOffSpin()->value(), 17);
    QVERIFY(m_pDlg->DynBassButton()->isCheckedState());
    QCOMPARE(m_pBoxes->requests().size(), questions);
    // Loading stores nothing and asks nothing of the main dialog.
    QVERIFY(std::memcmp(&before, &g_SYSData, sizeof(SYSData)) == 0);
    QVERIFY(m_pMain->calls.isEmpty());
}

void TestAdvDlg::switchesWriteOneOrZero()
{
    MakeDialog();
    // 55 is the noise byte InitKitTest leaves. The second click stores 1, not the earlier 55.
    QCOMPARE(int(Sys().nNoise), 55);
    QTest::mouseClick(m_pDlg->NoiseButton(), Qt::LeftButton);
    QCOMPARE(int(Sys().nNoise), 0);
    QVERIFY(!m_pDlg->NoiseButton()->isCheckedState());
    QTest::mouseClick(m_pDlg->NoiseButton(), Qt::LeftButton);
    QCOMPARE(int(Sys().nNoise), 1);
    QVERIFY(m_pDlg->NoiseButton()->isCheckedState());

    QCOMPARE(int(Sys().bDynBass), 0);
    m_pDlg->DynBassButton()->click();
    QCOMPARE(int(Sys().bDynBass), 1);
    m_pDlg->DynBassButton()->click();
    QCOMPARE(int(Sys().bDynBass), 0);
    // The status handler adopts none of these bytes: no edit hold.
    QVERIFY(m_pMain->holds.isEmpty());
}

void TestAdvDlg::highLevelCountStoresAndRefreshes()
{
    MakeDialog();
    m_pDlg->HiNumCombo()->setCurrentIndex(1);
    QCOMPARE(int(Sys().nHiNum), 1);
    QCOMPARE(m_pDlg->NoteText(), kNoteTwelve);
    // Each stored change of the count refreshes the source state once, so two changes give two
    // calls.
    QCOMPARE(m_pMain->calls, QStringList{QStringLiteral("UpdateSourceState")});
    m_pDlg->HiNumCombo()->setCurrentIndex(0);
    QCOMPARE(int(Sys().nHiNum), 0);
    QCOMPARE(m_pDlg->NoteText(), kNoteTen);
    QCOMPARE(m_pMain->calls.size(), 2);
    QVERIFY(m_pMain->holds.isEmpty());
    QVERIFY(m_pBoxes->requests().isEmpty());
}

void TestAdvDlg::typedValuesStore()
{
    MakeDialog();
    NumSpin *dec = m_pDlg->MainSourceDecSpin();
    dec->setFocus(Qt::MouseFocusReason);
    dec->selectAll();
    QTest::keyClicks(dec, QStringLiteral("35"));
    QTest::keyClick(dec, Qt::Key_Return);
    // Typing 35 stores 100 - 35 = 65 and shows the typed percentage.
    QCOMPARE(int(Sys().nMainSourceDec), 65);
    QCOMPARE(dec->text(), QStringLiteral("35%"));

    NumSpin *delay = m_pDlg->DelayOffSpin();
    // Starting from 0, a single step up must store exactly 1.
    delay->setValueChecked(0);
    delay->stepUpValue();
    QCOMPARE(int(Sys().nDelayOff), 1);
}

void TestAdvDlg::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("shown");
    // From byte 40, shown as 60%.
    QTest::newRow("up lowers the byte, the percentage rises") << int(Qt::Key_Up) << 39 << QStringLiteral("61%");
    QTest::newRow("down") << int(Qt::Key_Down) << 41 << QStringLiteral("59%");
    QTest::newRow("left keeps the focus on the one field") << int(Qt::Key_Left) << 40 << QStringLiteral("60%");
    QTest::newRow("right") << int(Qt::Key_Right) << 40 << QStringLiteral("60%");
}

void TestAdvDlg::keys()
{
    QFETCH(int, key);
    QFETCH(int, stored);
    QFETCH(QString, shown);
    SetSys([](SYSData &sys) { sys.nMainSourceDec = 40; });
    MakeDialog();
    NumSpin *dec = m_pDlg->MainSourceDecSpin();
    dec->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(dec->hasFocus());
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    // KeyPressDeal returns true for each of these keys while the field has focus.
    QVERIFY(m_pDlg->KeyPressDeal(&press));
    QCOMPARE(int(Sys().nMainSourceDec), stored);
    QCOMPARE(dec->text(), shown);
    QVERIFY(dec->hasFocus());
    // The same key typed into the dialog goes the same way, once.
    QTest::keyClick(dec, Qt::Key(key));
    // A second press repeats the first step once: Up gives 39 + (39 - 40) = 38, and Left or Right
    // leave 40. A key handled twice would move the byte two more steps.
    const int twice = stored + (stored - 40);
    QCOMPARE(int(Sys().nMainSourceDec), twice);
}

void TestAdvDlg::keysWithoutFocusAreNotUsed()
{
    MakeDialog();
    // No field has focus after MakeDialog, so no key is claimed, not even Return or the arrows.
    for (int key : {int(Qt::Key_Up), int(Qt::Key_Down), int(Qt::Key_Return), int(Qt::Key_Left), int(Qt::Key_A)}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QVERIFY(!m_pDlg->KeyPressDeal(&press));
    }
    m_pDlg->hide();
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QVERIFY(!m_pDlg->KeyPressDeal(&up));
    // The reset value is still there: none of the presses above stored anything.
    QCOMPARE(int(Sys().nMainSourceDec), 0);
}

void TestAdvDlg::escapeClosesAndTheNextOpenKeepsTheValues()
{
    MakeDialog();
    NumSpin *dec = m_pDlg->MainSourceDecSpin();
    dec->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(dec, Qt::Key_Down);
    QTest::keyClick(dec, Qt::Key_Escape);
    QVERIFY(!m_pDlg->isVisible());
    m_pDlg->show();
    // Down from the reset byte 0 stores 1, shown as 99%. Reopening after Escape keeps that value
    // rather than resetting it.
    QCOMPARE(dec->text(), QStringLiteral("99%"));
    QCOMPARE(int(Sys().nMainSourceDec), 1);
}

void TestAdvDlg::reloadAfterTheSourceQuestionStoresNothing()
{
    SetSys([](SYSData &sys) { sys.nHiNum = 1; });
    MakeDialog();
    QCOMPARE(m_pDlg->HiNumCombo()->currentIndex(), 1);
    SetSys([](SYSData &sys) { sys.nHiNum = 0; });
    // The reload must set the combo without that change counting as a user choice. It therefore
    // neither stores nor refreshes the source state.
    m_pDlg->InitAdvData();
    QCOMPARE(m_pDlg->HiNumCombo()->currentIndex(), 0);
    QCOMPARE(m_pDlg->NoteText(), kNoteTen);
    QVERIFY(m_pMain->calls.isEmpty());
    // A choice right after the reload is the user's and is stored.
    m_pDlg->HiNumCombo()->setCurrentIndex(1);
    QCOMPARE(int(Sys().nHiNum), 1);
}

void TestAdvDlg::languageChangeKeepsTheNote()
{
    SetSys([](SYSData &sys) { sys.nHiNum = 1; });
    MakeDialog();
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/Language/QT_English.qm")));
    QCoreApplication::installTranslator(&english);
    m_pDlg->UpdateLanguage();
    // Every value is read while the translator is installed, and the comparisons come only after
    // it is removed. A failing QCOMPARE returns early, which would otherwise leave a destroyed
    // translator installed.
    const QString note = m_pDlg->NoteText();
    const QString title = m_pDlg->windowTitle();
    const int index = m_pDlg->HiNumCombo()->currentIndex();
    QCoreApplication::removeTranslator(&english);
    // The English text of the note for a count of 1, as the dialog shows it after UpdateLanguage.
    QCOMPARE(note, QStringLiteral("(Mix: low-level inputs unused)"));
    QCOMPARE(title, QStringLiteral("Advanced"));
    QCOMPARE(index, 1);
    // Retranslating keeps the combo index and stores nothing, and it asks nothing of the main
    // dialog.
    QVERIFY(m_pMain->calls.isEmpty());
    QCOMPARE(int(Sys().nHiNum), 1);
}

QTEST_MAIN(TestAdvDlg)
#include "test_adv_dlg.moc"
