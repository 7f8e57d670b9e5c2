#include "pages/delay/SmallcarForm.h"

#include "model/Model.h"
#include "widgets/MuteButton.h"
#include "widgets/WidgetKit.h"

#include "ui_SmallcarForm.h"

#include <QPainter>

namespace {
constexpr int kBandMargin = 5;
constexpr int kCarTop = 45;
const QColor kBandColour("#3a3a3a");

// One picture set per side of the car; each fitted into a square.
struct SmallSpeakerImages {
    QList<int> rows;
    const char *base;
    int side;
};
const SmallSpeakerImages kImageSets[] = {
    {{0, 1}, "Sound/Left/L_Gen", 30},
    {{2, 3}, "Sound/Right/R_Gen", 30},
    {{4, 5}, "Sound/Center/C_Gen", 30},
    {{6, 7, 8}, "Sound/Pass/Pass", 36},
    {{9, 10}, "Sound/Center/RC_Gen", 30},
};
} // namespace

SmallcarForm::SmallcarForm(QWidget *parent)
    : CarSpeakerView(QStringLiteral("small_car"), kCarTop, parent), m_pUi(new Ui::SmallcarForm)
{
    m_pUi->setupUi(this);
    CollectSpeakerButtons(false);
    for (MuteButton *btn : speakerButtons())
        connect(btn, &MuteButton::mouseClicked, this, &SmallcarForm::DelayBtnClicked);
    SetupImages();
}

SmallcarForm::~SmallcarForm()
{
    delete m_pUi;
}

void SmallcarForm::SetupImages()
{
    const QString none;
    for (const SmallSpeakerImages &set : kImageSets) {
        const QString base = g_strThemePath + QLatin1String(set.base);
        for (int row : set.rows) {
            for (int code : g_lstSpeakerGroup.value(row)) {
                MuteButton *btn = speakerButton(code);
                btn->setImageSize(set.side, set.side);
                btn->setImages(base + "_Normal", base + "_Focus", base + "_Sel", none, none, none);
            }
        }
    }
}

void SmallcarForm::DelayBtnClicked()
{
    // What a click here should choose is not settled; the view only takes the
    // button that sent it and leaves everything as it was.
    Q_UNUSED(qobject_cast<MuteButton *>(sender()));
}

void SmallcarForm::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBandColour);
    const int margin = ScaledLength(kBandMargin);
    painter.drawRect(QRect(0, margin, width(), height() - 2 * margin + 1));
    DrawCar(painter);
}
