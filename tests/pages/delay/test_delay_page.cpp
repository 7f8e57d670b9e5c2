/*
 * Drives the whole delay page through its shared globals. Each slot seeds g_CurGroup,
 * g_SYSData.nCHType, the link-group table or g_nCurRoute, then calls MakePage. MakePage builds a
 * DelayForm, loads it with InitDelayData, marks the current channel with ShowCurRoute and waits
 * until the window is active so clicks and focus reach it. The slots then check the delay strips,
 * the speaker view placed by channel type codes, the selection marks and the link reset answered
 * through ScriptedMsgPresenter. Channel choices are read from the StubEQPage that init creates
 * before any page.
 */
#include "DelayTestSupport.h"

#include "pages/delay/DelayForm.h"
#include "pages/delay/SingleDelayForm.h"
#include "pages/delay/SpeakerForm.h"
#include "widgets/MsgPresenter.h"
#include "widgets/MuteButton.h"
#include "widgets/NumSpin.h"
#include "widgets/PixmapSlider.h"
#include "widgets/myPushButton.h"

#include <QLabel>
#include <QtTest>

#include <memory>

namespace {
// One selection flag per strip, in channel order, for comparison with MarksOf.
QList<bool> StripMarks(const DelayForm &page)
{
    QList<bool> marks;
    for (int ch = 0; ch < kOutputChannels; ++ch)
        marks << page.DelayStrip(ch)->isSelected();
    return marks;
}

// Channels whose speaker button shows the selected look.
QList<int> SelectedSpeakers(const SpeakerForm &view)
{
    QList<int> channels;
    // Hidden buttons are skipped so unused codes never count, and sorting makes the result
    // independent of button order.
    for (MuteButton *button : view.speakerButtons()) {
        if (!button->isHidden() && button->isSelectedLook())
            channels << button->m_nRoute;
    }
    std::sort(channels.begin(), channels.end());
    return channels;
}

// Turns a channel list into per-channel flags: {6, 10} is true only at indices 6 and 10.
QList<bool> MarksOf(const QList<int> &channels)
{
    QList<bool> marks;
    for (int ch = 0; ch < kOutputChannels; ++ch)
        marks << channels.contains(ch);
    return marks;
}

// Texts in ms, cm, inch order, found by object name.
QStringList SpinTexts(const SingleDelayForm &strip)
{
    QStringList texts;
    for (const char *name : {"QSpin_DelayMS", "QSpin_DelayCM", "QSpin_DelayINCH"})
        texts << strip.findChild<NumSpin *>(QLatin1String(name))->text();
    return texts;
}
} // namespace

// The delay page on its own: what it shows, which strips and speakers it
// marks and how a click there chooses a channel.
class TestDelayPage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void spinListInChannelOrder();
    void unitTexts_data();
    void unitTexts();
    void lockedDataShowsNoDelay();
    void outOfRangeDelaysAskOnce();
    void clearingLinksAsksAboutOutOfRangeDelaysOnce();
    void speakerPlaces_data();
    void speakerPlaces();
    void centreRowsShareTheirPlace();
    void sharedPlacesShowBothChannels_data();
    void sharedPlacesShowBothChannels();
    void defaultTypesShowTheirButtons();
    void sameTypeTwiceKeepsTheLaterChannel();
    void marks_data();
    void marks();
    void clicksChooseTheChannel();
    void groupButtonsWriteTableAndFlag_data();
    void groupButtonsWriteTableAndFlag();
    void clearLinks_data();
    void clearLinks();
    void firstHighlightComesLater();
    void everyPictureLoads();

private:
    void MakePage();

    // Its chosen list records, in order, each channel the page reports.
    std::unique_ptr<StubEQPage> m_pEQ;
    std::unique_ptr<DelayForm> m_pPage;
};

void TestDelayPage::init()
{
    InitDelayTest();
    m_pEQ.reset(new StubEQPage);
}

void TestDelayPage::cleanup()
{
    // The page goes first, the reverse of creation.
    m_pPage.reset();
    m_pEQ.reset();
}

