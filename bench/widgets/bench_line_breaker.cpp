// The message box's line breaker on long texts: a file name of Latin letters
// without a space (every gap between two letters is a break it weighs) and
// Latin prose, at the box's text width and line limit, measured in the box's
// own font. Prints figures, never fails.

#include "BenchQuick.h"

#include "app/Startup.h"
#include "widgets/QMsgBox.h"
#include "widgets/TextLineBreaker.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int kRuns = 15;
constexpr double kAimMs = 50.0;
constexpr int kAimChars = 2000;

QString FileName(int chars)
{
    QString name;
    for (int i = 0; name.size() < chars; ++i)
        name += QChar(u'a' + i % 26);
    return name;
}

QString Prose(int chars)
{
    const QString sentence = QStringLiteral("The preset file could not be read, so nothing was changed. ");
    QString text;
    while (text.size() < chars)
        text += sentence;
    return text.left(chars);
}

double MedianMs(const QString &text, int width, int maxLines, const QFontMetrics &metrics)
{
    const auto advance = [&metrics](const QString &line) { return metrics.horizontalAdvance(line); };
    std::vector<double> ms;
    for (int i = 0, runs = BenchRuns(kRuns); i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        TextLineBreaker::BreakLines(text, width, maxLines, advance);
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ApplyProgramLook();
    BenchNoteQuick();
    // The box's text label as the box lays it out: its font and its area.
    QMsgBox box(nullptr, QString(), MSG_INFO, MSG_BTN_OK, 0);
    const QLabel *content = box.findChild<QLabel *>(QStringLiteral("QMSG_content"));
    const QFontMetrics metrics(content->font());
    const int width = content->contentsRect().width();
    const int maxLines = qMax(1, content->contentsRect().height() / metrics.lineSpacing());

    std::printf("line breaker at %d px, at most %d lines (median of %d runs)\n", width, maxLines, BenchRuns(kRuns));
    for (int chars : {255, 1000, kAimChars}) {
        for (bool name : {true, false}) {
            const double ms = MedianMs(name ? FileName(chars) : Prose(chars), width, maxLines, metrics);
            std::printf("  %-28s %5d chars %9.2f ms", name ? "file name, no spaces" : "prose", chars, ms);
            if (chars == kAimChars)
                std::printf("   aim < %.0f ms: %s", kAimMs, ms < kAimMs ? "met" : "MISSED");
            std::printf("\n");
        }
    }
    return 0;
}
