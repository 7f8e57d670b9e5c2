#include "pages/output/FormSlider.h"

#include "model/Model.h"
#include "widgets/PixmapSlider.h"

namespace {
constexpr int kThumbTopMargin = 2;
} // namespace

// The output strip's gain grooves stand upright for its vertical fader; the
// forms' gain and corner sliders lie flat, so they take the grooves' flat
// twins of the same look.
void SetUpFormSlider(PixmapSlider *slider, FormGroove groove, int minimum, int maximum)
{
    const QString thumb = g_strOutputPath + QStringLiteral("Out_Gain_Thumb");
    if (groove == FormGroove::Gain)
        slider->setGrooveImages(g_strOutputPath + QStringLiteral("SLGAINBack2_H"),
                                g_strOutputPath + QStringLiteral("SLGAINBack_H"));
    else
        slider->setGrooveImages(g_strOutputPath + QStringLiteral("HLP_Normal"),
                                g_strOutputPath + QStringLiteral("HLP_Focus"));
    slider->setThumbImages(thumb, thumb);
    slider->setRange(minimum, maximum);
    slider->setMargins(0, kThumbTopMargin, 0, 0);
}
