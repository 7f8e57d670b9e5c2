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
    QRect m_rcShow;
    QTimer *m_pWatchdog;
    QPointer<QPropertyAnimation> m_pFade;
};