void TestDelayPage::MakePage()
{
    m_pPage.reset(new DelayForm);
    m_pPage->resize(1346, 740);
    // InitDelayData reads the globals, so seeds must be written before MakePage; slots that change
    // them later call it again.
    m_pPage->InitDelayData();
    m_pPage->ShowCurRoute();
    m_pPage->show();
    m_pPage->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_pPage.get()));
}

void TestDelayPage::spinListInChannelOrder()
{
    MakePage();
    const QList<NumSpin *> spins = m_pPage->GetNumSpinList();
    // Three spins per channel: spin i belongs to channel i / 3 and shows unit i % 3, so spin 7 is
    // channel 2's centimetre field.
    QCOMPARE(spins.size(), 36);
    for (int i = 0; i < spins.size(); ++i) {
        QWidget *strip = spins.at(i)->parentWidget();
        // Climbs parents, since a spin may sit inside inner containers of its strip.
        while (strip && !qobject_cast<SingleDelayForm *>(strip))
            strip = strip->parentWidget();
        QVERIFY(strip);
        QCOMPARE(static_cast<SingleDelayForm *>(strip)->RouteID(), i / 3);
        QCOMPARE(spins.at(i)->numType(), (QList<int>{NUM_DELAY_MS, NUM_DELAY_CM, NUM_DELAY_INCH}).at(i % 3));
    }
}

void TestDelayPage::unitTexts_data()
{
    QTest::addColumn<int>("raw");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("none") << 0 << QStringList{"0.000 ms", "0.0 cm", "0.0 inch"};
    QTest::newRow("one step") << 1 << QStringList{"0.010 ms", "0.4 cm", "0.1 inch"};
    QTest::newRow("half a millisecond") << 48 << QStringList{"0.500 ms", "17.3 cm", "6.8 inch"};
    QTest::newRow("one millisecond") << 96 << QStringList{"1.000 ms", "34.6 cm", "13.6 inch"};
    QTest::newRow("five milliseconds") << 480 << QStringList{"5.000 ms", "173.0 cm", "68.1 inch"};
    QTest::newRow("off the millisecond grid") << 1000 << QStringList{"10.417 ms", "360.4 cm", "141.9 inch"};
    QTest::newRow("one step short of full") << 1919 << QStringList{"19.990 ms", "691.6 cm", "272.3 inch"};
    // Inches at the same 346 m/s as the other units.
    QTest::newRow("full scale") << 1920 << QStringList{"20.000 ms", "692.0 cm", "272.4 inch"};
}

void TestDelayPage::unitTexts()
{
    QFETCH(int, raw);
    QFETCH(QStringList, texts);
    g_CurGroup.output[7].nDelay = std::uint16_t(raw);
    MakePage();
    SingleDelayForm *strip = m_pPage->DelayStrip(7);
    QCOMPARE(SpinTexts(*strip), texts);
    // The slider holds the raw step count, and the bypass is checked exactly when the delay is
    // non-zero.
    QCOMPARE(strip->findChild<PixmapSlider *>(QStringLiteral("QSlider_Delay"))->value(), raw);
    auto *bypass = strip->findChild<myPushButton *>(QStringLiteral("QBtn_delaypass"));
    QCOMPARE(bypass->isCheckedState(), raw != 0);
}

void TestDelayPage::lockedDataShowsNoDelay()
{
    // Channel 2 has a live delay and a live phase unlike its default, so showing either would
    // fail; channel 3 differs only in its default phase.
    g_CurGroup.output[2].nDelay = 960;
    g_CurGroup.output[2].nPhase = 1;
    g_DefGroup.output[2].nPhase = 0;
    g_DefGroup.output[3].nPhase = 1;
    g_bDataLocked = true;
    MakePage();
    for (int ch : {2, 3}) {
        SingleDelayForm *strip = m_pPage->DelayStrip(ch);
        QCOMPARE(SpinTexts(*strip), (QStringList{"0.000 ms", "0.0 cm", "0.0 inch"}));
        QCOMPARE(strip->findChild<PixmapSlider *>(QStringLiteral("QSlider_Delay"))->value(), 0);
        QVERIFY(!strip->findChild<myPushButton *>(QStringLiteral("QBtn_delaypass"))->isCheckedState());
        // The phase of the defaults, not the live one.
        QCOMPARE(strip->findChild<myPushButton *>(QStringLiteral("QCH_B_Pharse"))->isCheckedState(), ch == 3);
    }
    QCOMPARE(g_CurGroup.output[2].nDelay, std::uint16_t(960));
}

