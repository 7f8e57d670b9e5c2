#pragma once

#include <QDialog>
#include <QPointer>

class QPropertyAnimation;
class QTimer;
class QCustomProgressbar;

namespace Ui {
class LoadDisplayDlg;
}

// Half-transparent shade with a circular progress indicator over the main window
// while a bulk transfer runs.
class LoadDisplayDlg : public QDialog
{
    Q_OBJECT
public:
    explicit LoadDisplayDlg(QWidget *parent = nullptr);
    ~LoadDisplayDlg() override;

    void setShowRect(const QRect &area);
    // Shows the shade over area, fading in, and runs it modally until it
    // hides itself at the end of the transfer or by its watchdog. While it
    // runs, a call only moves it: a second modal run of the same dialog
    // would nest inside the first.
    void RunOver(const QRect &area);
    void setLoadOverEnabled(bool enabled);
    QCustomProgressbar *progressBar() const;
    bool isFading() const { return !m_pFade.isNull(); }

signals:
    void reseTopHint(bool);
    void loadOver();

public slots:
    void setPersent(int mPos);
    void setMaxRange(int maxPos);
    void HideWidget();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void startFadeOut();

    Ui::LoadDisplayDlg *ui;
    int m_nMax = 0;
    bool m_bLoadOverEnabled = false;
    bool m_bRunning = false;
    QRect m_rcShow;
    QTimer *m_pWatchdog;
    QPointer<QPropertyAnimation> m_pFade;
};
