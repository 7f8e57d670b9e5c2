/*
 * Presents advanced system bytes in widgets and writes each edit straight back into g_SYSData
 * under g_ImageMutex through the small byte helpers below. The constructor configures the spins
 * and switches, loads the bytes with InitAdvData and only then connects the spin signals, so
 * loading writes nothing back. The combo's slot is connected by name, so a signal blocker keeps
 * loads from reaching it. Key presses on the collected spins go through eventFilter to
 * KeyPressDeal.
 */
#include "pages/mixer/AdvDlg.h"

#include "model/Model.h"
#include "ui_AdvDlg.h"
#include "widgets/ComBoxBtn.h"
#include "widgets/DialogFrame.h"
#include "services/MainDialog.h"
#include "widgets/NumSpin.h"
#include "widgets/SpinListKeys.h"
#include "widgets/myPushButton.h"

#include <QKeyEvent>
#include <QSignalBlocker>

#include <mutex>

namespace {
constexpr int kDelayOffMax = 255;
constexpr int kHiNumEntries = kHiNumTwelve + 1;

// A system byte read or written under the image lock.
int SysByte(quint8 SYSData::*field)
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    return g_SYSData.*field;
}

// Stores a value; false when the byte already held it.
bool StoreSysByte(quint8 SYSData::*field, int value)
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    // Returning false on an equal value lets callers skip their follow-up work, as the hinum slot
    // does.
    if (g_SYSData.*field == value)
        return false;
    g_SYSData.*field = static_cast<quint8>(value);
    return true;
}

void ToggleSysSwitch(myPushButton *button, quint8 SYSData::*field)
{
    // The new state is the inverse of the button's shown state, not of the stored byte. The
    // store's result is ignored, so the button flips even when the byte already held the value.
    const bool on = !button->isCheckedState();
    StoreSysByte(field, on ? 1 : 0);
    button->setCheckedState(on, true);
}
} // namespace

AdvDlg::AdvDlg(QWidget *parent)
    : QDialog(parent), ui(new Ui::AdvDlg)
{
    ui->setupUi(this);
    SetCloseOnlyFrame(this);
    // These form widgets are hidden; nothing below reads or sets them.
    for (QWidget *unused : std::initializer_list<QWidget *>{ui->QWidget_Title_Label, ui->QB_CloseDlg,
                                                            ui->QSpin_MixerStart, ui->QSpin_MixDelayOpen,
                                                            ui->QSpin_noise})
        unused->hide();

    NumSpin *dec = ui->QSpin_MainSourceDec;
    dec->setNumType(NUM_PERCENT_DOWN, false);
    dec->setValueRange(0, kMainSourceDecMax);
    dec->setDoubleStep(1.0);
    dec->setDisplayOffset(kMainSourceDecMax);

    ui->QSP_DelayOff->setNumType(NUM_SECONDS, false);
    ui->QSP_DelayOff->setValueRange(0, kDelayOffMax);

    const QString none;
    ui->QBtn_Noise->setImages(g_strButtonPath + "switch_Off", g_strButtonPath + "switch_Off",
                              g_strButtonPath + "switch_On", none, none, none);
    ui->QBtn_DynBass->setImages(g_strButtonPath + "switch_On", g_strButtonPath + "switch_On",
                                g_strButtonPath + "switch_Off", none, none, none);
    ui->comboBox_hinum->setBackImages(g_strPublicPath + "InputSource_Normal", g_strPublicPath + "InputSource_Focus");

    // Only children with this object name are collected, and each one's key presses come to
    // eventFilter.
    for (NumSpin *spin : findChildren<NumSpin *>(QStringLiteral("QSpin_MainSourceDec"))) {
        m_lstNumSpin.append(spin);
        spin->installEventFilter(this);
    }
    // This runs before the two connects below, so the setValueChecked calls in InitAdvData reach
    // no store slot.
    InitAdvData();
    connect(dec, &NumSpin::spinValue_Changed, this, &AdvDlg::SLOT_MainSourceDec);
    connect(ui->QSP_DelayOff, &NumSpin::spinValue_Changed, this, &AdvDlg::Slot_DelayOff_Changed);
}

AdvDlg::~AdvDlg()
{
    delete ui;
}

