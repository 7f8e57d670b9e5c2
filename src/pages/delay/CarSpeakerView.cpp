/*
 * Draws a car picture under speaker buttons taken from the view's form, one per speaker-type code.
 * CollectSpeakerButtons must run first and records each button's and label's form position as its
 * home. InitSpeakerData copies every channel's speaker type under g_ImageMutex and then rebuilds
 * the buttons outside the lock. Rebuild shows and labels the buttons in use and can move one
 * button of each shared place aside. It picks the move by trying each candidate and measuring
 * overlap, always returning buttons to their homes before a new layout. setCurSpeaker,
 * UpdateLinkSpeakers and UpdateMuteStatus then set the looks from the channel stored in each
 * button.
 */
#include "pages/delay/CarSpeakerView.h"

#include "model/Model.h"
#include "widgets/MuteButton.h"
#include "widgets/WidgetKit.h"

#include <QLabel>
#include <QLayout>
#include <QPainter>

#include <iterator>

namespace {
// Between the two buttons of a shared place.
constexpr int kSharedGap = 2;
} // namespace

CarSpeakerView::CarSpeakerView(const QString &carPicture, int carTop, QWidget *parent)
    : QWidget(parent), m_pixCar(LoadScaledPixmap(g_strPublicPath + carPicture)), m_nCarTop(ScaledLength(carTop))
{
}

void CarSpeakerView::DrawCar(QPainter &painter) const
{
    // Centred horizontally; the top offset was scaled at construction.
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
    // Clearing first lets a second call rebuild everything from the form. Every QBtn_CHDelay_n
    // from 1 to 31, and every label when withLabels is set, must exist, because its position is
    // read at once.
    m_lstButtons.clear();
    m_lstLabels.clear();
    m_lstButtonHomes.clear();
    m_lstLabelHomes.clear();
    m_lstShifted.clear();
    for (int code = 1; code <= kSpeakerCodes; ++code) {
        const QString n = QString::number(code);
        m_lstButtons.append(findChild<MuteButton *>(QStringLiteral("QBtn_CHDelay_") + n));
        m_lstButtonHomes.append(m_lstButtons.last()->pos());
        if (withLabels) {
            m_lstLabels.append(findChild<QLabel *>(QStringLiteral("QLabel_CHDelay_") + n));
            m_lstLabelHomes.append(m_lstLabels.last()->pos());
        }
    }
}

MuteButton *CarSpeakerView::speakerButton(int code) const
{
    // Codes start at 1. Code 0 or one past the list gives nullptr, which Rebuild uses to skip a
    // channel whose type has no button.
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
        // Only the types are read under the lock, so no widget work happens while it is held.
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        for (int ch = 0; ch < kOutputChannels; ++ch)
            types[ch] = ChannelSpeakerType(ch);
    }
    Rebuild(types);
    setCurSpeaker(g_nCurRoute);
}

void CarSpeakerView::Rebuild(const std::array<int, kOutputChannels> &types)
{
    // Moved buttons go home first, so the home comparisons and the new separation start from the
    // form's layout.
    for (int code : m_lstShifted)
        MoveHome(code);
    m_lstShifted.clear();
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
            // Channel 0 is labelled "CH1".
            text->setText(QStringLiteral("CH") + QString::number(ch + 1));
            text->show();
        }
    }
    if (m_bSeparateShared)
        SeparateSharedPlaces();
}

void CarSpeakerView::SeparateSharedPlaces()
{
    // Buttons of a row laid out side by side take care of themselves.
    const auto placed = [this](int code) {
        const MuteButton *btn = speakerButton(code);
        const QLayout *row = btn->parentWidget()->layout();
        return !btn->isHidden() && (!row || row->indexOf(const_cast<MuteButton *>(btn)) < 0);
    };
    // Each pair is compared once. A shared place means both buttons are shown, have the same
    // parent and have the same home, outside any layout.
    for (int first = 1; first <= m_lstButtons.size(); ++first) {
        for (int second = first + 1; second <= m_lstButtons.size(); ++second) {
            if (placed(first) && placed(second)
                && speakerButton(first)->parentWidget() == speakerButton(second)->parentWidget()
                && m_lstButtonHomes.at(first - 1) == m_lstButtonHomes.at(second - 1))
                SeparateSharedPlace(first, second);
        }
    }
}

