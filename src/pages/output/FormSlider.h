#pragma once

class PixmapSlider;

// The grooves of the crossover form's and the gain and phase form's sliders:
// the full-width crossover groove, or the shorter gain groove that leaves
// room for the "-" and "+" buttons beside it in the same column.
enum class FormGroove { Crossover, Gain };

// A horizontal picture slider of those forms, lit from its left end to the
// handle, with the gain thumb riding two pixels below its top edge.
void SetUpFormSlider(PixmapSlider *slider, FormGroove groove, int minimum, int maximum);
