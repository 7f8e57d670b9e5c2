#pragma once

#include "model/Records.h"

#include <QDialog>

#include <array>

namespace Ui {
class SensitivityDialog;
}

class SensitivityForm;

// The input sensitivity window: one row per numbered input. The main dialog
// builds it once, hidden, and shows it from the options menu; closing it only
// hides it. It shows what the last reload found plus the user's choices since.
class SensitivityDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SensitivityDialog(QWidget *parent = nullptr);
    ~SensitivityDialog() override;

    void InitSensitivityData();
    void UpdateLanguage();

    SensitivityForm *Row(int n) const;

private:
    Ui::SensitivityDialog *m_pUi;
    std::array<SensitivityForm *, kOutputChannels> m_rows{};
};
