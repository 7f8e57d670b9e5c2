#pragma once

#include "pages/delay/CarSpeakerView.h"

namespace Ui {
class SpeakerForm;
}

// The car seen from above in the middle of the delay page: a speaker button at
// the place of each channel's speaker type, labelled with the channel. The
// current channel and the other members of its delay link group look selected;
// a click on a button makes its channel the current one. It only reads the image.
class SpeakerForm : public CarSpeakerView
{
    Q_OBJECT

public:
    explicit SpeakerForm(QWidget *parent = nullptr);
    ~SpeakerForm() override;

private slots:
    void DelayBtnClicked();

private:
    void SetupImages();

    Ui::SpeakerForm *m_pUi;
};