// Both delays exceed the 1920-step full scale, yet one reload asks a single data-error question.
void TestDelayPage::outOfRangeDelaysAskOnce()
{
    ScriptedMsgPresenter boxes;
    g_CurGroup.output[1].nDelay = 5000;
    g_CurGroup.output[9].nDelay = 2000;
    MakePage();
    // Requests from MakePage's own load are dropped, so only the explicit reload counts.
    boxes.clear();
    m_pPage->InitDelayData();
    QCOMPARE(boxes.requests().size(), 1);
    QCOMPARE(boxes.requests().first().kind, MsgRequest::DataErrorQuestion);
    QCOMPARE(SpinTexts(*m_pPage->DelayStrip(1)).first(), QStringLiteral("20.000 ms"));
    // Shown clamped; the image keeps the device's bytes.
    QCOMPARE(g_CurGroup.output[1].nDelay, std::uint16_t(5000));
}

void TestDelayPage::clearingLinksAsksAboutOutOfRangeDelaysOnce()
{
    // Answer 1 is what clearLinks uses for a confirmed box. The confirmed reset must bring exactly
    // one data-error question for channels 1 and 9, and channel 1 must leave group 1.
    ScriptedMsgPresenter boxes(1);
    g_nDelayLinkGroup[1] = 1;
    g_CurGroup.output[1].nDelay = 5000;
    g_CurGroup.output[9].nDelay = 2000;
    MakePage();
    boxes.clear();
    QTest::mouseClick(m_pPage->findChild<QPushButton *>(QStringLiteral("QBtn_Reset_Link")), Qt::LeftButton);

    QCOMPARE(boxes.count(MsgRequest::DataErrorQuestion), 1);
    QCOMPARE(g_nDelayLinkGroup[1], 0);
}

// Left-column buttons sit at x 63 with labels at x 18; right-column ones at x 352 with labels at x
// 380. Codes 4 and 5 share a place, as do 10 and 11.
void TestDelayPage::speakerPlaces_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QPoint>("button");
    QTest::addColumn<QPoint>("label");
    const struct {
        int code;
        QPoint button, label;
    } places[] = {
        {1, {63, 28}, {18, 40}},     {2, {63, 68}, {18, 80}},     {3, {63, 108}, {18, 120}},
        {4, {63, 190}, {18, 203}},   {5, {63, 190}, {18, 203}},   {6, {63, 150}, {18, 163}},
        {7, {352, 28}, {380, 38}},   {8, {352, 68}, {380, 80}},   {9, {352, 108}, {380, 120}},
        {10, {352, 190}, {380, 203}}, {11, {352, 190}, {380, 203}}, {12, {352, 150}, {380, 163}},
        {13, {63, 230}, {18, 240}},  {14, {63, 307}, {18, 320}},  {15, {63, 350}, {18, 362}},
        {16, {352, 230}, {380, 240}}, {17, {352, 307}, {380, 320}}, {18, {352, 350}, {380, 362}},
        {22, {140, 452}, {136, 497}}, {23, {271, 452}, {268, 497}}, {24, {208, 452}, {205, 497}},
        {25, {63, 268}, {18, 280}},  {26, {352, 268}, {380, 280}}, {27, {100, 210}, {90, 250}},
        {28, {320, 210}, {312, 250}}, {30, {63, 393}, {18, 406}},  {31, {352, 393}, {380, 406}},
    };
    for (const auto &p : places)
        QTest::newRow(qPrintable(QStringLiteral("code %1").arg(p.code))) << p.code << p.button << p.label;
}

