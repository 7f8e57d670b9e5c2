/*
 * Builds one mixer column: kMixRows MixControl cells stacked in the cell area, each tied to its
 * row's nMix byte through MixRowByte, plus the speaker-type label and a disabled channel button.
 * SetRouteID has to follow construction. It gives the channel to every cell and fills in the label
 * and button texts; until then the cells have no channel and ShowSpeakerType does nothing.
 * AddColumns fills a caller's array with a whole set of columns.
 */
#include "pages/mixer/MixRouteWidget.h"

#include "model/Model.h"
#include "pages/mixer/MixControl.h"
#include "ui_MixRouteWidget.h"

#include <QHBoxLayout>

#include <mutex>

MixRouteWidget::MixRouteWidget(QWidget *parent)
    : QWidget(parent), ui(new Ui::MixRouteWidget)
{
    ui->setupUi(this);
    for (int row = 0; row < kMixRows; ++row) {
        // Made in the cell area itself: a move there would polish every cell twice.
        auto *cell = new MixControl(ui->widget_mixer);
        // The cell gets the byte, not the row: row 12, for example, edits MIX_LOWLEVEL_L.
        cell->SetMixIndex(MixRowByte(row));
        cell->show();
        ui->widget_mixer->layout()->addWidget(cell);
        m_pMixControl[row] = cell;
    }
    // No channel is set yet, so only the tool tips are filled here; the type label waits for
    // SetRouteID.
    UpdateLanguage();
    ui->QButton_CH->setEnabled(false);
    ui->label_maptype->setStyleSheet(QStringLiteral("color:#a5b6c1;"));
    ui->QButton_CH->setStyleSheet(QStringLiteral("background:#353844;border-radius:2px;color:#fff;"));
}

MixRouteWidget::~MixRouteWidget()
{
    delete ui;
}

void MixRouteWidget::AddColumns(QWidget *area, int spacing, MixRouteWidget *columns[])
{
    auto *layout = new QHBoxLayout(area);
    layout->setSpacing(spacing);
    layout->setContentsMargins(0, 0, 0, 0);
    // The array must hold kOutputChannels entries. Each column gets its channel before it is
    // shown.
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        auto *route = new MixRouteWidget(area);
        columns[ch] = route;
        route->SetRouteID(ch);
        route->show();
        layout->addWidget(route);
    }
}

MixControl *MixRouteWidget::Cell(int row) const
{
    return row >= 0 && row < kMixRows ? m_pMixControl[row] : nullptr;
}

QString MixRouteWidget::TypeName() const
{
    return ui->label_maptype->text();
}

void MixRouteWidget::SetRouteID(int ch)
{
    m_nRouteID = ch;
    for (MixControl *cell : m_pMixControl)
        cell->SetRouteID(ch);
    ShowSpeakerType();
    // The button counts channels from 1: channel 0 shows CH1.
    ui->QButton_CH->setText(QStringLiteral("CH") + QString::number(ch + 1));
}

void MixRouteWidget::ShowSpeakerType()
{
    if (!IsValidChannel(m_nRouteID))
        return;
    int code = 0;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        // The type is read under the lock, and the name is set on the label only after the lock is
        // released.
        code = ChannelSpeakerType(m_nRouteID);
    }
    ui->label_maptype->setText(SpeakerTypeName(code));
}

void MixRouteWidget::InitMixData()
{
    for (MixControl *cell : m_pMixControl)
        cell->UpdateMixData();
    ShowSpeakerType();
}

void MixRouteWidget::UpdateLanguage()
{
    for (int row = 0; row < kMixRows; ++row)
        m_pMixControl[row]->setToolTip(MixRowToolTip(row));
    if (m_nRouteID >= 0)
        ShowSpeakerType();
}

QList<NumSpin *> MixRouteWidget::GetNumSpinList() const
{
    int hiNum = 0;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        hiNum = g_SYSData.nHiNum;
    }
    QList<NumSpin *> spins;
    for (int row = 0; row < kMixRows; ++row) {
        // Example: with nHiNum 0, rows 10 and 11 are left out, which gives 16 spin boxes in row
        // order.
        if (!IsMaskedMixRow(row, hiNum))
            spins.append(m_pMixControl[row]->LevelSpin());
    }
    return spins;
}

QList<int> MixRouteWidget::GetRowCenters() const
{
    QList<int> centres;
    for (int row = 0; row < kMixRows; ++row) {
        const QRect r = GetMixControlRect(row);
        // Summed in 64 bits so that the sum cannot overflow. Example: top 20 and bottom 49 give a
        // centre of 34.
        const qint64 sum = qint64(r.top()) + r.bottom();
        centres.append(int(sum / 2));
    }
    return centres;
}

QRect MixRouteWidget::GetMixControlRect(int row) const
{
    const MixControl *cell = Cell(row);
    // A row outside 0..kMixRows-1 gives an empty rectangle.
    return cell ? cell->geometry() : QRect();
}

void MixRouteWidget::setSelected(bool)
{
}
