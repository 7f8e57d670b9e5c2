/*
 * Builds the delay page: one strip per output channel split over two columns, plus the speaker
 * view, and keeps their highlight in step with g_nCurRoute and the delay link groups. A strip
 * click goes through SLOT_ChannelID_Changed to SelectOutputRoute, and a group change goes through
 * Slot_updatelink_changed to the speaker view and UpdateLinkMarks. The per-channel Update methods
 * go through DelayStrip, which drops an invalid channel. The page is published in g_pDelayForm,
 * through which strips reach each other when a delay edit spreads to its group.
 */
#include "pages/delay/DelayForm.h"

#include "model/Model.h"
#include "pages/delay/SingleDelayForm.h"
#include "pages/delay/SpeakerForm.h"
#include "services/MainDialog.h"
#include "widgets/NumSpin.h"
#include "widgets/QMsgBox.h"
#include "widgets/WidgetKit.h"

#include "ui_DelayForm.h"

#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kColumnSpacing = 4;
constexpr int kPageInset = 6;
// The speaker view marks the current channel once the page has settled.
constexpr int kFirstHighlightMs = 500;
const QColor kPageColour("#5D767F");
} // namespace

DelayForm::DelayForm(QWidget *parent)
    : QWidget(parent), m_pUi(new Ui::DelayForm)
{
    m_pUi->setupUi(this);
    // Set before the strips exist, since strips find the page only through this pointer.
    g_pDelayForm = this;
    BuildStrips();
    if (SingleDelayForm *strip = DelayStrip(g_nCurRoute))
        strip->setSelected(true);
    // The timer is bound to this page, so it does nothing if the page is gone before it fires.
    QTimer::singleShot(ScaledMs(kFirstHighlightMs), this, [this] { SpeakerView()->setCurSpeaker(g_nCurRoute); });
}

DelayForm::~DelayForm()
{
    delete m_pUi;
}

void DelayForm::BuildStrips()
{
    QWidget *columns[] = {m_pUi->widget_delay_left, m_pUi->widget_delay_right};
    QVBoxLayout *layouts[2];
    for (int side = 0; side < 2; ++side) {
        // The layouts get no parent here; setLayout below hands each one to its column.
        layouts[side] = new QVBoxLayout;
        layouts[side]->setSpacing(kColumnSpacing);
        layouts[side]->setContentsMargins(0, 0, 0, 0);
    }
    // Even channels down the left column, odd ones down the right.
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        // Example: channels 0, 2 and 4 go left and 1, 3 and 5 go right, each appended below the
        // last.
        auto *strip = new SingleDelayForm(columns[ch % 2]);
        m_strips[ch] = strip;
        layouts[ch % 2]->addWidget(strip);
        strip->SetRouteID(ch);
        connect(strip, &SingleDelayForm::clicked, this, &DelayForm::SLOT_ChannelID_Changed);
        connect(strip, &SingleDelayForm::groupClicked, this, &DelayForm::Slot_updatelink_changed);
    }
    for (int side = 0; side < 2; ++side)
        columns[side]->setLayout(layouts[side]);
}

SingleDelayForm *DelayForm::DelayStrip(int nRoute) const
{
    return IsValidChannel(nRoute) ? m_strips.at(nRoute) : nullptr;
}

SpeakerForm *DelayForm::SpeakerView() const
{
    return m_pUi->widget_car;
}

void DelayForm::InitDelayData()
{
    // Out-of-range delays ask their data-error question once for the whole page.
    DataErrorQuestionOnce reload;
    SpeakerView()->InitSpeakerData();
    for (SingleDelayForm *strip : m_strips) {
        strip->UpdateRouteName();
        strip->UpdateDelayData();
    }
}

void DelayForm::ShowCurRoute()
{
    UpdateLinkMarks();
    if (SingleDelayForm *strip = DelayStrip(g_nCurRoute))
        strip->setSelected(true);
}

void DelayForm::setCurRouteSelected(bool bSel)
{
    if (SingleDelayForm *strip = DelayStrip(g_nCurRoute))
        strip->setSelected(bSel);
    if (bSel) {
        SpeakerView()->setCurSpeaker(g_nCurRoute);
        UpdateLinkMarks();
    }
}

void DelayForm::selectSpeaker(int nRoute)
{
    SpeakerView()->setCurSpeaker(nRoute);
    UpdateLinkMarks();
}

QList<NumSpin *> DelayForm::GetNumSpinList() const
{
    QList<NumSpin *> spins;
    for (SingleDelayForm *strip : m_strips)
        spins += strip->findChildren<NumSpin *>();
    return spins;
}

void DelayForm::UpdateLanguage()
{
    m_pUi->retranslateUi(this);
    for (SingleDelayForm *strip : m_strips)
        strip->UpdateLanguage();
}

void DelayForm::UpdateRouteDelay(int nRoute)
{
    if (SingleDelayForm *strip = DelayStrip(nRoute))
        strip->UpdateDelayData();
}

void DelayForm::UpdateSpeakerMute()
{
    SpeakerView()->UpdateMuteStatus();
}

void DelayForm::ClearAllGroupButtons()
{
    for (SingleDelayForm *strip : m_strips)
        strip->ClearGroupButtons();
}

void DelayForm::UpdateRouteMute(int nRoute)
{
    if (SingleDelayForm *strip = DelayStrip(nRoute))
        strip->UpdateMuteStatus();
}

void DelayForm::UpdateRoutePhase(int nRoute)
{
    if (SingleDelayForm *strip = DelayStrip(nRoute))
        strip->UpdatePhaseStatus();
}

void DelayForm::UpdateLinkMarks()
{
    if (!IsValidChannel(g_nCurRoute))
        return;
    // Group 0 means no group, so with it no other strip is marked; the current strip keeps its own
    // selection. Example: current channel 2 in group 3 marks every other channel in group 3 and
    // clears the rest.
    const int group = g_nDelayLinkGroup[g_nCurRoute];
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        if (ch != g_nCurRoute)
            m_strips.at(ch)->setSelected(group != 0 && g_nDelayLinkGroup[ch] == group);
    }
}

void DelayForm::SLOT_ChannelID_Changed(int nRoute)
{
    SelectOutputRoute(nRoute);
}

void DelayForm::Slot_updatelink_changed()
{
    SpeakerView()->setCurSpeaker(g_nCurRoute);
    UpdateLinkMarks();
}

void DelayForm::on_QBtn_Reset_Link_clicked()
{
    // A result of 0 from the box leaves the links as they are.
    if (ShowMsgBox(tr("是否清除延时联调设置？"), MSG_INFO, MSG_BTN_OK_CANCEL, 0) == 0)
        return;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        for (int ch = 0; ch < kOutputChannels; ++ch)
            SetDelayLinkGroup(ch, 0);
    }
    DataErrorQuestionOnce reload;
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        m_strips.at(ch)->UpdateDelayData();
        // Only the current strip stays selected, since no link marks remain.
        m_strips.at(ch)->setSelected(ch == g_nCurRoute);
    }
    SpeakerView()->setCurSpeaker(g_nCurRoute);
}

void DelayForm::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kPageColour);
    // The page colour is inset on the left and right by the scaled margin and spans the full
    // height.
    const int inset = ScaledLength(kPageInset);
    painter.drawRect(QRect(inset, 0, width() - 2 * inset, height()));
}