void TestDelayPage::speakerPlaces()
{
    QFETCH(int, code);
    QFETCH(QPoint, button);
    QFETCH(QPoint, label);
    // Every other channel gets type 0, so only CH5's speaker may be visible, as the last loop
    // checks.
    std::fill(std::begin(g_SYSData.nCHType), std::end(g_SYSData.nCHType), std::uint8_t(0));
    g_SYSData.nCHType[4] = std::uint8_t(code);
    MakePage();
    SpeakerForm *view = m_pPage->SpeakerView();
    MuteButton *btn = view->speakerButton(code);
    QVERIFY(btn->isVisible());
    QCOMPARE(btn->pos(), button);
    QCOMPARE(btn->m_nRoute, 4);
    QCOMPARE(view->speakerLabel(code)->pos(), label);
    QCOMPARE(view->speakerLabel(code)->text(), QStringLiteral("CH5"));
    for (MuteButton *other : view->speakerButtons())
        QCOMPARE(other->isVisible(), other == btn);
}

void TestDelayPage::centreRowsShareTheirPlace()
{
    // Codes 19 and 20 share the front centre row, 21 and 29 the rear one; a code
    // alone has the row to itself, two stand side by side.
    const struct {
        int first, second;
        QRect row;
    } rows[] = {{19, 20, {153, 60, 151, 41}}, {21, 29, {150, 352, 151, 41}}};
    for (const auto &row : rows) {
        std::fill(std::begin(g_SYSData.nCHType), std::end(g_SYSData.nCHType), std::uint8_t(0));
        g_SYSData.nCHType[0] = std::uint8_t(row.first);
        MakePage();
        SpeakerForm *view = m_pPage->SpeakerView();
        MuteButton *first = view->speakerButton(row.first);
        // mapTo gives view coordinates even when the button is nested below the view.
        const QRect alone(first->mapTo(view, QPoint()), first->size());
        QVERIFY(row.row.contains(alone));
        // The partner goes on channel 1 and the page reloads; processEvents lets deferred layout
        // run before the positions are read.
        g_SYSData.nCHType[1] = std::uint8_t(row.second);
        m_pPage->InitDelayData();
        QCoreApplication::processEvents();
        MuteButton *second = view->speakerButton(row.second);
        const QRect left(first->mapTo(view, QPoint()), first->size());
        const QRect right(second->mapTo(view, QPoint()), second->size());
        QVERIFY(row.row.contains(left) && row.row.contains(right));
        QVERIFY(left.right() < right.left());
    }
}

void TestDelayPage::sharedPlacesShowBothChannels_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<QList<int>>("neighbours");
    QTest::addColumn<QPoint>("place");
    // Types 4 and 5 share a place in the left column, 10 and 11 in the right
    // one; the default types fill the places below them, the neighbours here
    // also the place above (and the surround beside), so that the buttons must
    // find room elsewhere.
    const QPoint left(63, 190);
    const QPoint right(352, 190);
    QTest::newRow("4 and 5") << 4 << 5 << QList<int>{} << left;
    QTest::newRow("10 and 11") << 10 << 11 << QList<int>{} << right;
    QTest::newRow("4 and 5, full range above") << 4 << 5 << QList<int>{6} << left;
    QTest::newRow("10 and 11, full range above") << 10 << 11 << QList<int>{12} << right;
    QTest::newRow("4 and 5 with both surrounds") << 4 << 5 << QList<int>{27, 28} << left;
}