NumSpin *AdvDlg::MainSourceDecSpin() const
{
    return ui->QSpin_MainSourceDec;
}

NumSpin *AdvDlg::DelayOffSpin() const
{
    return ui->QSP_DelayOff;
}

myPushButton *AdvDlg::NoiseButton() const
{
    return ui->QBtn_Noise;
}

myPushButton *AdvDlg::DynBassButton() const
{
    return ui->QBtn_DynBass;
}

ComBoxBtn *AdvDlg::HiNumCombo() const
{
    return ui->comboBox_hinum;
}

QString AdvDlg::NoteText() const
{
    return ui->label_Noise_6->text();
}

void AdvDlg::ShowHiNumNote(int hiNum)
{
    ui->label_Noise_6->setText(hiNum == 0 ? tr("（混音高电平11/12路输入失效）") : tr("（混音低电平输入失效）"));
}

void AdvDlg::InitAdvData()
{
    const int hiNum = SysByte(&SYSData::nHiNum);
    {
        // setupUi connects the combo's slot by name, so without the blocker this load would write
        // the byte back and call the main dialog.
        const QSignalBlocker blocker(ui->comboBox_hinum);
        // A value above 1 leaves the combo without a current entry.
        ui->comboBox_hinum->setCurrentIndex(hiNum < kHiNumEntries ? hiNum : -1);
    }
    // The note uses the raw byte: 0 gives the first text, and any other value gives the second,
    // even one the combo cannot show.
    ShowHiNumNote(hiNum);
    ui->QSP_DelayOff->setValueChecked(SysByte(&SYSData::nDelayOff));
    ui->QSpin_MainSourceDec->setValueChecked(SysByte(&SYSData::nMainSourceDec));
    ui->QBtn_Noise->setCheckedState(SysByte(&SYSData::nNoise) != 0, true);
    ui->QBtn_DynBass->setCheckedState(SysByte(&SYSData::bDynBass) != 0, true);
}

void AdvDlg::UpdateLanguage()
{
    {
        const QSignalBlocker blocker(ui->comboBox_hinum);
        // The index is saved and put back with signals blocked, so retranslating stores nothing.
        // The note is then set again from the byte.
        const int index = ui->comboBox_hinum->currentIndex();
        ui->retranslateUi(this);
        ui->comboBox_hinum->setCurrentIndex(index);
    }
    ShowHiNumNote(SysByte(&SYSData::nHiNum));
}

void AdvDlg::SLOT_MainSourceDec(int value)
{
    StoreSysByte(&SYSData::nMainSourceDec, value);
}

void AdvDlg::on_QBtn_Noise_clicked()
{
    // Written 1 or 0; the reset value 55 only reads as on.
    ToggleSysSwitch(ui->QBtn_Noise, &SYSData::nNoise);
}

void AdvDlg::on_comboBox_hinum_currentIndexChanged(int index)
{
    // Indexes outside 0..kHiNumTwelve, including -1 from a cleared combo, are dropped. An
    // unchanged byte also ends here, without refreshing the note or the main dialog.
    if (index < 0 || index >= kHiNumEntries || !StoreSysByte(&SYSData::nHiNum, index))
        return;
    ShowHiNumNote(index);
    // This step is skipped while g_pMainDlg is null.
    if (g_pMainDlg)
        g_pMainDlg->UpdateSourceState();
}

void AdvDlg::Slot_DelayOff_Changed(int m_offtime)
{
    StoreSysByte(&SYSData::nDelayOff, m_offtime);
}

void AdvDlg::on_QBtn_DynBass_clicked()
{
    ToggleSysSwitch(ui->QBtn_DynBass, &SYSData::bDynBass);
}

bool AdvDlg::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on collected spins are taken, and KeyPressDeal's result decides whether the
    // event stops here. Every other event goes to the base filter.
    if (event->type() == QEvent::KeyPress && m_lstNumSpin.contains(qobject_cast<NumSpin *>(watched)))
        return KeyPressDeal(static_cast<QKeyEvent *>(event));
    return QDialog::eventFilter(watched, event);
}

bool AdvDlg::KeyPressDeal(QKeyEvent *event)
{
    return SpinListKey(m_lstNumSpin, event->key(), false);
}
