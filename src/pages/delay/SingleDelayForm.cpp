/*
 * Runs one output channel's strip: its mute, phase and bypass switches, a row of delay link group
 * buttons, and a delay held as one raw value shown by a milliseconds, a centimetres and an inches
 * spin and a slider. Each editor's change goes to ApplyDelay, which lets SetGroupDelay write the
 * channel and its link group under the image lock, mirrors the value in the other editors, and
 * asks the page to reload the other members' strips. The show methods take the image lock
 * themselves, so writers release it before refreshing. A click on the strip, or a switch, bypass
 * or spin click on a strip that is not current, asks for this channel to become the current one.
 */
#include "pages/delay/SingleDelayForm.h"

#include "model/Model.h"
#include "pages/delay/DelayForm.h"
#include "widgets/NumSpin.h"
#include "widgets/PixmapSlider.h"
#include "widgets/WidgetKit.h"
#include "widgets/myPushButton.h"

#include "ui_SingleDelayForm.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kLabelHeight = 20;
constexpr int kSliderMarginTop = 3;
constexpr qreal kCurrentStripOpacity = 0.6;
const QColor kStripColour("#9FA8B3");
const QColor kTextNormal("#fff");
const QColor kTextChecked("#000");

const char *const kGroupLetters[SingleDelayForm::kGroupButtons] = {
    QT_TRANSLATE_NOOP("SingleDelayForm", "A"), QT_TRANSLATE_NOOP("SingleDelayForm", "B"),
    QT_TRANSLATE_NOOP("SingleDelayForm", "C"), QT_TRANSLATE_NOOP("SingleDelayForm", "D"),
    QT_TRANSLATE_NOOP("SingleDelayForm", "E"), QT_TRANSLATE_NOOP("SingleDelayForm", "F"),
    QT_TRANSLATE_NOOP("SingleDelayForm", "X"),
};

// The same colours serve the phase, bypass and group buttons: white text, black when checked.
void SetTextColours(myPushButton *button)
{
    button->setTextColors(kTextNormal, kTextNormal, kTextChecked, kTextChecked);
}
} // namespace

SingleDelayForm::SingleDelayForm(QWidget *parent)
    : QWidget(parent), m_pUi(new Ui::SingleDelayForm)
{
    m_pUi->setupUi(this);
    m_pUi->label_CH_Number->setFixedHeight(ScaledLength(kLabelHeight));
    // The group buttons must exist before ApplyTexts, which labels them from m_lstGroupBtn.
    SetupSwitchButtons();
    SetupGroupButtons();
    SetupDelayEditors();
    ApplyTexts();
}

SingleDelayForm::~SingleDelayForm()
{
    delete m_pUi;
}

void SingleDelayForm::SetupSwitchButtons()
{
    const QString none;
    m_pUi->QCH_B_Mute->setImages(g_strOutputPath + "MUTENormal", g_strOutputPath + "MUTEFocus",
                                 g_strOutputPath + "MUTESel", g_strOutputPath + "MUTESel", none, none);
    m_pUi->QCH_B_Pharse->setImages(g_strOutputPath + "Phase_Normal", g_strOutputPath + "Phase_Focus",
                                   g_strOutputPath + "Phase_Sel", g_strOutputPath + "Phase_Sel", none, none);
    m_pUi->QBtn_delaypass->setImages(g_strButtonPath + "BYPASS", g_strButtonPath + "BYPASS_Focus",
                                     g_strButtonPath + "BYPASS_Sel", g_strButtonPath + "BYPASS_Sel", none, none);
    for (myPushButton *button : {m_pUi->QCH_B_Pharse, m_pUi->QBtn_delaypass}) {
        SetTextColours(button);
        button->setFitTexts(true);
    }
}

void SingleDelayForm::SetupGroupButtons()
{
    const QString none;
    for (int i = 0; i < kGroupButtons; ++i) {
        // The buttons are found by name, QBtn_Groud1, QBtn_Groud2 and so on for indexes 0, 1 and
        // up, and m_Data keeps the index for the click slot.
        auto *button = findChild<myPushButton *>(QStringLiteral("QBtn_Groud") + QString::number(i + 1));
        button->m_Data = i;
        button->m_bBold = i == kNoGroupButton;
        SetTextColours(button);
        button->setImages(g_strThemePath + "Delay_Uint/A_Normal", g_strThemePath + "Delay_Uint/A_Focus",
                          g_strThemePath + "Delay_Uint/A_Sel", g_strThemePath + "Delay_Uint/A_Sel", none, none);
        connect(button, &QPushButton::clicked, this, &SingleDelayForm::Slot_Groud_Clicked);
        m_lstGroupBtn.append(button);
    }
}