// Both channels of a shared place get a button and a label of their own,
// clear of each other and of every other speaker, and a click on each
// chooses its own channel.
void TestDelayPage::sharedPlacesShowBothChannels()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QList<int>, neighbours);
    QFETCH(QPoint, place);
    // CH3 and CH5 take the pair in place of types 2 and 3, the neighbours
    // the places of the subwoofers of CH11 and CH12.
    g_SYSData.nCHType[2] = std::uint8_t(first);
    g_SYSData.nCHType[4] = std::uint8_t(second);
    // Neighbour types go to channels 10 and 11 in turn.
    for (int i = 0; i < neighbours.size(); ++i)
        g_SYSData.nCHType[10 + i] = std::uint8_t(neighbours.at(i));
    MakePage();
    SpeakerForm *view = m_pPage->SpeakerView();
    const auto inView = [view](const QWidget *w) { return QRect(w->mapTo(view, QPoint()), w->size()); };
    // A label can be wider than its text, so overlap is judged on a text-sized rect centred on the
    // label.
    const auto textRect = [&inView](const QLabel *label) {
        QRect drawn(0, 0, label->fontMetrics().horizontalAdvance(label->text()), label->fontMetrics().height());
        drawn.moveCenter(inView(label).center());
        return drawn;
    };
    QList<int> codes;
    for (int code = 1; code <= CarSpeakerView::kSpeakerCodes; ++code) {
        if (view->speakerButton(code)->isVisible())
            codes << code;
    }
    QVERIFY(codes.contains(first) && codes.contains(second));
    // The pair against each other and against every other speaker shown (the
    // form's own places are drawn for the program's font, not this test's).
    for (int mine : {first, second}) {
        const QRect button = inView(view->speakerButton(mine));
        const QRect text = textRect(view->speakerLabel(mine));
        QVERIFY(view->rect().contains(button) && view->rect().contains(text));
        for (int code : codes) {
            // The pair is compared with each other once, while the first member is checked.
            if (code == mine || (mine == second && code == first))
                continue;
            for (const QRect &other : {inView(view->speakerButton(code)), textRect(view->speakerLabel(code))})
                QVERIFY2(!other.intersects(button) && !other.intersects(text),
                         qPrintable(QStringLiteral("type %1 covers type %2").arg(mine).arg(code)));
        }
    }
    QCOMPARE(view->speakerLabel(first)->text(), QStringLiteral("CH3"));
    QCOMPARE(view->speakerLabel(second)->text(), QStringLiteral("CH5"));

    QTest::mouseClick(view->speakerButton(first), Qt::LeftButton);
    // QTRY waits in case the choice arrives later. With no link groups set, only channel 4 stays
    // selected afterwards.
    QTRY_COMPARE(g_nCurRoute, 2);
    QTest::mouseClick(view->speakerButton(second), Qt::LeftButton);
    QTRY_COMPARE(g_nCurRoute, 4);
    QCOMPARE(m_pEQ->chosen, (QList<int>{2, 4}));
    QCOMPARE(SelectedSpeakers(*view), QList<int>{4});

    // Either type alone stands on the place again.
    for (int alone : {first, second}) {
        std::fill(std::begin(g_SYSData.nCHType), std::end(g_SYSData.nCHType), std::uint8_t(0));
        g_SYSData.nCHType[0] = std::uint8_t(alone);
        m_pPage->InitDelayData();
        // Reloading without rebuilding must put a lone member back on the shared place.
        QCOMPARE(view->speakerButton(alone)->pos(), place);
        // Labels sit 45 pixels left of a left-column button or 28 right of a right-column one, and
        // 13 lower. So (63, 190) gives label (18, 203) and (352, 190) gives (380, 203), as in
        // speakerPlaces.
        QCOMPARE(view->speakerLabel(alone)->pos(), place + QPoint(place.x() < 200 ? -45 : 28, 13));
    }
}

void TestDelayPage::defaultTypesShowTheirButtons()
{
    MakePage();
    SpeakerForm *view = m_pPage->SpeakerView();
    QList<int> shown;
    for (int code = 1; code <= CarSpeakerView::kSpeakerCodes; ++code) {
        if (view->speakerButton(code)->isVisible())
            shown << code;
    }
    // These are the codes shown under the default types from g_nDefCHTypes.
    QCOMPARE(shown, (QList<int>{1, 2, 3, 7, 8, 9, 13, 14, 16, 17, 22, 23}));
    // Each default channel's button routes to it, its label reads CH with the one-based number,
    // and its strip names its type from g_szCHTypeSourceName.
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        const int code = g_nDefCHTypes[ch];
        QCOMPARE(view->speakerButton(code)->m_nRoute, ch);
        QCOMPARE(view->speakerLabel(code)->text(), QStringLiteral("CH%1").arg(ch + 1));
        QCOMPARE(m_pPage->DelayStrip(ch)->findChild<QLabel *>(QStringLiteral("label_routetype"))->text(),
                 QString::fromUtf8(g_szCHTypeSourceName[code]));
    }
    // The two spare places never take part.
    for (const char *spare : {"QBtn_CHDelay_32", "QBtn_CHDelay_33"})
        QVERIFY(view->findChild<MuteButton *>(QLatin1String(spare))->m_nRoute == -1);
}

