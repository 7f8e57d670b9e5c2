#pragma once

#include "pages/mixer/MixRows.h"

#include <QList>
#include <QRect>
#include <QWidget>

namespace Ui {
class MixRouteWidget;
}

class MixControl;
class NumSpin;

// One column of the mixer: the 18 cells of one output channel, the channel's
// speaker type under them and its channel button.
class MixRouteWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MixRouteWidget(QWidget *parent = nullptr);
    ~MixRouteWidget() override;

    // Fills the area with one column per output channel, in channel order,
    // side by side with the given spacing.
    static void AddColumns(QWidget *area, int spacing, MixRouteWidget *columns[]);

    void SetRouteID(int ch);
    int RouteID() const { return m_nRouteID; }
    void InitMixData();
    void UpdateLanguage();
    // The spin boxes of the rows the current number of high-level inputs leaves usable.
    QList<NumSpin *> GetNumSpinList() const;
    // Vertical centre of each cell within the cell area.
    QList<int> GetRowCenters() const;
    QRect GetMixControlRect(int row) const;
    MixControl *Cell(int row) const;
    QString TypeName() const;

    // The current output channel is marked on the equaliser and delay pages;
    // the mixer column shows nothing for it.
    void setSelected(bool selected);

private:
    void ShowSpeakerType();

    Ui::MixRouteWidget *ui;
    MixControl *m_pMixControl[kMixRows] = {};
    int m_nRouteID = -1;
};
