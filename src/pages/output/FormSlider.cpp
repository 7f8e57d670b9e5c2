#include "pages/output/FormSlider.h"

#include "model/Model.h"
#include "widgets/PixmapSlider.h"

namespace {
constexpr int kThumbTopMargin = 2;
} // namespace

// The theme's gain grooves belong to the output strip's vertical fader: a
// slider made from them stands upright. So every slider of these forms, the
// gain and corner sliders too, runs along the crossover groove.
void SetUpFormSlider(PixmapSlider *slider, int minimum, int maximum)
{
    const QString thumb = g_strOutputPath + QStringLiteral("Out_Gain_Thumb");
    slider->setGrooveImages(g_strOutputPath + QStringLiteral("HLP_Normal"),
                            g_strOutputPath + QStringLiteral("HLP_Focus"));
    slider->setThumbImages(thumb, thumb);
    slider->setRange(minimum, maximum);
    slider->setMargins(0, kThumbTopMargin, 0, 0);
}