void TestDelayPage::sameTypeTwiceKeepsTheLaterChannel()
{
    g_SYSData.nCHType[2] = 6;
    g_SYSData.nCHType[8] = 6;
    // A code past the name table shows no button and a blank type name.
    g_SYSData.nCHType[5] = 40;
    MakePage();
    SpeakerForm *view = m_pPage->SpeakerView();
    // Channels 2 and 8 both claim type 6; the button, the label and a click on it all belong to
    // channel 8.
    QCOMPARE(view->speakerButton(6)->m_nRoute, 8);
    QCOMPARE(view->speakerLabel(6)->text(), QStringLiteral("CH9"));
    QVERIFY(m_pPage->DelayStrip(5)->findChild<QLabel *>(QStringLiteral("label_routetype"))->text().isEmpty());
    QTest::mouseClick(view->speakerButton(6), Qt::LeftButton);
    QTRY_COMPARE(m_pEQ->chosen, QList<int>{8});
}

// Marks cover the current channel plus every channel in its non-zero group, ascending. With
// current 6 in group 3 with 7, the result is {6, 7}, and channels 0 and 1 in group 1 stay
// unmarked.
void TestDelayPage::marks_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<QList<int>>("groups");
    QTest::addColumn<QList<int>>("marked");
    QList<int> none;
    for (int ch = 0; ch < kOutputChannels; ++ch)
        none << 0;
    QTest::newRow("no groups: the current strip only") << 3 << none << QList<int>{3};
    QList<int> a = none;
    a[0] = a[4] = a[9] = 1;
    QTest::newRow("current in A: its members too") << 4 << a << QList<int>{0, 4, 9};
    QList<int> b = none;
    b[1] = b[2] = 2;
    QTest::newRow("current in none while others share B") << 5 << b << QList<int>{5};
    QList<int> two = none;
    two[0] = two[1] = 1;
    two[6] = two[7] = 3;
    QTest::newRow("the other group stays unmarked") << 6 << two << QList<int>{6, 7};
}

void TestDelayPage::marks()
{
    QFETCH(int, current);
    QFETCH(QList<int>, groups);
    QFETCH(QList<int>, marked);
    g_nCurRoute = current;
    for (int ch = 0; ch < kOutputChannels; ++ch)
        g_nDelayLinkGroup[ch] = groups.at(ch);
    MakePage();
    QCOMPARE(StripMarks(*m_pPage), MarksOf(marked));
    // Strips and speakers must mark the same set.
    QCOMPARE(SelectedSpeakers(*m_pPage->SpeakerView()), marked);
    // The current channel's label draws disabled, the others' enabled.
    for (int ch = 0; ch < kOutputChannels; ++ch)
        QCOMPARE(m_pPage->SpeakerView()->speakerLabel(g_nDefCHTypes[ch])->isEnabled(), ch != current);
}

