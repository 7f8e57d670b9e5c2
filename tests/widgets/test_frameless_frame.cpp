#include "KitTestSupport.h"

#include "widgets/FramelessFrame.h"
#include "widgets/myPushButton.h"

#include <QtTest>

#include <memory>

namespace {
const QRect kNormal(100, 100, 300, 200);
const QSize kMinimum(200, 150);
// Far enough to pass the minimum size from the normal size.
constexpr int kPastMinimum = 400;
constexpr int kDragStep = 10;
// A press a pixel or two inside the edge puts the edge under the pointer.
constexpr int kGrabSlack = 3;

bool Near(int edge, int expected)
{
    return qAbs(edge - expected) <= kGrabSlack;
}

// The zone's edges (those `inward` points from) moved by `by`, near enough;
// the others stayed.
bool EdgesMoved(const QRect &r, const QPoint &inward, const QPoint &by)
{
    const bool horizontal = inward.x() > 0 ? Near(r.left(), kNormal.left() + by.x()) && r.right() == kNormal.right()
                            : inward.x() < 0 ? Near(r.right(), kNormal.right() + by.x()) && r.left() == kNormal.left()
                                             : r.left() == kNormal.left() && r.right() == kNormal.right();
    const bool vertical = inward.y() > 0 ? Near(r.top(), kNormal.top() + by.y()) && r.bottom() == kNormal.bottom()
                          : inward.y() < 0 ? Near(r.bottom(), kNormal.bottom() + by.y()) && r.top() == kNormal.top()
                                           : r.top() == kNormal.top() && r.bottom() == kNormal.bottom();
    return horizontal && vertical;
}

QByteArray Describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toLatin1();
}
} // namespace

// The resize zones of a frameless window under real pointer events: a press,
// moves with the button down and a release, each on the window through Qt's
// own dispatch, at the window-local point of a place on the screen.
class TestFramelessFrame : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void resizesOnlyWhileTheButtonIsDown_data();
    void resizesOnlyWhileTheButtonIsDown();
    void neverBelowTheMinimumSize_data();
    void neverBelowTheMinimumSize();

private:
    enum Action { Press, Move, Release };
    void pointer(Action action, const QPoint &global);
    static QPoint zonePoint(const QPoint &inward);
    void addZoneRows();

    std::unique_ptr<QWidget> m_pWindow;
};

void TestFramelessFrame::init()
{
    InitKitTest();
    m_pWindow.reset(new QWidget(nullptr, Qt::FramelessWindowHint));
    m_pWindow->setMinimumSize(kMinimum);
    new FramelessFrame(m_pWindow.get(), new myPushButton(m_pWindow.get()));
    m_pWindow->setGeometry(kNormal);
    m_pWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pWindow.get()));
    QCOMPARE(m_pWindow->geometry(), kNormal);
}

void TestFramelessFrame::cleanup()
{
    m_pWindow.reset();
}

void TestFramelessFrame::pointer(Action action, const QPoint &global)
{
    QWindow *window = m_pWindow->windowHandle();
    const QPoint local = window->mapFromGlobal(global);
    switch (action) {
    case Press: QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, local); break;
    case Move: QTest::mouseMove(window, local); break;
    case Release: QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, local); break;
    }
}

// Just inside the edges `inward` points from, in the middle of the others.
QPoint TestFramelessFrame::zonePoint(const QPoint &inward)
{
    const auto along = [](int way, int first, int last, int middle) {
        return way > 0 ? first + 1 : way < 0 ? last - 2 : middle;
    };
    return QPoint(along(inward.x(), kNormal.left(), kNormal.right(), kNormal.center().x()),
                  along(inward.y(), kNormal.top(), kNormal.bottom(), kNormal.center().y()));
}

void TestFramelessFrame::addZoneRows()
{
    // The way the zone's edges move when the pointer drags inward.
    QTest::addColumn<QPoint>("inward");
    QTest::newRow("bottom-right corner") << QPoint(-1, -1);
    QTest::newRow("right edge") << QPoint(-1, 0);
    QTest::newRow("bottom edge") << QPoint(0, -1);
    QTest::newRow("left edge") << QPoint(1, 0);
    QTest::newRow("top edge") << QPoint(0, 1);
}

void TestFramelessFrame::resizesOnlyWhileTheButtonIsDown_data()
{
    addZoneRows();
}

// The zone's edges follow the pointer while the button is down, in and out;
// the other edges stay. Moves before the press and after the release, over
// the zone and across the window, leave the window as it is.
void TestFramelessFrame::resizesOnlyWhileTheButtonIsDown()
{
    QFETCH(QPoint, inward);
    const QPoint press = zonePoint(inward);
    const QPoint drag = inward * 40;
    pointer(Move, press + drag);
    pointer(Move, press);
    QCOMPARE(m_pWindow->geometry(), kNormal);

    pointer(Press, press);
    pointer(Move, press + drag / 2);
    pointer(Move, press + drag);
    QVERIFY2(EdgesMoved(m_pWindow->geometry(), inward, drag), Describe(m_pWindow->geometry()));
    // Out again, past where it started.
    pointer(Move, press - drag);
    const QRect grown = m_pWindow->geometry();
    QVERIFY2(EdgesMoved(grown, inward, -drag), Describe(grown));
    pointer(Release, press - drag);
    QCOMPARE(m_pWindow->geometry(), grown);

    pointer(Move, press);
    pointer(Move, press + drag);
    pointer(Move, m_pWindow->geometry().center());
    QCOMPARE(m_pWindow->geometry(), grown);
}

void TestFramelessFrame::neverBelowTheMinimumSize_data()
{
    addZoneRows();
}

// A drag far inward, in the small steps of a hand, stops at the minimum
// size (a left or top edge within a step of it, as it stays put for a step
// that would pass it); the edges across from the zone's stay where they were.
void TestFramelessFrame::neverBelowTheMinimumSize()
{
    QFETCH(QPoint, inward);
    const QPoint press = zonePoint(inward);
    pointer(Press, press);
    for (int step = kDragStep; step <= kPastMinimum; step += kDragStep) {
        pointer(Move, press + inward * step);
        const QSize size = m_pWindow->size();
        QVERIFY2(size.width() >= kMinimum.width() && size.height() >= kMinimum.height(), Describe(m_pWindow->geometry()));
    }
    pointer(Release, press + inward * kPastMinimum);
    const QRect r = m_pWindow->geometry();
    const auto stopped = [](int length, int minimum, bool left) {
        return left ? length > minimum && length <= minimum + kDragStep : length == minimum;
    };
    QVERIFY2(inward.x() ? stopped(r.width(), kMinimum.width(), inward.x() > 0) : r.width() == kNormal.width(),
             Describe(r));
    QVERIFY2(inward.y() ? stopped(r.height(), kMinimum.height(), inward.y() > 0) : r.height() == kNormal.height(),
             Describe(r));
    QVERIFY2(EdgesMoved(r, inward, r.topLeft() - kNormal.topLeft() + r.bottomRight() - kNormal.bottomRight()),
             Describe(r));
}

QTEST_MAIN(TestFramelessFrame)
#include "test_frameless_frame.moc"