void SingleDelayForm::SetupDelayEditors()
{
    // All three spins and the slider edit the same raw value in 0..kDelayMax; each spin gets the
    // number type of its unit.
    const struct {
        NumSpin *spin;
        int type;
        void (SingleDelayForm::*slot)(int);
    } editors[] = {
        {m_pUi->QSpin_DelayMS, NUM_DELAY_MS, &SingleDelayForm::SLOT_SpinMSDelayChanged},
        {m_pUi->QSpin_DelayINCH, NUM_DELAY_INCH, &SingleDelayForm::SLOT_SpinINCHDelayChanged},
        {m_pUi->QSpin_DelayCM, NUM_DELAY_CM, &SingleDelayForm::SLOT_SpinCMDelayChanged},
    };
    for (const auto &editor : editors) {
        editor.spin->setValueRange(0, kDelayMax);
        editor.spin->setNumType(editor.type, false);
        connect(editor.spin, &NumSpin::spinValue_Changed, this, editor.slot);
        // Clicking any spin asks for this channel to become the current one.
        connect(editor.spin, &NumSpin::spinClicked, this, &SingleDelayForm::CurRoute_clicked);
    }
    PixmapSlider *slider = m_pUi->QSlider_Delay;
    slider->setRange(0, kDelayMax);
    slider->setGrooveImages(g_strThemePath + "Delay_Uint/Delay_SL_Normal", g_strThemePath + "Delay_Uint/Delay_SL_Focus");
    slider->setThumbImages(g_strOutputPath + "EQ_Thumb", g_strOutputPath + "EQ_Thumb");
    slider->setMargins(0, kSliderMarginTop, 0, 0);
    slider->setFocusWidget(m_pUi->QSpin_DelayMS, true);
    connect(slider, &PixmapSlider::valueChanged, this, &SingleDelayForm::SLOT_SliderDelayChanged);
}

void SingleDelayForm::ApplyTexts()
{
    m_pUi->QCH_B_Pharse->setTexts(tr("正相"), tr("反相"));
    m_pUi->QBtn_delaypass->setTexts(tr("恢复"), tr("重置"));
    for (int i = 0; i < m_lstGroupBtn.size(); ++i)
        m_lstGroupBtn.at(i)->setTexts(tr(kGroupLetters[i]), QString());
    update();
}

void SingleDelayForm::SetRouteID(int nRoute)
{
    // The route must be set first; the updates below do nothing for an invalid channel.
    m_nRoute = nRoute;
    UpdateRouteName();
    UpdateDelayData();
}

void SingleDelayForm::setSelected(bool bSel)
{
    // Selection is stored inverted in the number label: a disabled label means selected, which
    // isSelected reads back.
    m_pUi->label_CH_Number->setEnabled(!bSel);
    update();
}

bool SingleDelayForm::isSelected() const
{
    return !m_pUi->label_CH_Number->isEnabled();
}

void SingleDelayForm::setRouteLabelEnabled(bool enabled)
{
    // This writes the same flag as setSelected, so false marks the strip selected.
    m_pUi->label_CH_Number->setEnabled(enabled);
}

OutputData &SingleDelayForm::LiveRecord() const
{
    // No bounds check and no lock here: callers check m_nRoute and hold g_ImageMutex.
    return g_CurGroup.output[m_nRoute];
}

void SingleDelayForm::UpdateRouteName()
{
    if (!IsValidChannel(m_nRoute))
        return;
    const int type = WithImageLock([this] { return ChannelSpeakerType(m_nRoute); });
    m_pUi->label_CH_Number->setText(QStringLiteral("CH") + QString::number(m_nRoute + 1));
    m_pUi->label_routetype->setText(SpeakerTypeName(type));
}

void SingleDelayForm::UpdateDelayData()
{
    if (!IsValidChannel(m_nRoute))
        return;
    UpdateMuteStatus();
    // Mute is shown first, from the live image, in both cases.
    if (g_bDataLocked) {
        // Locked data shows no delay and the phase of the defaults.
        const bool defaultInverted = WithImageLock([this] { return g_DefGroup.output[m_nRoute].nPhase != 0; });
        ShowDelay(0, nullptr);
        m_pUi->QBtn_delaypass->setCheckedState(false, false);
        m_pUi->QCH_B_Pharse->setCheckedState(defaultInverted, false);
    } else {
        UpdateDelayValue();
    }
    // The group buttons follow g_nDelayLinkGroup whether the data is locked or not.
    ShowGroup(g_nDelayLinkGroup[m_nRoute]);
}

