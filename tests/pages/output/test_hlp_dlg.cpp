/*
 * Tests the crossover panel HLP_Dlg in its high-pass and low-pass forms. Each test writes
 * crossover data for channel 1 (the current route), channel 2 (linked to it in group 6) and
 * channel 3 (unlinked), then builds a panel with MakePanel. It applies one edit through Apply and
 * compares three things: the g_CurGroup fields changed since a snapshot, the hlpChanged reports,
 * and what the widgets show. ShownForm holds the shown panel between begin and end, and cleanup
 * requires end to return 0.
 */
#include "OutputTestSupport.h"
#include "pages/output/HLP_Dlg.h"
#include "widgets/ComBoxBtn.h"
#include "widgets/MsgPresenter.h"
#include "widgets/NumSpin.h"
#include "widgets/PixmapSlider.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// Registers HLPData with the meta-type system so it can be used as a data column.
Q_DECLARE_METATYPE(HLPData)

namespace {
// kChannel is loaded by the panel and kFollower is linked to it in init. kUnlinked receives the
// follower's data, so any write to it would show up in ChangedSince.
constexpr int kChannel = 1;
constexpr int kFollower = 2;
constexpr int kUnlinked = 3;
} // namespace

class TestHLPDlg : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void edits_data();
    void edits();
    void typeBoxFollowsTheSlope_data();
    void typeBoxFollowsTheSlope();
    void valuesOutsideTheBoxesShowNoChoice();
    void lockedShowsTheDefaultsAndWritesNothing();
    void lowPassPanelTakesTheVisiblePlaces();

private:
    void MakePanel(bool high);
    // The panel's widgets differ only by a Hi or Lo part in their object names. Side picks it from
    // IsHighPass, so one set of helpers serves both forms.
    QString Side() const { return m_shown.form()->IsHighPass() ? QStringLiteral("Hi") : QStringLiteral("Lo"); }
    NumSpin *FreqField() const { return m_shown.form()->findChild<NumSpin *>(QStringLiteral("QSP_%1_Freq").arg(Side())); }
    ComBoxBtn *Box(const QString &what) const
    {
        return m_shown.form()->findChild<ComBoxBtn *>(QStringLiteral("QComBox_%1%2").arg(Side(), what));
    }
    void Apply(const QString &edit);

    ShownForm<HLP_Dlg> m_shown;
};

void TestHLPDlg::init()
{
    InitOutputTest();
    m_shown.begin();
    LinkChannels({kChannel, kFollower}, 6);
}

void TestHLPDlg::cleanup()
{
    QCOMPARE(m_shown.end(), 0);
}

void TestHLPDlg::MakePanel(bool high)
{
    // The route is set before InitHLPData so the panel loads channel 1's crossover.
    g_nCurRoute = kChannel;
    auto *panel = new HLP_Dlg;
    panel->SetFilterMode(high);
    panel->InitHLPData();
    QVERIFY(m_shown.show(panel));
}

// "freq <Hz>" typed and committed; "slope <index>", "type <index>" chosen in
// the box; "dial <position>".
void TestHLPDlg::Apply(const QString &edit)
{
    // The second word is the value. QStringList::value returns an empty string when it is absent,
    // and toInt of that gives 0.
    const QStringList words = edit.split(QLatin1Char(' '));
    const int value = words.value(1).toInt();
    if (words.value(0) == QLatin1String("freq")) {
        TypeIntoField(FreqField(), words.value(1));
    } else if (words.value(0) == QLatin1String("slope")) {
        Box(QStringLiteral("Oct"))->setCurrentIndex(value);
    } else if (words.value(0) == QLatin1String("type")) {
        Box(QStringLiteral("Type"))->setCurrentIndex(value);
    } else if (words.value(0) == QLatin1String("dial")) {
        m_shown.form()->findChild<PixmapSlider *>(QStringLiteral("QDial_%1_Freq").arg(Side()))->setValue(value, true);
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown edit ") + edit));
    }
}