void TestDelayPage::clicksChooseTheChannel()
{
    // Channels 6 and 10 share group 4, so choosing 6 marks both.
    g_nDelayLinkGroup[6] = g_nDelayLinkGroup[10] = 4;
    MakePage();
    SpeakerForm *view = m_pPage->SpeakerView();

    // A speaker button chooses its channel, for every page through the equaliser page.
    QTest::mouseClick(view->speakerButton(g_nDefCHTypes[6]), Qt::LeftButton);
    QTRY_COMPARE(m_pEQ->chosen, QList<int>{6});
    QCOMPARE(g_nCurRoute, 6);
    QCOMPARE(StripMarks(*m_pPage), MarksOf({6, 10}));
    QCOMPARE(SelectedSpeakers(*view), (QList<int>{6, 10}));

    // The current channel's own button and strip choose nothing again.
    QTest::mouseClick(view->speakerButton(g_nDefCHTypes[6]), Qt::LeftButton);
    QTest::mouseClick(m_pPage->DelayStrip(6), Qt::LeftButton, {}, QPoint(3, 3));
    // ScaledMs(400) gives any late report time to reach chosen before the check.
    QTest::qWait(ScaledMs(400));
    QCOMPARE(m_pEQ->chosen, QList<int>{6});

    // A double click selects nothing either.
    QTest::mouseDClick(view->speakerButton(g_nDefCHTypes[1]), Qt::LeftButton);
    QTest::qWait(ScaledMs(400));
    QCOMPARE(m_pEQ->chosen, QList<int>{6});

    // A click on a strip's background, or focus entering one of its fields, chooses its channel.
    QTest::mouseClick(m_pPage->DelayStrip(3), Qt::LeftButton, {}, QPoint(3, 3));
    // Channel 3 has no group, so the marks on 6 and 10 go.
    QCOMPARE(m_pEQ->chosen, (QList<int>{6, 3}));
    QCOMPARE(StripMarks(*m_pPage), MarksOf({3}));
    QCOMPARE(SelectedSpeakers(*view), QList<int>{3});
    m_pPage->DelayStrip(8)->findChild<NumSpin *>(QStringLiteral("QSpin_DelayCM"))->setFocus(Qt::MouseFocusReason);
    QCOMPARE(m_pEQ->chosen, (QList<int>{6, 3, 8}));
}

// Button b sets group b + 1, and button 6 sets group 0. The group occupies flag bits 3 to 5: 0x87
// with group 3 becomes (0x87 & ~0x38) | 0x18 = 0x9F; 0x30 with group 1 becomes 0x08; 0xFF with
// group 0 becomes 0xC7.
void TestDelayPage::groupButtonsWriteTableAndFlag_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("flagBefore");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("flagAfter");
    QTest::newRow("C keeps the other bits") << 2 << 0x87 << 3 << 0x9F;
    QTest::newRow("A over F") << 0 << 0x30 << 1 << 0x08;
    QTest::newRow("F") << 5 << 0x00 << 6 << 0x30;
    QTest::newRow("X leaves every group") << 6 << 0xFF << 0 << 0xC7;
}

void TestDelayPage::groupButtonsWriteTableAndFlag()
{
    QFETCH(int, button);
    QFETCH(int, flagBefore);
    QFETCH(int, group);
    QFETCH(int, flagAfter);
    g_CurGroup.output[5].nFlag = std::uint8_t(flagBefore);
    // The table starts in step with the flag's group bits.
    g_nDelayLinkGroup[5] = (flagBefore >> 3) & 7;
    MakePage();
    SingleDelayForm *strip = m_pPage->DelayStrip(5);
    QSignalSpy groupClicks(strip, &SingleDelayForm::groupClicked);
    QTest::mouseClick(strip->groupButtons().at(button), Qt::LeftButton);
    QCOMPARE(groupClicks.count(), 1);
    QCOMPARE(g_nDelayLinkGroup[5], group);
    QCOMPARE(int(g_CurGroup.output[5].nFlag), flagAfter);
    // Only button group - 1 is checked, and none for group 0.
    for (int i = 0; i < SingleDelayForm::kGroupButtons; ++i)
        QCOMPARE(strip->groupButtons().at(i)->isCheckedState(), group != 0 && i == group - 1);
    // Choosing a group moves no delay.
    for (const OutputData &record : g_CurGroup.output)
        QCOMPARE(record.nDelay, std::uint16_t(0));
}

void TestDelayPage::clearLinks_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("cancel changes nothing") << false;
    QTest::newRow("OK clears every group") << true;
}

