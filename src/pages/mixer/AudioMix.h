#pragma once

#include <QDialog>
#include <QList>

namespace Ui {
class AudioMix;
}

class myPushButton;

// Chooses the auxiliary source (system byte 1): digital, high-level,
// Bluetooth, low-level or off. The chosen source shows blue, or grey when it
// is the main source as well.
class AudioMix : public QDialog
{
    Q_OBJECT
public:
    explicit AudioMix(QWidget *parent = nullptr);
    ~AudioMix() override;

    void UpdateSourceStyle();
    myPushButton *SourceButton(int code) const;
    QWidget *SourceText(int code) const;

signals:
    void mixChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void On_Source_Clicked();

private:
    Ui::AudioMix *ui;
    QList<myPushButton *> m_lstSourceBtn;
    QList<QWidget *> m_lstSourceText;
};
