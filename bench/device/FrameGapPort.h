#pragma once

#include "platform/HidPort.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

// A port that passes every call to the simulated device's port and notes,
// in the worker's thread, where each frame begins and the last one ended:
// a write after a read starts a frame. The gaps between frames are where a
// transfer spends what its reports do not: the cycle's sleep, and cycles
// that found no frame queued yet.
class FrameGapPort : public HidPort
{
public:
    explicit FrameGapPort(HidPort &inner) : m_inner(inner) { m_clock.start(); }

    QList<HidDeviceInfo> enumerate() override { return m_inner.enumerate(); }
    bool open(const QString &path) override { return m_inner.open(path); }
    bool isOpen() const override { return m_inner.isOpen(); }
    void close() override { m_inner.close(); }
    void drain() override { m_inner.drain(); }
    void wake() override { m_inner.wake(); }

    Result writeReport(const quint8 *report, int timeoutMs) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            const qint64 now = m_clock.nsecsElapsed();
            if (m_recording && m_lastWasRead && m_lastReadEndNs > 0)
                m_gapsMs.push_back((now - m_lastReadEndNs) / 1e6);
            m_lastWasRead = false;
        }
        return m_inner.writeReport(report, timeoutMs);
    }

    Result readReport(quint8 *report, int timeoutMs) override
    {
        const Result result = m_inner.readReport(report, timeoutMs);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lastReadEndNs = m_clock.nsecsElapsed();
        m_lastWasRead = true;
        return result;
    }

    // Starts noting gaps anew; take() hands over those noted since and stops.
    void record()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_recording = true;
        m_gapsMs.clear();
    }
    std::vector<double> take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_recording = false;
        return std::move(m_gapsMs);
    }

private:
    HidPort &m_inner;
    QElapsedTimer m_clock;
    mutable std::mutex m_mutex;
    std::vector<double> m_gapsMs;
    qint64 m_lastReadEndNs = 0;
    bool m_lastWasRead = false;
    bool m_recording = false;
};

// The median gap, and how many gaps held more than one cycle's sleep (a cycle
// in between found no frame queued) against the sleep alone.
inline void PrintFrameGaps(const char *what, std::vector<double> gaps, double sleepMs)
{
    if (gaps.empty())
        return;
    std::sort(gaps.begin(), gaps.end());
    double sum = 0;
    int longer = 0;
    for (double g : gaps) {
        sum += g;
        longer += g > 1.5 * sleepMs;
    }
    std::printf("%s: %d gaps between frames, median %.2f ms, mean %.2f, worst %.2f (floor %.0f ms, the sleep);\n"
                "    %d gaps held a cycle that found no frame queued; %.1f ms beyond the sleeps in all\n",
                what, int(gaps.size()), gaps[gaps.size() / 2], sum / gaps.size(), gaps.back(), sleepMs, longer,
                sum - gaps.size() * sleepMs);
}