void TestDelayPage::clearLinks()
{
    QFETCH(bool, confirmed);
    ScriptedMsgPresenter boxes(confirmed ? 1 : 0);
    g_nCurRoute = 2;
    // CH12 too: the last channel is cleared as every other.
    const int groups[kOutputChannels] = {1, 0, 1, 0, 2, 2, 0, 0, 3, 3, 1, 3};
    // Channel 2 is current and shares group 1 with 0 and 10. Flags carry 0x81 plus the group in
    // bits 3 to 5, and each delay is 10 * ch, so a moved delay would show.
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        g_nDelayLinkGroup[ch] = groups[ch];
        g_CurGroup.output[ch].nFlag = std::uint8_t(0x81 | (groups[ch] << 3));
        g_CurGroup.output[ch].nDelay = std::uint16_t(10 * ch);
    }
    MakePage();
    // A byte copy of the whole image, so a cancelled box can be shown to leave everything
    // untouched.
    const QByteArray before(reinterpret_cast<const char *>(&g_CurGroup), sizeof g_CurGroup);
    QTest::mouseClick(m_pPage->findChild<QPushButton *>(QStringLiteral("QBtn_Reset_Link")), Qt::LeftButton);

    QCOMPARE(boxes.requests().size(), 1);
    const MsgRequest &box = boxes.requests().first();
    QCOMPARE(box.text, QString::fromUtf8("是否清除延时联调设置？"));
    QCOMPARE(box.icon, 2);
    QCOMPARE(box.buttons, 1);
    QCOMPARE(box.ms, 0);
    if (!confirmed) {
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(&g_CurGroup), sizeof g_CurGroup), before);
        QCOMPARE(StripMarks(*m_pPage), MarksOf({0, 2, 10}));
        QCOMPARE(SelectedSpeakers(*m_pPage->SpeakerView()), (QList<int>{0, 2, 10}));
        return;
    }
    // Confirmed: every table entry and flag group drops to 0, leaving 0x81. Delays stay put, and
    // only channel 2 stays marked.
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        QCOMPARE(g_nDelayLinkGroup[ch], 0);
        QCOMPARE(int(g_CurGroup.output[ch].nFlag), 0x81);
        QCOMPARE(g_CurGroup.output[ch].nDelay, std::uint16_t(10 * ch));
        for (myPushButton *button : m_pPage->DelayStrip(ch)->groupButtons())
            QVERIFY(!button->isCheckedState());
    }
    QCOMPARE(StripMarks(*m_pPage), MarksOf({2}));
    QCOMPARE(SelectedSpeakers(*m_pPage->SpeakerView()), QList<int>{2});
}

void TestDelayPage::firstHighlightComesLater()
{
    // Built without MakePage and never shown; only the speaker view is loaded.
    DelayForm page;
    SpeakerForm *view = page.SpeakerView();
    view->InitSpeakerData();
    // The reload marks at once; take the mark away to see the page's own timer bring it.
    view->setCurSpeaker(-1);
    QVERIFY(SelectedSpeakers(*view).isEmpty());
    // QTRY polls until the page's own timer marks channel 0's speaker again.
    QTRY_COMPARE(SelectedSpeakers(*view), QList<int>{0});
}

void TestDelayPage::everyPictureLoads()
{
    MakePage();
    SpeakerForm *view = m_pPage->SpeakerView();
    for (int code = 1; code <= CarSpeakerView::kSpeakerCodes; ++code) {
        MuteButton *btn = view->speakerButton(code);
        // A button takes the size of its picture: an unloaded one would be empty.
        QVERIFY2(!btn->size().isEmpty(), qPrintable(QString::number(code)));
    }
    // Code 19's picture is wider than tall, unlike code 1's, and code 24's is the largest of the
    // three.
    QCOMPARE(view->speakerButton(1)->size(), QSize(32, 39));
    QCOMPARE(view->speakerButton(19)->size(), QSize(39, 32));
    QCOMPARE(view->speakerButton(24)->size(), QSize(44, 40));
    QVERIFY(!QPixmap(g_strPublicPath + "che").isNull());
}

QTEST_MAIN(TestDelayPage)
#include "test_delay_page.moc"
