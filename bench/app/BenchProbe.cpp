/*
 * Shared benchmark helpers: monotonic and CPU clocks read through clock_gettime, a paint counter
 * installed as an application-wide event filter, and a settle loop that spins the event loop until
 * a window's paints go quiet. Mouse input is sent through QTest to the widget's top-level QWindow.
 * Child runs re-launch this same executable and collect its RESULT lines, and XServer starts a
 * private Xvfb. A PaintWatch must exist before the input whose paints Settle measures, since
 * Settle only reads its running count.
 */
#include "BenchProbe.h"

#include "MainDialogRig.h"

#include "app/Tovrin.h"
#include "sim/SimDevice.h"
#include "sim/SimRegistry.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace BenchProbe {

namespace {
// Set on every simulated device and then awaited by WaitLinked, so seeing this value on the dialog
// shows the link carried real readings.
constexpr int kSimTemperature = 41;

double ClockMs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    // Whole milliseconds with a fraction, e.g. 2 s and 500000 ns give 2000.5 ms.
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

QWindow *WindowOf(QWidget *widget)
{
    QWidget *top = widget->window();
    return top->windowHandle();
}

QPoint InWindow(QWidget *widget, const QPoint &local)
{
    // A null point means the centre, so QPoint(0, 0) itself can never be targeted.
    const QPoint p = local.isNull() ? widget->rect().center() : local;
    // Input goes to the top-level QWindow, so positions must be in that window's coordinates.
    return widget->mapTo(widget->window(), p);
}

// One short turn of the event loop that also takes timers and posted events.
void Spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

double NowMs()
{
    return ClockMs(CLOCK_MONOTONIC);
}

double ThreadCpuMs()
{
    return ClockMs(CLOCK_THREAD_CPUTIME_ID);
}

double ProcessCpuMs()
{
    return ClockMs(CLOCK_PROCESS_CPUTIME_ID);
}

Summary Summarise(std::vector<double> values)
{
    Summary s;
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    s.runs = int(values.size());
    const size_t n = values.size();
    // Even counts average the middle pair: {1, 3, 5, 9} gives (3 + 5) / 2 = 4; {1, 3, 5} gives 3.
    s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    s.worst = values.back();
    return s;
}

void PrintAim(const char *what, double measured, const char *unit, double aim, const char *aimText)
{
    // Inclusive: a ratio of exactly the aim counts as met, unlike the strict comparison in
    // PrintSamples.
    std::printf("  %-58s %9.2f %-4s aim %-12s %s\n", what, measured, unit, aimText,
                measured <= aim ? "met" : "MISSED");
}

void PrintSamples(const char *what, const std::vector<Sample> &samples, double aimMs, const char *aimText)
{
    std::vector<double> cpu;
    std::vector<double> wall;
    for (const Sample &s : samples) {
        cpu.push_back(s.cpuMs);
        wall.push_back(s.wallMs);
    }
    const Summary c = Summarise(cpu);
    const Summary w = Summarise(wall);
    std::printf("%-46s %3d runs  CPU median %7.2f worst %7.2f ms  wall median %7.2f worst %7.2f ms", what, c.runs,
                c.median, c.worst, w.median, w.worst);
    if (aimMs > 0) {
        char text[32];
        // Default aim text from the number, e.g. 16 becomes "< 16 ms".
        std::snprintf(text, sizeof text, "< %.0f ms", aimMs);
        // With no samples the median stays 0, so the runs check is what reports MISSED.
        std::printf("  aim CPU %s: %s", aimText ? aimText : text, c.runs && c.median < aimMs ? "met" : "MISSED");
    }
    std::printf("\n");
    std::fflush(stdout);
}

PaintWatch::PaintWatch(QWidget *window) : m_window(window)
{
    // Installed on the application, not the window, because paint events go to each child widget.
    qApp->installEventFilter(this);
}

PaintWatch::~PaintWatch()
{
    qApp->removeEventFilter(this);
}

bool PaintWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == m_window)
        ++m_paints;
    // Only counts; the event always goes on to its widget.
    return false;
}

