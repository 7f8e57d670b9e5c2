/*
 * Shows and edits one mixer cell: the spin box and the off switch read and write one nMix byte of
 * one output channel in g_CurGroup. The byte is found by the route and mix index, which the column
 * sets after construction. Until both are set and in range, HasCell fails, every read gives 0 and
 * every write is dropped. Reads and writes of the byte take g_ImageMutex, and the level kept for
 * the off switch lives in g_nMixSaved under the same pair of indices. A click on the spin or the
 * switch selects the cell's output channel through SelectOutputRoute.
 */
#include "pages/mixer/MixControl.h"

#include "model/Model.h"
#include "ui_MixControl.h"
#include "services/MainDialog.h"
#include "widgets/NumSpin.h"
#include "widgets/myPushButton.h"

#include <QPainter>

#include <algorithm>
#include <mutex>

namespace {
const char *const kTileColour = "#9FA7B3";
const QColor kLevelText(131, 131, 131);
const QColor kLevelTextDisabled(120, 120, 120);
constexpr int kPlaceholderAlpha = 128;
} // namespace

MixControl::MixControl(QWidget *parent)
    : QWidget(parent), ui(new Ui::MixControl)
{
    ui->setupUi(this);
    // The tile covers the whole cell, yet the cell is not marked opaque: 216
    // opaque cells would cut the page's repaint region into hundreds of
    // pieces, and merging those costs a page switch far more than painting
    // the plain column behind the tiles.
    QPalette palette = ui->QSP_MixEdit->palette();
    palette.setColor(QPalette::Text, kLevelText);
    palette.setColor(QPalette::Disabled, QPalette::Text, kLevelTextDisabled);
    // The placeholder text uses the level colour at about half opacity.
    QColor placeholder = kLevelText;
    placeholder.setAlpha(kPlaceholderAlpha);
    palette.setColor(QPalette::PlaceholderText, placeholder);
    // Base and Window are transparent so that the tile painted by paintEvent shows through the
    // spin box.
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window})
        palette.setColor(role, Qt::transparent);
    ui->QSP_MixEdit->setPalette(palette);

    // Range 0..100; UpdateMixData clamps stored bytes to this range before showing them.
    ui->QSP_MixEdit->setValueRange(0, kLevelMax);
    ui->QSP_MixEdit->setNumType(NUM_MIX, false);
    const QString none;
    ui->QBtn_mixoff->setImages(g_strThemePath + "MixInput/switch_OFF", g_strThemePath + "MixInput/switch_Focus",
                               g_strThemePath + "MixInput/switch_Sel", g_strThemePath + "MixInput/switch_Sel", none,
                               none);
    connect(ui->QSP_MixEdit, &NumSpin::spinValue_Changed, this, &MixControl::On_SPMIXEdit_Changed);
    connect(ui->QSP_MixEdit, &NumSpin::spinClicked, this, &MixControl::On_Spin_Clicked);
}

MixControl::~MixControl()
{
    delete ui;
}

NumSpin *MixControl::LevelSpin() const
{
    return ui->QSP_MixEdit;
}

myPushButton *MixControl::OffSwitch() const
{
    return ui->QBtn_mixoff;
}

void MixControl::SetRouteID(int ch)
{
    m_nRouteID = ch;
}

void MixControl::SetMixIndex(int index)
{
    m_nMixIndex = index;
}

bool MixControl::HasCell() const
{
    // True only after SetRouteID and SetMixIndex have both given values in range; the defaults of
    // -1 fail the check.
    return IsValidChannel(m_nRouteID) && m_nMixIndex >= 0 && m_nMixIndex < kMixInputs;
}

int MixControl::StoredLevel() const
{
    if (!HasCell())
        return 0;
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    // Returned unclamped. Example: a stored 150 shows as 100, and choosing 100 in the spin still
    // differs from 150, so 100 is written.
    return g_CurGroup.output[m_nRouteID].nMix[m_nMixIndex];
}

void MixControl::StoreLevel(int level)
{
    if (!HasCell())
        return;
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    // Narrowed to a byte. Callers pass spin values in 0..kLevelMax, a level read from this byte,
    // or kLevelMax.
    g_CurGroup.output[m_nRouteID].nMix[m_nMixIndex] = static_cast<quint8>(level);
}

void MixControl::UpdateMixData()
{
    // While the data is locked, the image is neither read nor changed; only the display shows off
    // and 0.
    if (g_bDataLocked) {
        ui->QBtn_mixoff->setCheckedState(false, false);
        ui->QSP_MixEdit->setValueChecked(0);
        return;
    }
    // A byte above 100 from the device or a file shows as 100 and stays as it is.
    const int level = StoredLevel();
    ui->QBtn_mixoff->setCheckedState(level != 0, false);
    ui->QSP_MixEdit->setValueChecked(std::min(level, kLevelMax));
}

void MixControl::On_SPMIXEdit_Changed(int m_MixPos)
{
    // An equal value returns early, so showing the stored level in the spin does not write it
    // again. A level of 0 shows the switch off, and any other level shows it on.
    if (!HasCell() || m_MixPos == StoredLevel())
        return;
    StoreLevel(m_MixPos);
    ui->QBtn_mixoff->setCheckedState(m_MixPos != 0, false);
}

void MixControl::on_QBtn_mixoff_clicked()
{
    if (!HasCell())
        return;
    // Read before it is flipped at the end: checked means the input is mixed in, so a click on a
    // checked cell mixes the input out.
    const bool on = ui->QBtn_mixoff->isCheckedState();
    int &saved = g_nMixSaved[m_nRouteID][m_nMixIndex];
    if (on) {
        // Example: a cell at 40 switched off saves 40 and stores 0; switched on again, it stores
        // 40.
        saved = StoredLevel();
        ui->QSP_MixEdit->setValueChecked(0);
        StoreLevel(0);
    } else {
        // Never switched off in this run, or switched off at 0: back at full level.
        if (saved == 0)
            saved = kLevelMax;
        ui->QSP_MixEdit->setValueChecked(saved);
        StoreLevel(saved);
    }
    ui->QSP_MixEdit->setFocus(Qt::OtherFocusReason);
    ui->QBtn_mixoff->setCheckedState(!on, false);
    // The click also selects this cell's output channel, as a click on the spin box does.
    SelectCurRoute();
}

void MixControl::On_Spin_Clicked()
{
    SelectCurRoute();
}

void MixControl::SelectCurRoute()
{
    SelectOutputRoute(m_nRouteID);
}

void MixControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(kTileColour));
    painter.drawRect(rect());
}
