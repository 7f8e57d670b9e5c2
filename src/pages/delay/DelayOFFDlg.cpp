/*
 * Edits the power-off delay stored in g_SYSData.nDelayOff through a spin box and a slider that
 * mirror each other. Each control's change handler stores the new value under the image lock and
 * moves the other control only when the store changed something, which stops the two from feeding
 * each other forever. The plus and minus buttons step the slider; SpinDelayAdd and SpinDelayRedu
 * step the spin from the stored value.
 */
#include "pages/delay/DelayOFFDlg.h"

#include "model/Model.h"
#include "widgets/CustomButton.h"
#include "widgets/DialogFrame.h"
#include "widgets/PixmapSlider.h"
#include "widgets/TitleDrag.h"
#include "widgets/WidgetKit.h"

#include "ui_DelayOFFDlg.h"

namespace {
constexpr int kDelayOffMax = 255;
constexpr int kSliderMarginRight = 2;
} // namespace

DelayOFFDlg::DelayOFFDlg(QWidget *parent)
    : QDialog(parent), m_pUi(new Ui::DelayOFFDlg)
{
    m_pUi->setupUi(this);
    new TitleDrag(this, kDialogTitleStripHeight);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint);
    ScaleDialogToUI(this);
    g_pDelayOFFDlg = this;

    // Both controls get the stored value before their signals are connected, so opening the dialog
    // writes nothing back.
    const int stored = StoredDelayOff();
    m_pUi->QSP_DelayOff->setSuffix(tr("秒"));
    m_pUi->QSP_DelayOff->setRange(0, kDelayOffMax);
    m_pUi->QSP_DelayOff->setValue(stored);

    PixmapSlider *slider = m_pUi->QSlider_DelayOFF;
    slider->setGrooveImages(g_strThemePath + "Delay_Uint/DelayOFF_SL_Normal",
                            g_strThemePath + "Delay_Uint/DelayOFF_SL_Focus");
    slider->setThumbImages(g_strThemePath + "Delay_Uint/OFF_Thumb", g_strThemePath + "Delay_Uint/OFF_Thumb");
    slider->setRange(0, kDelayOffMax);
    slider->setMargins(0, 0, kSliderMarginRight, 0);
    slider->setValue(stored, false);

    connect(m_pUi->QSP_DelayOff, QOverload<int>::of(&QSpinBox::valueChanged), this, &DelayOFFDlg::On_Spin_Changed);
    connect(slider, &PixmapSlider::valueChanged, this, &DelayOFFDlg::SLOT_SliderChanged);
    connect(m_pUi->QBtn_DelayAdd, &CustomButton::mouseClicked, this, &DelayOFFDlg::SLOT_DelayAdd);
    connect(m_pUi->QBtn_DelayRedu, &CustomButton::mouseClicked, this, &DelayOFFDlg::SLOT_DelayRedu);
}

DelayOFFDlg::~DelayOFFDlg()
{
    // Cleared only while it still points here, so a newer dialog's pointer survives.
    if (g_pDelayOFFDlg == this)
        g_pDelayOFFDlg = nullptr;
    delete m_pUi;
}

int DelayOFFDlg::StoredDelayOff()
{
    return WithImageLock([] { return g_SYSData.nDelayOff; });
}

bool DelayOFFDlg::StoreDelayOff(int seconds)
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    if (g_SYSData.nDelayOff == seconds)
        return false;
    // The 0..255 ranges of both controls keep this one-byte cast exact.
    g_SYSData.nDelayOff = std::uint8_t(seconds);
    return true;
}

void DelayOFFDlg::on_QB_CloseDlg_clicked()
{
    close();
}

void DelayOFFDlg::On_Spin_Changed(int nPos)
{
    if (StoreDelayOff(nPos))
        m_pUi->QSlider_DelayOFF->setValue(nPos, false);
}

void DelayOFFDlg::SLOT_SliderChanged(int nOffDelay)
{
    // The spin's own signal then finds byte 15 equal and stops there.
    if (StoreDelayOff(nOffDelay))
        m_pUi->QSP_DelayOff->setValue(nOffDelay);
}

void DelayOFFDlg::SLOT_DelayAdd()
{
    m_pUi->QSlider_DelayOFF->stepUp();
}

void DelayOFFDlg::SLOT_DelayRedu()
{
    m_pUi->QSlider_DelayOFF->stepDown();
}

void DelayOFFDlg::SpinDelayAdd()
{
    if (m_pUi->QSP_DelayOff->value() >= kDelayOffMax)
        return;
    // Example: stored 254 sets the spin to 255; the spin's change signal already stores it, so the
    // StoreDelayOff below finds it equal and returns false.
    m_pUi->QSP_DelayOff->setValue(StoredDelayOff() + 1);
    StoreDelayOff(m_pUi->QSP_DelayOff->value());
}

void DelayOFFDlg::SpinDelayRedu()
{
    if (m_pUi->QSP_DelayOff->value() <= 0)
        return;
    m_pUi->QSP_DelayOff->setValue(StoredDelayOff() - 1);
    StoreDelayOff(m_pUi->QSP_DelayOff->value());
}
