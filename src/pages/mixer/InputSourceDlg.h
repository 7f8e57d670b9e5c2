#pragma once

#include "model/Records.h"

#include <QWidget>

namespace Ui {
class InputSourceDlg;
}

class ComBoxBtn;

// The main dialog's source strip: the main input source (system byte 0) and
// the mixer source (byte 36). Conflicting choices are marked red with a
// strike line, and a low-level source that would take high-level inputs 11
// and 12 away from the mix is asked about first. Every stored choice sets the
// edit hold before it stores, so a status reply still carrying the old source
// cannot undo it while the change scan sends it.
class InputSourceDlg : public QWidget
{
    Q_OBJECT
public:
    // Combo entries in the order high-level, low-level, optical, coaxial,
    // Bluetooth, then "关闭" (mixer only).
    static int IndexToCode(int index);
    // The main combo's entry of a source code; -1 for codes outside 0..4.
    static int CodeToIndex(int code);

    explicit InputSourceDlg(QWidget *parent = nullptr);
    ~InputSourceDlg() override;

    void InitSourceData();
    void updateSourceState();
    void UpdateLanguage();

    ComBoxBtn *MainSourceCombo() const;
    ComBoxBtn *MixerSourceCombo() const;

private slots:
    void on_QCom_InputSource_currentIndexChanged(int index);
    void on_QCom_MixerSource_currentIndexChanged(int index);

private:
    // Asks before a low-level choice switches to ten high-level inputs;
    // false when the user declined and the strip was reloaded.
    bool ConfirmLowLevel(int code, int otherSource);
    // Stores the choice of a combo in its system byte; false when nothing was stored.
    bool ChooseSource(ComBoxBtn *combo, int index, quint8 SYSData::*field, quint8 SYSData::*other);

    Ui::InputSourceDlg *ui;
};
