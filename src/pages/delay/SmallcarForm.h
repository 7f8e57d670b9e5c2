#pragma once

#include "pages/delay/CarSpeakerView.h"

namespace Ui {
class SmallcarForm;
}

// A compact car picture with one speaker button per speaker type and no
// channel labels: the small sister of the delay page's speaker view. A click
// on a button selects nothing.
class SmallcarForm : public CarSpeakerView
{
    Q_OBJECT

public:
    explicit SmallcarForm(QWidget *parent = nullptr);
    ~SmallcarForm() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void DelayBtnClicked();

private:
    void SetupImages();

    Ui::SmallcarForm *m_pUi;
};
