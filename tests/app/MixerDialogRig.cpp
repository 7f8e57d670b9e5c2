/*
 * Mixer-page test helpers: they edit the first simulated device's SYS record, copy the program's
 * image under its mutex, search the frames the device received, and count top-level windows.
 * MixerDialogFixture builds on LinkedDialogFixture to open and optionally link the dialog, switch
 * to the mixer page and type levels into its cells.
 */
#include "MixerDialogRig.h"

#include "app/ThemeLoader.h"
#include "app/Tovrin.h"
#include "device/UsbFrame.h"
#include "model/Model.h"
#include "pages/mixer/InputSourceDlg.h"
#include "pages/mixer/MainGain_Dlg.h"
#include "pages/mixer/MixControl.h"
#include "pages/mixer/MixerForm.h"
#include "sim/SimDevice.h"
#include "sim/SimRegistry.h"
#include "widgets/MsgPresenter.h"
#include "widgets/NumSpin.h"
#include "widgets/WidgetKit.h"
#include "widgets/myPushButton.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest>

#include <memory>

using namespace MainDialogRig;
using namespace UsbFrame;

namespace MixerDialogRig {
void SetDeviceSys(const std::function<void(SYSData &)> &change)
{
    // The whole state is copied, changed and written back, because only the SYS bytes are
    // replaced.
    SimState state = Sim().device(0)->state();
    SYSData sys = DeviceSys(state);
    change(sys);
    state.sys = QByteArray(reinterpret_cast<const char *>(&sys), sizeof(sys));
    Sim().device(0)->setState(state);
}

SYSData Sys()
{
    // The lock is held only while the image is copied out.
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    return g_SYSData;
}

QByteArray LastOutputWrite(int ch, int item)
{
    const QList<QByteArray> frames = Sim().device(0)->hostFrames();
    // Searches newest first, so the latest matching write wins. It returns the kLenItem payload
    // bytes after the header, or an empty array when no write matches.
    for (auto it = frames.crbegin(); it != frames.crend(); ++it) {
        const QByteArray &f = *it;
        if (quint8(f.at(kOffCmd)) == CMD_WRITE && quint8(f.at(kOffBlock)) == BLOCK_OUTPUT
            && quint8(f.at(kOffId)) == ch && quint8(f.at(kOffItem)) == item)
            return f.mid(kHeaderSize, kLenItem);
    }
    return QByteArray();
}

int SysSourceWrites()
{
    int n = 0;
    // Each matching frame adds 1 through the bool-to-int conversion.
    for (const QByteArray &f : Sim().device(0)->hostFrames())
        n += quint8(f.at(kOffCmd)) == CMD_WRITE && quint8(f.at(kOffBlock)) == BLOCK_SYS
             && quint8(f.at(kOffId)) == SYS_SOURCE;
    return n;
}

int TopLevelCount(const char *className)
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        n += w->inherits(className) ? 1 : 0;
    return n;
}
} // namespace MixerDialogRig

using namespace MixerDialogRig;

void MixerDialogFixture::InitCase()
{
    // The edit holds must outlast the change scan's send even on a busy
    // machine: at this scale the 800 ms hold is still 400 ms.
    g_fTimeScale = 0.5;
    // The theme's pictures give the buttons and cells their sizes.
    LoadThemeStyle(g_nThemeID);
}

void MixerDialogFixture::Reset()
{
    LinkedDialogFixture::Reset();
    // Zeroes every saved mix value so no test inherits the last one's.
    for (auto &row : g_nMixSaved)
        std::fill(std::begin(row), std::end(row), 0);
}

void MixerDialogFixture::MakeDialog(bool connect)
{
    // Without a connection the dialog opens over zero devices and is never linked.
    LinkedDialogFixture::MakeDialog(connect ? 1 : 0);
    QVERIFY(QTest::qWaitForWindowExposed(m_pDlg.get(), kTryLimitMs));
    QApplication::setActiveWindow(m_pDlg.get());
    if (!connect)
        return;
    Connect();
    QVERIFY(WaitLinked());
    QApplication::setActiveWindow(m_pDlg.get());
}

void MixerDialogFixture::ShowMixerPage()
{
    // The page button is found by object name, and the page is checked right after the click.
    QTest::mouseClick(m_pDlg->findChild<myPushButton *>(QStringLiteral("QBtn_mixer_gui")), Qt::LeftButton);
    QCOMPARE(m_pDlg->CurrentPage(), int(Tovrin::PAGE_MIXER));
}

MixerForm *MixerDialogFixture::Mixer() const
{
    return m_pDlg->findChild<MixerForm *>();
}

InputSourceDlg *MixerDialogFixture::SourceStrip() const
{
    return m_pDlg->findChild<InputSourceDlg *>(QStringLiteral("widget_inputsource"));
}

MainGain_Dlg *MixerDialogFixture::GainStrip() const
{
    return m_pDlg->findChild<MainGain_Dlg *>(QStringLiteral("widget_maingain"));
}

// A click into the level field, the number typed, Return: the main dialog's
// keys commit it.
void MixerDialogFixture::TypeLevel(MixControl *cell, int level)
{
    NumSpin *spin = cell->LevelSpin();
    QLineEdit *edit = spin->findChild<QLineEdit *>();
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, edit->rect().center());
    // Typing starts only once the spin box has focus, and selectAll makes the typed number replace
    // the old value.
    QTRY_VERIFY_WITH_TIMEOUT(spin->hasFocus(), kTryLimitMs);
    spin->selectAll();
    QTest::keyClicks(edit, QString::number(level));
    QTest::keyClick(edit, Qt::Key_Return);
}