// Expected entries read "c<channel> <field> <value>". For most rows, the follower moves by the
// same difference as the edited channel, clamped to 20..20000 and to its own other corner.
void TestHLPDlg::edits_data()
{
    QTest::addColumn<bool>("high");
    QTest::addColumn<HLPData>("own");
    QTest::addColumn<HLPData>("follower");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("shownFreq");

    // The typed 2500 is above the low-pass, so 2000 is stored: a rise of 1920. The follower goes
    // from 100 to 2020.
    QTest::newRow("high-pass above the low-pass stores the low-pass")
        << true << HLPData{80, 1, 3, 2000, 1, 3} << HLPData{100, 1, 3, 8000, 1, 3} << "freq 2500"
        << QStringList{"c1 hifreq 2000", "c2 hifreq 2020"} << 2000;
    // 100 to 150 is up 50. The follower's 100 + 50 = 150 would pass its low-pass, so it stops at
    // 130.
    QTest::newRow("high-pass up 50 Hz; the follower stops at its own low-pass")
        << true << HLPData{100, 1, 3, 8000, 1, 3} << HLPData{100, 1, 3, 130, 1, 3} << "freq 150"
        << QStringList{"c1 hifreq 150", "c2 hifreq 130"} << 150;
    QTest::newRow("high-pass follower stops at 20000")
        << true << HLPData{1000, 1, 3, 20000, 1, 3} << HLPData{19900, 1, 3, 20000, 1, 3} << "freq 1500"
        << QStringList{"c1 hifreq 1500", "c2 hifreq 20000"} << 1500;
    // 500 to 100 is down 400. The follower's 60 - 400 stops at 20.
    QTest::newRow("high-pass down; the follower stops at 20 Hz")
        << true << HLPData{500, 1, 3, 8000, 1, 3} << HLPData{60, 1, 3, 8000, 1, 3} << "freq 100"
        << QStringList{"c1 hifreq 100", "c2 hifreq 20"} << 100;
    // 2000 to 1700 is down 300. The follower's 250 - 300 would fall below its high-pass, so it
    // stops at 120.
    QTest::newRow("low-pass down 300 Hz; the follower stops at its own high-pass")
        << false << HLPData{100, 1, 3, 2000, 1, 3} << HLPData{120, 1, 3, 250, 1, 3} << "freq 1700"
        << QStringList{"c1 lofreq 1700", "c2 lofreq 120"} << 1700;
    // The typed 300 is stored as 500, down 1500 from 2000. The follower goes from 8000 to 6500.
    QTest::newRow("low-pass below the high-pass stores the high-pass")
        << false << HLPData{500, 1, 3, 2000, 1, 3} << HLPData{100, 1, 3, 8000, 1, 3} << "freq 300"
        << QStringList{"c1 lofreq 500", "c2 lofreq 6500"} << 500;
    QTest::newRow("the stored frequency again writes nothing")
        << true << HLPData{250, 1, 3, 8000, 1, 3} << HLPData{100, 1, 3, 8000, 1, 3} << "freq 250" << QStringList{}
        << 250;
    // The dial picks entry 10 of the crossover list. The follower moves by that entry minus 20,
    // the channel's old corner.
    QTest::newRow("dial moves the high-pass along the crossover list")
        << true << HLPData{20, 1, 3, 20000, 1, 3} << HLPData{40, 1, 3, 20000, 1, 3} << "dial 10"
        << QStringList{QStringLiteral("c1 hifreq %1").arg(g_nCrossFreqTable[10]),
                       QStringLiteral("c2 hifreq %1").arg(40 + g_nCrossFreqTable[10] - 20)}
        << g_nCrossFreqTable[10];
    // Dial position 0 lies below the high-pass, so the low-pass stops at 3000, down 5000. The
    // follower moves from 8000 to 3000.
    QTest::newRow("dial below the high-pass stops the low-pass at it")
        << false << HLPData{3000, 1, 3, 8000, 1, 3} << HLPData{100, 1, 3, 8000, 1, 3} << "dial 0"
        << QStringList{"c1 lofreq 3000", "c2 lofreq 3000"} << 3000;
    QTest::newRow("slope copied to the follower")
        << true << HLPData{100, 1, 3, 8000, 1, 3} << HLPData{100, 1, 1, 8000, 1, 1} << "slope 7"
        << QStringList{"c1 hioct 7", "c2 hioct 7"} << 100;
    QTest::newRow("type copied to the follower")
        << false << HLPData{100, 1, 3, 8000, 1, 3} << HLPData{100, 0, 3, 8000, 0, 3} << "type 2"
        << QStringList{"c1 lotype 2", "c2 lotype 2"} << 8000;
    // Slope index 8 turns the low-pass off, and it is copied like any other slope.
    QTest::newRow("low-pass off") << false << HLPData{100, 1, 3, 8000, 1, 3} << HLPData{100, 1, 3, 8000, 1, 3}
                                  << "slope 8" << QStringList{"c1 looct 8", "c2 looct 8"} << 8000;
}