// Both buttons of one place in use would lie on top of each other, and so
// would their labels. The first type's button goes up a button's height with
// its label, or else the second's down, or else the second's sideways toward
// the car with its label on the far side, whichever lands clear of every other
// button and label; with none clear, the one that covers the least.
void CarSpeakerView::SeparateSharedPlace(int first, int second)
{
    const QSize size = speakerButton(first)->size();
    // Each move is a button's size plus a 2-pixel gap.
    const QPoint up(0, -(size.height() + kSharedGap));
    const QRect button = RectInView(speakerButton(second));
    const bool leftOfCar = button.center().x() < width() / 2;
    const QPoint inward(leftOfCar ? size.width() + kSharedGap : -(size.width() + kSharedGap), 0);
    QPoint mirrored = inward;
    if (speakerLabel(second))
        mirrored.rx() += 2 * (button.center().x() - RectInView(speakerLabel(second)).center().x());
    const struct {
        int code;
        QPoint button, label;
    } moves[] = {{first, up, up}, {second, -up, -up}, {second, inward, mirrored}};
    int best = -1;
    int bestArea = 0;
    // Each candidate is applied, measured and undone. The first move with no overlap ends the
    // search, and ties keep the earlier move.
    for (int i = 0; i < int(std::size(moves)); ++i) {
        MoveBy(moves[i].code, moves[i].button, moves[i].label);
        const int area = CoveredArea(moves[i].code);
        MoveHome(moves[i].code);
        if (best < 0 || area < bestArea) {
            best = i;
            bestArea = area;
        }
        if (area == 0)
            break;
    }
    MoveBy(moves[best].code, moves[best].button, moves[best].label);
    // Recording the code lets Rebuild move it home next time.
    m_lstShifted.append(moves[best].code);
}

void CarSpeakerView::MoveBy(int code, const QPoint &buttonOffset, const QPoint &labelOffset)
{
    // The move is relative, so a button must be at its home before each new offset.
    speakerButton(code)->move(speakerButton(code)->pos() + buttonOffset);
    if (QLabel *text = speakerLabel(code))
        text->move(text->pos() + labelOffset);
}

void CarSpeakerView::MoveHome(int code)
{
    speakerButton(code)->move(m_lstButtonHomes.at(code - 1));
    if (QLabel *text = speakerLabel(code))
        text->move(m_lstLabelHomes.at(code - 1));
}

// How much of the button of `code` and its label text lies outside the view
// or over another shown button or label text.
int CarSpeakerView::CoveredArea(int code) const
{
    QList<QRect> own{RectInView(speakerButton(code))};
    if (speakerLabel(code))
        own.append(LabelTextRect(code));
    QList<QRect> taken;
    for (int other = 1; other <= m_lstButtons.size(); ++other) {
        // Hidden buttons and their labels take no room.
        if (other == code || speakerButton(other)->isHidden())
            continue;
        taken.append(RectInView(speakerButton(other)));
        if (speakerLabel(other))
            taken.append(LabelTextRect(other));
    }
    const auto area = [](const QRect &r) { return r.isEmpty() ? 0 : r.width() * r.height(); };
    int covered = 0;
    for (const QRect &mine : own) {
        // Area outside the view counts as covered. Overlaps are summed pair by pair, so a spot
        // under two others counts twice.
        covered += area(mine) - area(mine & rect());
        for (const QRect &other : taken)
            covered += area(mine & other);
    }
    return covered;
}

QRect CarSpeakerView::RectInView(const QWidget *widget) const
{
    // Buttons may sit in child widgets, so positions are mapped into the view's coordinates.
    return QRect(widget->mapTo(this, QPoint(0, 0)), widget->size());
}

// The part of a label its centred text covers: the label boxes of the form
// reach over their buttons, their texts do not.
QRect CarSpeakerView::LabelTextRect(int code) const
{
    const QLabel *text = speakerLabel(code);
    // Polishing applies any style-sheet font before the text is measured.
    text->ensurePolished();
    const QFontMetrics metrics(text->font());
    QRect drawn(0, 0, metrics.horizontalAdvance(text->text()), metrics.height());
    drawn.moveCenter(RectInView(text).center());
    return drawn;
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
    // Group 0 means the channel is unlinked.
    if (group == 0)
        return;
    for (MuteButton *btn : m_lstButtons) {
        const int ch = btn->m_nRoute;
        // This only adds the selected look; clearing it is left to setCurSpeaker.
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