Sample Settle(PaintWatch &watch, double startWallMs, double startCpuMs, int quietMs, int limitMs)
{
    // Painting that the input's own delivery already did ends no later than now.
    double lastWall = NowMs();
    double lastCpu = ThreadCpuMs();
    double quietSince = lastWall;
    // Paints counted before this call are the baseline and never move the end time.
    int seen = watch.paints();
    const auto painted = [&] {
        if (watch.paints() == seen)
            return false;
        seen = watch.paints();
        lastWall = NowMs();
        lastCpu = ThreadCpuMs();
        quietSince = lastWall;
        return true;
    };
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!painted()) {
            const double now = NowMs();
            // The limit counts from startWallMs, which may lie before this call, so time spent
            // before settling uses up part of it.
            if (now - quietSince >= quietMs || now - startWallMs >= limitMs)
                break;
        }
        Spin(1);
        // Paints delivered during the spin are stamped at its end, which is where that painting
        // pass finished.
        painted();
    }
    // Measured to the last paint, not to the end of the quiet period; with no paint at all it ends
    // where Settle was entered.
    return {lastWall - startWallMs, lastCpu - startCpuMs};
}

void Press(QWidget *widget, const QPoint &local)
{
    QTest::mousePress(WindowOf(widget), Qt::LeftButton, Qt::NoModifier, InWindow(widget, local));
}

void Move(QWidget *widget, const QPoint &local)
{
    QTest::mouseMove(WindowOf(widget), InWindow(widget, local));
}

void Release(QWidget *widget, const QPoint &local)
{
    QTest::mouseRelease(WindowOf(widget), Qt::LeftButton, Qt::NoModifier, InWindow(widget, local));
}

void Click(QWidget *widget, const QPoint &local)
{
    // Over the widget first, as a real pointer arrives, so hover looks are
    // not part of the timed click.
    Move(widget, local);
    Press(widget, local);
    Release(widget, local);
}

Sample TimedClick(PaintWatch &watch, QWidget *widget, const QPoint &local)
{
    Move(widget, local);
    // Hover repaints are settled with a short 20 ms quiet before the clocks start.
    Settle(watch, NowMs(), ThreadCpuMs(), 20);
    const double wall = NowMs();
    const double cpu = ThreadCpuMs();
    Press(widget, local);
    Release(widget, local);
    // Default quiet of 80 ms and limit of 3000 ms.
    return Settle(watch, wall, cpu);
}

std::unique_ptr<Tovrin> OpenLinkedMainDialog(int devices)
{
    SimRegistry::instance().reset(devices);
    for (int i = 0; i < devices; ++i)
        SimRegistry::instance().device(i)->setTemperature(kSimTemperature);
    std::unique_ptr<Tovrin> dialog;
    MainDialogRig::Open(dialog);
    // Waits up to 30 s for the link.
    if (!QTest::qWaitForWindowExposed(dialog.get()) || !MainDialogRig::Connect(dialog.get())
        || !MainDialogRig::WaitLinked(dialog.get(), kSimTemperature, 30000)) {
        std::printf("the main dialog did not link to the simulated device\n");
        MainDialogRig::Close(dialog);
        return nullptr;
    }
    // A local watch settles the first read's paints with 150 ms quiet; its filter is removed when
    // this returns.
    PaintWatch watch(dialog.get());
    Settle(watch, NowMs(), ThreadCpuMs(), 150);
    return dialog;
}

void CloseMainDialog(std::unique_ptr<Tovrin> &dialog)
{
    MainDialogRig::Close(dialog);
}

QProcessEnvironment ChildEnvironment()
{
    return QProcessEnvironment::systemEnvironment();
}