void TestHLPDlg::edits()
{
    QFETCH(bool, high);
    QFETCH(HLPData, own);
    QFETCH(HLPData, follower);
    QFETCH(QString, edit);
    QFETCH(QStringList, expected);
    QFETCH(int, shownFreq);
    Cross(kChannel) = own;
    Cross(kFollower) = follower;
    // kUnlinked holds the same data as the follower but is never written, so its absence from
    // expected proves the link is respected.
    Cross(kUnlinked) = follower;
    MakePanel(high);
    QSignalSpy reports(m_shown.form(), &HLP_Dlg::hlpChanged);
    const GroupData before = SnapshotCurrentGroup();

    Apply(edit);

    QCOMPARE(ChangedSince(before), expected);
    QCOMPARE(reports.size(), expected.isEmpty() ? 0 : 1);
    if (!expected.isEmpty())
        QCOMPARE(reports.first().value(0).toInt(), high ? 31 : 32);
    QCOMPARE(FreqField()->value(), shownFreq);
    const HLPData &now = Cross(kChannel);
    const int stored = high ? now.nHiFreq : now.nLoFreq;
    // The dial follows the stored frequency, not the typed one, through its index in the crossover
    // list.
    QCOMPARE(m_shown.form()->findChild<PixmapSlider *>(QStringLiteral("QDial_%1_Freq").arg(Side()))->value(),
             FindCrossFreqIndex(stored));
}

void TestHLPDlg::typeBoxFollowsTheSlope_data()
{
    QTest::addColumn<bool>("high");
    QTest::addColumn<int>("startSlope");
    QTest::addColumn<int>("slope");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("6 dB/Oct: no type") << true << 3 << 0 << "空" << false;
    QTest::newRow("12 dB/Oct again: the stored type") << true << 0 << 1 << "贝塞尔" << true;
    QTest::newRow("off keeps the type box") << false << 3 << 8 << "贝塞尔" << true;
    QTest::newRow("low-pass 6 dB/Oct: no type") << false << 2 << 0 << "空" << false;
}

// Both sides start with type 2. Slope index 0 empties and disables the type box while the stored
// type byte stays 2, so a higher slope shows the type again.
void TestHLPDlg::typeBoxFollowsTheSlope()
{
    QFETCH(bool, high);
    QFETCH(int, startSlope);
    QFETCH(int, slope);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    Cross(kChannel) = HLPData{100, 2, quint8(startSlope), 8000, 2, quint8(startSlope)};
    MakePanel(high);
    Apply(QStringLiteral("slope %1").arg(slope));
    ComBoxBtn *type = Box(QStringLiteral("Type"));
    QCOMPARE(type->currentText(), text);
    QCOMPARE(type->isEnabled(), enabled);
    QCOMPARE(high ? int(Cross(kChannel).nHiType) : int(Cross(kChannel).nLoType), 2);
    // Back to a higher order the stored type shows again.
    Apply(QStringLiteral("slope 5"));
    QCOMPARE(type->currentText(), QStringLiteral("贝塞尔"));
    QVERIFY(type->isEnabled());
}

