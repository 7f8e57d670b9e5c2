#pragma once

class PixmapSlider;

// The horizontal picture slider of the crossover form and the gain and phase
// form: the crossover groove, lit from its left end to the handle, with the
// gain thumb riding two pixels below its top edge.
void SetUpFormSlider(PixmapSlider *slider, int minimum, int maximum);
