#include "pages/delay/CarSpeakerView.h"

#include "model/Model.h"
#include "widgets/MuteButton.h"
#include "widgets/WidgetKit.h"

#include <QLabel>
#include <QPainter>

CarSpeakerView::CarSpeakerView(const QString &carPicture, int carTop, QWidget *parent)
    : QWidget(parent), m_pixCar(LoadScaledPixmap(g_strPublicPath + carPicture)), m_nCarTop(ScaledLength(carTop))
{
}

void CarSpeakerView::DrawCar(QPainter &painter) const
{
    painter.drawPixmap((width() - m_pixCar.width()) / 2, m_nCarTop, m_pixCar);
}

void CarSpeakerView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    DrawCar(painter);
}

void CarSpeakerView::CollectSpeakerButtons(bool withLabels)
{
    m_lstButtons.clear();
    m_lstLabels.clear();
    for (int code = 1; code <= kSpeakerCodes; ++code) {
        const QString n = QString::number(code);
        m_lstButtons.append(findChild<MuteButton *>(QStringLiteral("QBtn_CHDelay_") + n));
        if (withLabels)
            m_lstLabels.append(findChild<QLabel *>(QStringLiteral("QLabel_CHDelay_") + n));
    }
}

MuteButton *CarSpeakerView::speakerButton(int code) const
{
    return code >= 1 && code <= m_lstButtons.size() ? m_lstButtons.at(code - 1) : nullptr;
}

QLabel *CarSpeakerView::speakerLabel(int code) const
{
    return code >= 1 && code <= m_lstLabels.size() ? m_lstLabels.at(code - 1) : nullptr;
}

void CarSpeakerView::InitSpeakerData()
{
    std::array<int, kOutputChannels> types{};
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        for (int ch = 0; ch < kOutputChannels; ++ch)
            types[ch] = ChannelSpeakerType(ch);
    }
    Rebuild(types);
    setCurSpeaker(g_nCurRoute);
}

void CarSpeakerView::Rebuild(const std::array<int, kOutputChannels> &types)
{
    for (int code = 1; code <= m_lstButtons.size(); ++code) {
        speakerButton(code)->setMuteState(false, true);
        speakerButton(code)->hide();
        if (QLabel *text = speakerLabel(code))
            text->hide();
    }
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        MuteButton *btn = speakerButton(types[ch]);
        if (!btn)
            continue;
        btn->show();
        btn->m_nRoute = ch;
        if (QLabel *text = speakerLabel(types[ch])) {
            text->setText(QStringLiteral("CH") + QString::number(ch + 1));
            text->show();
        }
    }
}

void CarSpeakerView::setCurSpeaker(int n)
{
    for (int code = 1; code <= m_lstButtons.size(); ++code) {
        MuteButton *btn = speakerButton(code);
        QLabel *text = speakerLabel(code);
        if (btn->m_nRoute == n) {
            btn->setCheckedState(true);
            if (text)
                text->setEnabled(false);
        } else if (!btn->isHidden()) {
            btn->setCheckedState(false);
            if (text)
                text->setEnabled(true);
        }
    }
    UpdateLinkSpeakers();
}

void CarSpeakerView::UpdateLinkSpeakers()
{
    if (!IsValidChannel(g_nCurRoute))
        return;
    const int group = g_nDelayLinkGroup[g_nCurRoute];
    if (group == 0)
        return;
    for (MuteButton *btn : m_lstButtons) {
        const int ch = btn->m_nRoute;
        if (IsValidChannel(ch) && ch != g_nCurRoute && g_nDelayLinkGroup[ch] == group)
            btn->setCheckedState(true);
    }
}

void CarSpeakerView::UpdateMuteStatus()
{
    std::array<bool, kOutputChannels> muted{};
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        for (int ch = 0; ch < kOutputChannels; ++ch)
            muted[ch] = g_CurGroup.output[ch].bOn == 0;
    }
    for (MuteButton *btn : m_lstButtons) {
        if (IsValidChannel(btn->m_nRoute))
            btn->setMuteState(muted[btn->m_nRoute], true);
    }
}
