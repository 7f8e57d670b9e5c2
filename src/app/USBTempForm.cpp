/*
 * Shows the device temperature in a spin box and a level lamp, and holds each shown reading for a
 * scaled hold period. setTemperature shows a value at once, or during a hold keeps only the latest
 * one offered. The single-shot timer ends the hold in OnHoldEnd, which shows that pending value if
 * it differs from the shown one. Show restarts the hold, so the display changes at most once per
 * period unless forced.
 */
#include "app/USBTempForm.h"

#include "model/Model.h"
#include "ui_USBTempForm.h"
#include "widgets/NumSpin.h"
#include "widgets/TempLightPack.h"
#include "widgets/WidgetKit.h"

#include <QTimer>

namespace {
const char *const kStyleCool = "color:#09ff5b;";
const char *const kStyleHot = "color:#f00;";
constexpr int kLampWidth = 135;
constexpr int kLampHeight = 18;
} // namespace

USBTempForm::USBTempForm(QWidget *parent)
    : QWidget(parent), m_pUi(new Ui::USBTempForm), m_pHoldTimer(new QTimer(this))
{
    m_pUi->setupUi(this);
    m_pUi->spinBox_temp->setNumType(NUM_TEMPERATURE, false);
    m_pUi->spinBox_temp->setValueRange(kTempMin, kTempMax);
    m_pUi->spinBox_temp->setAlignment(Qt::AlignCenter);
    m_pUi->widget_temp_lamp->setRange(kTempMin, kTempMax);

    m_pHoldTimer->setSingleShot(true);
    connect(m_pHoldTimer, &QTimer::timeout, this, &USBTempForm::OnHoldEnd);
    ApplyScale();
}

USBTempForm::~USBTempForm()
{
    delete m_pUi;
}

void USBTempForm::ApplyScale()
{
    resize(ScaledSize(size()));
    for (QWidget *w : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        w->setGeometry(ScaledRect(w->geometry()));
    m_pUi->widget_temp_lamp->resize(ScaledSize(QSize(kLampWidth, kLampHeight)));
}

void USBTempForm::setTemperature(int value, bool force)
{
    if (m_bHold && !force) {
        m_nOffered = value;
        return;
    }
    Show(value);
}

void USBTempForm::Show(int value)
{
    m_nOffered = -1;
    m_bHold = true;
    m_pHoldTimer->start(ScaledMs(kHoldMs));
    // Readings below kHotFrom get the cool colour: 70 shows cool, 71 shows hot.
    m_pUi->spinBox_temp->setStyleSheet(QLatin1String(value < kHotFrom ? kStyleCool : kStyleHot));
    m_pUi->spinBox_temp->setValueChecked(value);
    m_pUi->widget_temp_lamp->setValue(value);
}

void USBTempForm::OnHoldEnd()
{
    m_bHold = false;
    // A pending -1 means nothing was offered; a value equal to the shown one is skipped, so no new
    // hold starts for it.
    if (m_nOffered >= 0 && m_nOffered != temperature())
        Show(m_nOffered);
    m_nOffered = -1;
}

int USBTempForm::temperature() const
{
    return m_pUi->spinBox_temp->value();
}

void USBTempForm::UpdateLanguage()
{
    m_pUi->retranslateUi(this);
}