void SingleDelayForm::UpdateDelayValue()
{
    if (!IsValidChannel(m_nRoute))
        return;
    const int delay = WithImageLock([this] { return LiveRecord().nDelay; });
    ShowDelay(delay, nullptr);
    // Bypass is checked exactly when the channel has a delay, so raw 0 leaves it unchecked.
    m_pUi->QBtn_delaypass->setCheckedState(delay != 0, false);
    UpdatePhaseStatus();
}

// Selected while the byte is zero (selectedNonZero false) or non-zero.
void SingleDelayForm::ShowSwitch(myPushButton *button, std::uint8_t OutputData::*field, bool selectedNonZero)
{
    if (!IsValidChannel(m_nRoute))
        return;
    const bool nonZero = WithImageLock([&] { return LiveRecord().*field != 0; });
    // Example: mute uses bOn with selectedNonZero false, so its button is checked while bOn is 0;
    // phase is checked while nPhase is non-zero.
    button->setCheckedState(nonZero == selectedNonZero, false);
}

void SingleDelayForm::ToggleSwitch(myPushButton *button, std::uint8_t OutputData::*field, bool selectedNonZero)
{
    if (!IsValidChannel(m_nRoute))
        return;
    const bool selected = !button->isCheckedState();
    // The byte is written before the button changes; selecting mute writes bOn 0, and selecting
    // phase writes nPhase 1.
    WithImageLock([&] { LiveRecord().*field = selected == selectedNonZero ? 1 : 0; });
    button->setCheckedState(selected, false);
    // Neither follows the delay link group.
    SelectRouteIfNotCurrent();
}

void SingleDelayForm::UpdateMuteStatus()
{
    ShowSwitch(m_pUi->QCH_B_Mute, &OutputData::bOn, false);
}

void SingleDelayForm::UpdatePhaseStatus()
{
    ShowSwitch(m_pUi->QCH_B_Pharse, &OutputData::nPhase, true);
}

void SingleDelayForm::UpdateBypassStatus()
{
    if (!IsValidChannel(m_nRoute))
        return;
    m_pUi->QBtn_delaypass->setCheckedState(WithImageLock([this] { return LiveRecord().nDelay != 0; }), false);
}

void SingleDelayForm::UpdateLanguage()
{
    m_pUi->retranslateUi(this);
    UpdateRouteName();
    ApplyTexts();
}

void SingleDelayForm::ClearGroupButtons()
{
    // Only the buttons change; the channel's link group in the image stays as it was.
    for (myPushButton *button : qAsConst(m_lstGroupBtn))
        button->setCheckedState(false, false);
}

NumSpin *SingleDelayForm::GetCurUnitSpin() const
{
    switch (g_nDelayUnit) {
    case DELAY_UNIT_MS: return m_pUi->QSpin_DelayMS;
    case DELAY_UNIT_CM: return m_pUi->QSpin_DelayCM;
    case DELAY_UNIT_INCH: return m_pUi->QSpin_DelayINCH;
    // Any other unit gives nullptr, which callers must check.
    default: return nullptr;
    }
}

// Every spin and the slider with the value, but the editor it came from; none
// of them reports the change back.
void SingleDelayForm::ShowDelay(int value, const QObject *except)
{
    // A reload of out-of-range bytes asks its data-error question once, not per field.
    DataErrorQuestionOnce reload;
    // With except nullptr every editor takes the value.
    for (NumSpin *spin : {m_pUi->QSpin_DelayCM, m_pUi->QSpin_DelayINCH, m_pUi->QSpin_DelayMS}) {
        if (spin != except)
            spin->setValueChecked(value);
    }
    if (m_pUi->QSlider_Delay != except)
        m_pUi->QSlider_Delay->setValue(value, false);
}

void SingleDelayForm::ShowGroup(int group)
{
    for (int i = 0; i < m_lstGroupBtn.size(); ++i)
        m_lstGroupBtn.at(i)->setCheckedState(i != kNoGroupButton && group == i + 1, false);
}

