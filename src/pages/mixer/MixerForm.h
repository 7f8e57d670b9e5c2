#pragma once

#include "model/Records.h"
#include "pages/mixer/MixRows.h"

#include <QList>
#include <QWidget>

namespace Ui {
class MixerForm;
}

class MixRouteWidget;
class NumLabel;
class NumSpin;
class QLabel;

// The mixer page: the whole input mix at once, one column per output channel
// and one row per mixer input, with the row names on the left and a
// translucent cover over the two rows the number of high-level inputs makes
// unusable. The page itself writes nothing; its cells do.
class MixerForm : public QWidget
{
    Q_OBJECT
public:
    explicit MixerForm(QWidget *parent = nullptr);
    ~MixerForm() override;

    QList<NumSpin *> GetNumSpinList();
    void UpdateMaskWidget();
    void UpdateLayout();
    void UpdateLanguage();
    void SetInputNames();

    MixRouteWidget *Route(int ch) const;
    NumLabel *InputLabel(int row) const { return m_lstInputLabel.value(row); }
    QLabel *MaskLabel() const { return m_pMaskLabel; }

public slots:
    void InitMixData();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MixRouteWidget *m_pMixRoute[kOutputChannels] = {};
    QList<NumSpin *> m_lstNumSpin;
    QList<NumLabel *> m_lstInputLabel;
    QLabel *m_pMaskLabel = nullptr;
    // The first covered row the main dialog's key list was last built for.
    int m_nMaskedRow = -1;
    QList<int> m_lstRowCenter;
    Ui::MixerForm *ui;
};
