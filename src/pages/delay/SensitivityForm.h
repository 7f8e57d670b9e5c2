#pragma once

#include <QWidget>

namespace Ui {
class SensitivityForm;
}

// One row of the sensitivity window: the input sensitivity of input n+1, a
// one-byte code in output record n of the live image (byte 286). Code 0 is the
// first entry (28 or 18 VPP by the device), 1 is 40 VPP; anything else shows no
// choice.
class SensitivityForm : public QWidget
{
    Q_OBJECT

public:
    explicit SensitivityForm(QWidget *parent = nullptr);
    ~SensitivityForm() override;

    void SetInputIndex(int n);
    int InputIndex() const { return m_nIndex; }
    void InitData();
    void ShowSensitivity();
    void UpdateLanguage();

    // The first entry: devices whose version text ends in "1.00" take 28 VPP.
    static QString FirstEntryText();

private slots:
    void on_QBtn_LMD_clicked();
    void on_comboBox_sensivy_currentIndexChanged(int index);

private:
    void UpdateLabel();

    Ui::SensitivityForm *m_pUi;
    int m_nIndex = 0;
};