void SingleDelayForm::ApplyDelay(int value, const QObject *source)
{
    if (!IsValidChannel(m_nRoute))
        return;
    QList<int> members;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        // A nullopt result means nothing was written, so no editor or strip changes.
        const std::optional<GroupDelayEdit> edit = SetGroupDelay(m_nRoute, value);
        if (!edit)
            return;
        // Copied out while locked; the lock ends before ShowDelay and RefreshStrips because the
        // member strips read the image through the same non-recursive mutex.
        m_nLastDelta = edit->delta;
        members = edit->members;
    }
    // The source editor is skipped, so the editor that produced the value keeps its own state.
    ShowDelay(value, source);
    m_pUi->QBtn_delaypass->setCheckedState(value != 0, false);
    // The members' strips show their new values without reporting them, so an
    // edit spreads one level only.
    RefreshStrips(members);
}

void SingleDelayForm::RefreshStrips(const QList<int> &channels)
{
    auto *page = qobject_cast<DelayForm *>(g_pDelayForm.data());
    // Without the page no member strip is reloaded; this strip's own state is already set.
    if (!page)
        return;
    for (int ch : channels)
        page->UpdateRouteDelay(ch);
}

void SingleDelayForm::SLOT_SpinMSDelayChanged(int nDelay)
{
    ApplyDelay(nDelay, m_pUi->QSpin_DelayMS);
}

void SingleDelayForm::SLOT_SpinINCHDelayChanged(int nDelay)
{
    ApplyDelay(nDelay, m_pUi->QSpin_DelayINCH);
}

void SingleDelayForm::SLOT_SpinCMDelayChanged(int nDelay)
{
    ApplyDelay(nDelay, m_pUi->QSpin_DelayCM);
}

void SingleDelayForm::SLOT_SliderDelayChanged(int nDelay)
{
    ApplyDelay(nDelay, m_pUi->QSlider_Delay);
}

void SingleDelayForm::Slot_Groud_Clicked()
{
    auto *button = qobject_cast<myPushButton *>(sender());
    if (!button || !IsValidChannel(m_nRoute))
        return;
    const int index = button->m_Data.toInt();
    // Example: button index 2 stores group 3, and ShowGroup(3) checks button 2 again; the no-group
    // button stores 0 and checks none.
    const int group = index == kNoGroupButton ? 0 : index + 1;
    WithImageLock([&] { SetDelayLinkGroup(m_nRoute, group); });
    ShowGroup(group);
    // The page answers by reselecting the speaker and redrawing the link marks.
    emit groupClicked();
}

void SingleDelayForm::CurRoute_clicked()
{
    SelectRouteIfNotCurrent();
}

void SingleDelayForm::on_QBtn_delaypass_clicked()
{
    if (!IsValidChannel(m_nRoute))
        return;
    // Checked while the channel has a delay: the click parks it, otherwise it restores.
    const bool park = m_pUi->QBtn_delaypass->isCheckedState();
    const QList<int> members =
        WithImageLock([&] { return park ? ParkGroupDelays(m_nRoute) : RestoreGroupDelays(m_nRoute); });
    // The strip's own editors are reloaded from the image, which also resets the bypass state to
    // match the new delay.
    UpdateDelayValue();
    RefreshStrips(members);
    SelectRouteIfNotCurrent();
}

void SingleDelayForm::on_QCH_B_Mute_clicked()
{
    ToggleSwitch(m_pUi->QCH_B_Mute, &OutputData::bOn, false);
}

void SingleDelayForm::on_QCH_B_Pharse_clicked()
{
    ToggleSwitch(m_pUi->QCH_B_Pharse, &OutputData::nPhase, true);
}

void SingleDelayForm::On_CHType_Changed()
{
    // A speaker type change reloads every strip of the page, names and delays.
    if (auto *page = qobject_cast<DelayForm *>(g_pDelayForm.data()))
        page->InitDelayData();
}

void SingleDelayForm::SelectRoute()
{
    setSelected(true);
    // The page turns this into SelectOutputRoute, which ignores the channel that is already
    // current.
    emit clicked(m_nRoute);
}

void SingleDelayForm::SelectRouteIfNotCurrent()
{
    if (m_nRoute != g_nCurRoute)
        SelectRoute();
}

void SingleDelayForm::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // Every release selects, even on the current strip; SelectOutputRoute then drops the repeat.
    SelectRoute();
}

void SingleDelayForm::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_nRoute == g_nCurRoute)
        painter.setOpacity(kCurrentStripOpacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kStripColour);
    painter.drawRect(rect());
}