// High-pass type 7 and low-pass slope 12 lie outside their boxes' lists. They show no selection
// (index -1), and loading writes nothing back.
void TestHLPDlg::valuesOutsideTheBoxesShowNoChoice()
{
    Cross(kChannel) = HLPData{100, 7, 3, 8000, 1, 12};
    const GroupData before = SnapshotCurrentGroup();
    MakePanel(true);
    QCOMPARE(Box(QStringLiteral("Type"))->currentIndex(), -1);
    MakePanel(false);
    QCOMPARE(Box(QStringLiteral("Oct"))->currentIndex(), -1);
    QCOMPARE(ChangedSince(before), QStringList());
}

// With g_bDataLocked set, both sides show channel 1's values from g_DefGroup instead of its own,
// and loading writes nothing.
void TestHLPDlg::lockedShowsTheDefaultsAndWritesNothing()
{
    Cross(kChannel) = HLPData{321, 2, 6, 4321, 0, 5};
    const HLPData def = g_DefGroup.output[kChannel].hlp;
    g_bDataLocked = true;
    const GroupData before = SnapshotCurrentGroup();
    MakePanel(false);
    for (const QString &side : {QStringLiteral("Hi"), QStringLiteral("Lo")}) {
        const bool high = side == QLatin1String("Hi");
        QCOMPARE(m_shown.form()->findChild<NumSpin *>(QStringLiteral("QSP_%1_Freq").arg(side))->value(),
                 int(high ? def.nHiFreq : def.nLoFreq));
        QCOMPARE(m_shown.form()->findChild<ComBoxBtn *>(QStringLiteral("QComBox_%1Oct").arg(side))->currentIndex(),
                 int(high ? def.nHiOct : def.nLoOct));
        QCOMPARE(m_shown.form()->findChild<ComBoxBtn *>(QStringLiteral("QComBox_%1Type").arg(side))->currentIndex(),
                 int(high ? def.nHiType : def.nLoType));
    }
    QCOMPARE(ChangedSince(before), QStringList());
}

// The low-pass widgets sit at the high-pass widgets' positions, the high-pass ones are hidden, and
// all of them lie inside the shown part of the panel.
void TestHLPDlg::lowPassPanelTakesTheVisiblePlaces()
{
    MakePanel(false);
    const auto check = [this] {
        QCOMPARE(m_shown.form()->findChild<QLabel *>(QStringLiteral("label_hlp_text"))->text(), QStringLiteral("低通滤波器"));
        for (const char *name : {"QSP_%1_Freq", "QComBox_%1Oct", "QComBox_%1Type"}) {
            QWidget *lo = m_shown.form()->findChild<QWidget *>(QString::fromLatin1(name).arg(QStringLiteral("Lo")));
            QWidget *hi = m_shown.form()->findChild<QWidget *>(QString::fromLatin1(name).arg(QStringLiteral("Hi")));
            QCOMPARE(lo->pos(), hi->pos());
            QVERIFY(lo->isVisible());
            QVERIFY(!hi->isVisible());
            // Inside the part of a panel the page shows.
            QVERIFY2(lo->geometry().right() < HLP_Dlg::kShownWidth && lo->geometry().bottom() < HLP_Dlg::kShownHeight,
                     name);
        }
    };
    check();
    // A language update must leave the title and the layout as they were, so the same checks run
    // again after it.
    m_shown.form()->UpdateLanguage();
    check();
}

QTEST_MAIN(TestHLPDlg)
#include "test_hlp_dlg.moc"