QStringList RunChild(const QStringList &arguments, const QProcessEnvironment &environment, int timeoutMs)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    // Starts this same executable, so the child must understand the given arguments.
    child.start(QCoreApplication::applicationFilePath(), arguments);
    QStringList results;
    if (!child.waitForStarted(timeoutMs)) {
        std::printf("note: a child run did not start\n");
        return results;
    }
    if (!child.waitForFinished(timeoutMs)) {
        child.kill();
        // After a kill it waits with the default timeout so the process is reaped before the
        // object goes.
        child.waitForFinished();
        std::printf("note: a child run (%s) did not end in time\n", qPrintable(arguments.join(' ')));
    } else if (child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0) {
        std::printf("note: a child run (%s) %s\n", qPrintable(arguments.join(' ')),
                    child.exitStatus() == QProcess::CrashExit
                        ? "crashed"
                        : qPrintable(QStringLiteral("exited with %1").arg(child.exitCode())));
    }
    // Only standard output is read; standard error is kept separate and dropped.
    const QStringList lines = QString::fromLocal8Bit(child.readAllStandardOutput()).split('\n');
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("RESULT")))
            results << line;
        else if (line.startsWith(QLatin1String("INFO")))
            std::printf("%s\n", qPrintable(line.mid(5)));
    }
    return results;
}

bool RunChildVerbatim(const QStringList &arguments, const QProcessEnvironment &environment, int timeoutMs)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    // A failed start is reported with the same "did not end in time" note.
    if (!child.waitForStarted(timeoutMs) || !child.waitForFinished(timeoutMs)) {
        child.kill();
        child.waitForFinished();
        std::printf("note: the run under %s did not end in time\n",
                    qPrintable(environment.value(QStringLiteral("QT_QPA_PLATFORM"))));
        std::fflush(stdout);
        return false;
    }
    std::fflush(stdout);
    return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

std::vector<double> ResultValues(const QString &line)
{
    std::vector<double> values;
    const QStringList words = line.split(' ', Qt::SkipEmptyParts);
    // Skips the RESULT word and the tag, e.g. "RESULT startup 12.5 3.2" gives {12.5, 3.2}; a word
    // that is not a number becomes 0.
    for (int i = 2; i < words.size(); ++i)
        values.push_back(words.at(i).toDouble());
    return values;
}

struct XServer::Process
{
    QProcess process;
};

XServer::XServer()
{
    const QString program = QStringLiteral("/usr/bin/Xvfb");
    if (!QFileInfo(program).isExecutable())
        return;
    // A display number of this process's own that no other server holds.
    for (int attempt = 0; attempt < 20; ++attempt) {
        // Displays 400 to 899, e.g. pid 1234 gives 634 at attempt 0 and 671 at attempt 1.
        const int number = 400 + (getpid() + attempt * 37) % 500;
        if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            continue;
        m_process.reset(new Process);
        m_process->process.start(program, {QStringLiteral(":%1").arg(number), QStringLiteral("-screen"),
                                           QStringLiteral("0"), QStringLiteral("1920x1080x24"),
                                           QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        // A server that does not start ends all attempts and leaves no process.
        if (!m_process->process.waitForStarted(5000))
            break;
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
        // Up to 500 waits of 10 ms, 5 s in all, for the socket while the server keeps running.
        for (int i = 0; i < 500 && !QFileInfo::exists(socket)
                        && m_process->process.state() == QProcess::Running; ++i)
            QThread::msleep(10);
        if (QFileInfo::exists(socket) && m_process->process.state() == QProcess::Running) {
            m_display = QStringLiteral(":%1").arg(number);
            return;
        }
        // A server that died or made no socket is stopped before the next number is tried.
        m_process->process.kill();
        m_process->process.waitForFinished();
    }
    // Reached only after every attempt fails, so m_display stays empty and running() is false.
    m_process.reset();
}

XServer::~XServer()
{
    if (!m_process)
        return;
    // Politely first, then a kill if it is still alive after 3 s.
    m_process->process.terminate();
    if (!m_process->process.waitForFinished(3000)) {
        m_process->process.kill();
        m_process->process.waitForFinished();
    }
}

} // namespace BenchProbe
