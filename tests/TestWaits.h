#pragma once

// How long a test waits for what the program does. A sanitizer slows every
// program it instruments, and its tree says by how much a wait may stretch
// (ZELK_TEST_SLOWDOWN, 1 in the everyday tree): every limit of a wait
// stretches by that one factor, so a slow, busy machine leaves an
// instrumented run the same room it leaves the everyday one. A wait that
// cannot be met still fails, and says what it waited for, before QtTest's
// limit for the whole test function (cmake/ZelkTesting.cmake) ends it.
//
// Each limit is named once, as WaitLimitMs(what it is in the everyday tree);
// the waits take it as it is.

#include <QByteArray>
#include <QTest>

#include <functional>

// A limit that holds in the everyday tree, in this tree's time.
constexpr int WaitLimitMs(int ms)
{
    return ms * ZELK_TEST_SLOWDOWN;
}

// Qt's own limit for QTRY_VERIFY, QTRY_COMPARE and the window waits, in this
// tree's time: for what a widget or window does of itself.
constexpr int kTryLimitMs = WaitLimitMs(5000);

// Waits until `done` holds, at most `limitMs`. One that gives up says so,
// and what it waited for, ahead of the check that then fails; `what` may
// tell how things stand then.
inline bool WaitUntil(const std::function<bool()> &done, int limitMs, const std::function<QByteArray()> &what)
{
    if (QTest::qWaitFor(done, limitMs))
        return true;
    qWarning("gave up after %d ms waiting for %s", limitMs, what().constData());
    return false;
}

inline bool WaitUntil(const std::function<bool()> &done, int limitMs, const QByteArray &what)
{
    return WaitUntil(done, limitMs, [&what] { return what; });
}
