#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QWidget;
class Tovrin;

// What the main dialog's benchmarks share: clocks, the settled painted
// window, input through the window system's path, fresh processes for cold
// runs and the printed figures with their aims.
namespace BenchProbe {

// Monotonic time, the same clock in every process of the machine.
double NowMs();
// Processor time of the calling thread, and of the whole process.
double ThreadCpuMs();
double ProcessCpuMs();

// One timed interaction: wall time and GUI-thread processor time, from the
// input event to the end of the last paint it caused.
struct Sample
{
    double wallMs = 0;
    double cpuMs = 0;
};

struct Summary
{
    int runs = 0;
    double median = 0;
    double worst = 0;
};
Summary Summarise(std::vector<double> values);

// Prints "<what>: GUI-thread CPU median/worst, wall median/worst" and the
// aim on the CPU median with met or MISSED (aimMs <= 0: no aim).
void PrintSamples(const char *what, const std::vector<Sample> &samples, double aimMs, const char *aimText = nullptr);
void PrintAim(const char *what, double measured, const char *unit, double aim, const char *aimText);

// Counts the paint events of one window's widgets.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *window);
    ~PaintWatch() override;
    int paints() const { return m_paints; }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    int m_paints = 0;
};

// "Settled and painted": the event loop runs until no paint of the window
// has happened for quietMs; the result ends where the last event pass that
// painted ended, i.e. once the widgets were painted into the backing store
// and the store flushed to the platform (the offscreen platform keeps the
// flushed image in memory; xcb puts it to the X server).
Sample Settle(PaintWatch &watch, double startWallMs, double startCpuMs, int quietMs = 80, int limitMs = 3000);

// A press and release at the widget's centre (or at `local`), delivered
// through the window system interface to the widget's window, as a real
// pointer's are; then settled.
void Click(QWidget *widget, const QPoint &local = QPoint());
void Press(QWidget *widget, const QPoint &local);
void Move(QWidget *widget, const QPoint &local);
void Release(QWidget *widget, const QPoint &local);
Sample TimedClick(PaintWatch &watch, QWidget *widget, const QPoint &local = QPoint());

// The connected main dialog over one simulated device, as the tests open it:
// shown, linked, the initial read over and the window settled. Settings go to
// a private folder. Returns null when the link did not come up.
// The main dialog linked to the first of `devices` simulated devices.
std::unique_ptr<Tovrin> OpenLinkedMainDialog(int devices = 1);
void CloseMainDialog(std::unique_ptr<Tovrin> &dialog);

// Runs this program again in a fresh process with the given arguments and
// environment; returns the lines it printed that start with "RESULT".
QStringList RunChild(const QStringList &arguments, const QProcessEnvironment &environment, int timeoutMs = 60000);
QProcessEnvironment ChildEnvironment();
// Runs this program again and prints everything it prints; false when it
// did not end in time, crashed or failed.
bool RunChildVerbatim(const QStringList &arguments, const QProcessEnvironment &environment, int timeoutMs);
// The numbers after "RESULT <tag>" of one child line.
std::vector<double> ResultValues(const QString &line);

// An Xvfb server of this benchmark's own, if Xvfb is installed.
class XServer
{
public:
    XServer();
    ~XServer();
    bool running() const { return !m_display.isEmpty(); }
    QString display() const { return m_display; }

private:
    struct Process;
    std::unique_ptr<Process> m_process;
    QString m_display;
};

} // namespace BenchProbe
