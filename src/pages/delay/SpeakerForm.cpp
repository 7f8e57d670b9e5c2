/*
 * Builds the delay page's car view. It collects the speaker buttons and labels, styles the labels
 * and gives each button the pictures of its row in the speaker grouping. Layout, channel codes and
 * drawing come from CarSpeakerView; this file only sets the look and forwards clicks. A click
 * passes the button's m_nRoute to SelectOutputRoute. Shared places are shown as separate,
 * choosable channels.
 */
#include "pages/delay/SpeakerForm.h"

#include "model/Model.h"
#include "services/MainDialog.h"
#include "widgets/MuteButton.h"
#include "widgets/WidgetKit.h"

#include "ui_SpeakerForm.h"

#include <iterator>

namespace {
constexpr int kCarTop = 10;

// The pictures of each row of the speaker grouping: folder, then normal, hover
// and selected, then the muted three where the row has them.
struct SpeakerImages {
    const char *folder;
    const char *name;
    bool muted;
};
// Indexed by row of g_lstSpeakerGroup, so the order here must match that list's rows; SetupImages
// asserts that the counts agree.
const SpeakerImages kRowImages[] = {
    {"Sound/Left/", "L_Hight", false},   {"Sound/Left/", "L_Gen", false},
    {"Sound/Right/", "R_Hight", false},  {"Sound/Right/", "R_Gen", false},
    {"Sound/Center/", "C_Hight", true},  {"Sound/Center/", "C_Gen", false},
    {"Sound/Pass/", "L_Pass", true},     {"Sound/Pass/", "R_Pass", true},
    {"Sound/Pass/", "Pass", false},      {"Sound/Center/", "RC_Gen", true},
    {"Sound/Center/", "R_Hight", true},
};

const char *const kLabelSheet = "QLabel{color:#242424;}QLabel:disabled{color:#242424;}";
// The rear centre labels sit on the car's dark rear window.
const char *const kRearCentreLabelSheet = "QLabel{color:#B7B7B7;}QLabel:disabled{color:#B7B7B7;}";
} // namespace

SpeakerForm::SpeakerForm(QWidget *parent)
    : CarSpeakerView(QStringLiteral("che"), kCarTop, parent), m_pUi(new Ui::SpeakerForm)
{
    m_pUi->setupUi(this);
    CollectSpeakerButtons(true);
    // Both channels of a shared place can be told apart and chosen.
    setSeparateSharedPlaces(true);
    // Codes run from 1 to kSpeakerCodes inclusive; each gets the default label sheet and the click
    // handler.
    for (int code = 1; code <= kSpeakerCodes; ++code) {
        speakerLabel(code)->setStyleSheet(QLatin1String(kLabelSheet));
        connect(speakerButton(code), &MuteButton::mouseClicked, this, &SpeakerForm::DelayBtnClicked);
    }
    // Set after the loop, so these two codes get the lighter sheet in place of the default.
    speakerLabel(21)->setStyleSheet(QLatin1String(kRearCentreLabelSheet));
    speakerLabel(29)->setStyleSheet(QLatin1String(kRearCentreLabelSheet));
    SetupImages();
}

SpeakerForm::~SpeakerForm()
{
    delete m_pUi;
}

void SpeakerForm::SetupImages()
{
    Q_ASSERT(g_lstSpeakerGroup.size() == int(std::size(kRowImages)));
    for (int row = 0; row < g_lstSpeakerGroup.size(); ++row) {
        const SpeakerImages &set = kRowImages[row];
        const QString base = g_strThemePath + QLatin1String(set.folder) + QLatin1String(set.name);
        // Only rows marked muted get muted pictures; the others get empty paths. For example,
        // C_Hight with "_Normal" gives C_Hight_Normal_Mute, while L_Gen gives an empty string.
        const auto muted = [&](const char *state) {
            return set.muted ? base + QLatin1String(state) + QStringLiteral("_Mute") : QString();
        };
        for (int code : g_lstSpeakerGroup.at(row))
            speakerButton(code)->setImages(base + "_Normal", base + "_Focus", base + "_Sel", muted("_Normal"),
                                              muted("_Focus"), muted("_Sel"));
    }
}

void SpeakerForm::DelayBtnClicked()
{
    // A sender that is not a MuteButton selects nothing.
    if (auto *btn = qobject_cast<MuteButton *>(sender()))
        SelectOutputRoute(btn->m_nRoute);
}
