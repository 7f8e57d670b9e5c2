#pragma once

#include <QWidget>

namespace Ui {
class USBTempForm;
}

class QTimer;

// The device temperature strip of the title row: caption, value and level bar.
class USBTempForm : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kTempMin = 0;
    static constexpr int kTempMax = 150;
    static constexpr int kHotFrom = 71;
    static constexpr int kHoldMs = 5000;

    explicit USBTempForm(QWidget *parent = nullptr);
    ~USBTempForm() override;

    // Follows the device at most once per hold period unless forced; the
    // last reading offered during a hold shows when it ends, so a reading
    // that comes once and stays is never missed.
    void setTemperature(int value, bool force);
    int temperature() const;
    void UpdateLanguage();

signals:
    void usbClick(bool);

private:
    void ApplyScale();
    void Show(int value);
    void OnHoldEnd();

    Ui::USBTempForm *m_pUi;
    QTimer *m_pHoldTimer;
    bool m_bHold = false;
    int m_nOffered = -1;   // offered during the hold; -1: none
};
