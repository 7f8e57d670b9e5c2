/*
 * RunOver places the shade, fades it in and blocks in exec; setPersent shows progress and restarts
 * a watchdog that hides the shade when reports stop. Reaching the maximum clears the edit hold
 * under the image mutex, may emit loadOver and fades out, and the fade's end hides the dialog,
 * which ends exec.
 */
#include "widgets/LoadDisplayDlg.h"

#include "ui_LoadDisplayDlg.h"

#include "model/Model.h"
#include "widgets/WidgetKit.h"

#include <QPainter>
#include <QPropertyAnimation>
#include <QTimer>

#include <mutex>

namespace {
// A transfer that stops reporting progress must not leave the shade up for good.
constexpr int kWatchdogMs = 3000;
constexpr int kFadeInMs = 300;
constexpr int kFadeOutMs = 200;
constexpr int kIndicatorSide = 228;
constexpr qreal kShadeOpacity = 0.6;
} // namespace

LoadDisplayDlg::LoadDisplayDlg(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::LoadDisplayDlg)
    , m_pWatchdog(new QTimer(this))
{
    ui->setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowStaysOnTopHint);
    // The watchdog hides straight away, with no fade.
    connect(m_pWatchdog, &QTimer::timeout, this, &QWidget::hide);
}

LoadDisplayDlg::~LoadDisplayDlg()
{
    delete ui;
}

QCustomProgressbar *LoadDisplayDlg::progressBar() const
{
    return ui->QLoading_widget;
}

void LoadDisplayDlg::setShowRect(const QRect &area)
{
    m_rcShow = area;
    setGeometry(area);
    const int side = ScaledLength(kIndicatorSide);
    ui->QLoading_widget->resize(side, side);
    // Centres the indicator in the area: an 800 by 600 area with an unscaled side of 228 puts it
    // at (286, 186).
    ui->QLoading_widget->move(area.width() / 2 - side / 2, area.height() / 2 - side / 2);
}

void LoadDisplayDlg::RunOver(const QRect &area)
{
    setShowRect(area);
    if (m_bRunning)
        return;
    // The fade-in starts before exec, since exec blocks until the shade hides.
    NewOpacityFade(this, kFadeInMs, 0.0, 1.0)->start(QAbstractAnimation::DeleteWhenStopped);
    m_bRunning = true;
    exec();
    m_bRunning = false;
}

void LoadDisplayDlg::setMaxRange(int maxPos)
{
    m_nMax = maxPos;
    ui->QLoading_widget->setMaxRange(maxPos);
}

void LoadDisplayDlg::setLoadOverEnabled(bool enabled)
{
    m_bLoadOverEnabled = enabled;
}

void LoadDisplayDlg::setPersent(int mPos)
{
    // Progress shows the shade even outside RunOver, as a non-modal dialog.
    if (isHidden())
        show();
    ui->QLoading_widget->setPersent(mPos);
    // Each report restarts the watchdog, so it fires only kWatchdogMs, scaled, after the last
    // report.
    m_pWatchdog->start(ScaledMs(kWatchdogMs));
    // Completion needs exact equality with the maximum from setMaxRange; a value past it does not
    // finish.
    if (mPos != m_nMax)
        return;
    if (m_bLoadOverEnabled)
        emit loadOver();
    {
        // The worker tests the hold when a status reply arrives.
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        g_bEditHold = false;
    }
    startFadeOut();
    m_pWatchdog->stop();
}

void LoadDisplayDlg::startFadeOut()
{
    // A new fade-out replaces one still running; the old one, stopped, deletes itself.
    if (m_pFade)
        m_pFade->stop();
    QPropertyAnimation *fade = NewOpacityFade(this, kFadeOutMs, 1.0, 0.0);
    connect(fade, &QPropertyAnimation::finished, this, &LoadDisplayDlg::HideWidget);
    m_pFade = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void LoadDisplayDlg::HideWidget()
{
    hide();
}

void LoadDisplayDlg::showEvent(QShowEvent *event)
{
    // A shade shown again after a fade-out would otherwise stay invisible at opacity 0,
    // and a fade-out still running would hide it at once.
    if (m_pFade) {
        m_pFade->disconnect(this);
        m_pFade->stop();
    }
    setWindowOpacity(1.0);
    QDialog::showEvent(event);
}

void LoadDisplayDlg::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor("#000000"));
        painter.setPen(Qt::transparent);
        painter.setOpacity(kShadeOpacity);
        // Nothing is shaded before setShowRect; the rect is drawn in widget coordinates, so the
        // area's position does not matter.
        if (!m_rcShow.isNull())
            painter.drawRect(QRect(QPoint(0, 0), QPoint(m_rcShow.width() - 1, m_rcShow.height() - 1)));
    }
    // The base painting follows the shade, whose painter its scope has already ended.
    QDialog::paintEvent(event);
}
