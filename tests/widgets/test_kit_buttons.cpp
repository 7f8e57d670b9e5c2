/*
 * Exercises the kit's buttons (myPushButton, MuteButton, ComBoxBtn and CustomButton) and its file,
 * picture and message-box helpers. Each state's picture is a solid PNG of its own colour, written
 * into m_dir by picture(). centreColour renders the button over black and samples one pixel, so
 * the colour read names the picture shown. Hover tests put a button in a shown HoverWindow and
 * move the pointer through the platform, and init sends the pointer away from every window so one
 * test's hover cannot reach the next. Timing tests scale their delays with g_fTimeScale and
 * ScaledMs.
 */
#include "KitTestSupport.h"

#include "widgets/ComBoxBtn.h"
#include "widgets/CustomButton.h"
#include "widgets/MuteButton.h"
#include "widgets/QMsgBox.h"
#include "widgets/myPushButton.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {
// One colour per state's picture, so the sampled pixel tells which picture is drawn.
const QColor kNormal(Qt::darkGray);
const QColor kHover(Qt::yellow);
const QColor kChecked(Qt::blue);
const QColor kDisabled(Qt::darkRed);

// Where the pointer rests between tests: on the screen, over no window.
const QPoint kPointerAway(760, 560);

// The pointer moves through the platform (QTest::mouseMove on a widget sets
// the cursor's position), so Qt itself sends the enters and leaves to the
// widgets under it and to their parents.
void MovePointerAway()
{
    // processEvents then lets Qt deliver the leave this move causes before the test reads any
    // button.
    QCursor::setPos(kPointerAway);
    QCoreApplication::processEvents();
}

// A shown window with the button under test at (10, 10), a plain widget to
// its right, and a count of the leaves the button gets.
class HoverWindow : public QWidget
{
public:
    // "speaker" and "selector" pick those buttons, and any other kind gives a picture button. Each
    // gets only the normal and hover pictures.
    HoverWindow(const QString &kind, const QString &normal, const QString &hover)
    {
        if (kind == QLatin1String("speaker")) {
            auto *speaker = new MuteButton(this);
            // The six slots get only the two pictures, so in every state the look is either normal
            // or hover.
            speaker->setImages(normal, hover, normal, normal, hover, normal);
            m_pButton = speaker;
        } else if (kind == QLatin1String("selector")) {
            auto *selector = new ComBoxBtn(this);
            selector->addItem(QStringLiteral("Linkwitz-Riley"));
            selector->addItem(QStringLiteral("Butterworth"));
            selector->setBackImages(normal, hover);
            m_pButton = selector;
        } else {
            auto *button = new myPushButton(this);
            button->setImages(normal, hover, QString(), QString(), QString(), QString());
            m_pButton = button;
        }
        m_pButton->move(10, 10);
        // The window watches the button's events to count its leaves.
        m_pButton->installEventFilter(this);
        m_pOther = new QWidget(this);
        // At x 120, to the right of the button, inside the 200-pixel-wide window.
        m_pOther->setGeometry(120, 10, 40, 20);
        setGeometry(100, 100, 200, 80);
    }

    bool showAndWait()
    {
        show();
        return QTest::qWaitForWindowExposed(this);
    }
    QWidget *button() const { return m_pButton; }
    QWidget *other() const { return m_pOther; }
    // Inside the button, and for a selector beside its text field.
    QPoint pointInsideButton() const { return QPoint(m_pButton->width() - 4, 4); }
    // Zeroes the leave count. The test calls it once the button hovers, so only later leaves are
    // counted.
    void countLeaves() { m_nLeaves = 0; }
    int leaves() const { return m_nLeaves; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_pButton && event->type() == QEvent::Leave)
            ++m_nLeaves;
        // Returns false so the button still gets every event sent to it.
        return false;
    }

private:
    QWidget *m_pButton = nullptr;
    QWidget *m_pOther = nullptr;
    int m_nLeaves = 0;
};
} // namespace

class TestKitButtons : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void missingNormalPictureGivesEmptyButton();
    void pictureByState_data();
    void pictureByState();
    void hoverOnlyWhileThePointerIsOver_data();
    void hoverOnlyWhileThePointerIsOver();
    void hoverEndsAsThePointerLeavesTheWindow_data();
    void hoverEndsAsThePointerLeavesTheWindow();
    void fixedSizeKeepsPictureAtLeftEdge();
    void colourAndTextFallbacks();
    void checkedStateNotifiesEvenWhenUnchanged();
    void transparentSheetOnceTheFormIsDone_data();
    void transparentSheetOnceTheFormIsDone();
    void rightReleaseReportsScreenPosition();
    void pressHandsFocusToFocusWidget();
    void muteButtonLooks_data();
    void muteButtonLooks();
    void muteButtonClickIsDelayedAndDoubleClickReplacesIt();
    void customButtonRepeatsWhileHeld();
    void customButtonQuickClickGivesOneSignal();
    void fileAndDirTests();

private:
    QString picture(const QString &name, const QSize &size, const QColor &colour);
    QColor centreColour(QWidget &widget);
    QTemporaryDir m_dir;
};

void TestKitButtons::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestKitButtons::init()
{
    InitKitTest();
    MovePointerAway();
}

QString TestKitButtons::picture(const QString &name, const QSize &size, const QColor &colour)
{
    // The path is returned whether or not save() succeeded.
    const QString path = m_dir.filePath(name + QStringLiteral(".png"));
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    image.save(path);
    return path;
}

QColor TestKitButtons::centreColour(QWidget &widget)
{
    // Rendered over black. The pixel read is at half the width and two rows down, e.g. (20, 2) for
    // a 40×20 button.
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    widget.render(&image);
    return image.pixelColor(widget.width() / 2, 2);
}

// The single-shot after construction decides which buttons keep the
// transparent sheet: every button whose form left the frame off, whatever
// sheet the form gave it; none that the form framed before it ran.
void TestKitButtons::transparentSheetOnceTheFormIsDone_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("transparent");
    QTest::newRow("left as it is") << "nothing" << true;
    QTest::newRow("a sheet of the form's own is replaced") << "sheet" << true;
    QTest::newRow("framed by the form") << "frame" << false;
    QTest::newRow("framed by the form, with a sheet of its own") << "frame+sheet" << false;
    QTest::newRow("framed only after the single-shot") << "late frame" << true;
}

void TestKitButtons::transparentSheetOnceTheFormIsDone()
{
    QFETCH(QString, form);
    QFETCH(bool, transparent);
    // The kit's transparent sheet is what the single-shot sets; own is a sheet a form might give.
    const QString sheet = QString::fromLatin1(kTransparentButtonSheet);
    const QString own = QStringLiteral("QPushButton{background:#353844;}");
    myPushButton button;
    if (form.contains(QLatin1String("sheet")))
        button.setStyleSheet(own);
    // "frame" and "frame+sheet" frame the button before its single-shot runs; "late frame" does so
    // only after the wait below.
    if (form.startsWith(QLatin1String("frame")))
        button.setFrameVisible(true);
    // Made later, its single-shot runs later: once it has run, so has the button's.
    myPushButton later;
    later.setStyleSheet(own);
    QTRY_COMPARE(later.styleSheet(), sheet);
    if (form == QLatin1String("late frame"))
        button.setFrameVisible(true);
    // Transparent rows expect the kit sheet. A frame set in time keeps the form's own sheet, or
    // none if the form gave none.
    const QString expected = transparent ? sheet : form == QLatin1String("frame+sheet") ? own : QString();
    QCOMPARE(button.styleSheet(), expected);
    // Unframing brings back the transparent sheet in every row.
    button.setFrameVisible(false);
    QCOMPARE(button.styleSheet(), sheet);
}

void TestKitButtons::missingNormalPictureGivesEmptyButton()
{
    myPushButton button;
    // A normal picture that cannot be loaded leaves the button 0×0.
    button.setImages(m_dir.filePath(QStringLiteral("missing")), QString(), QString(), QString(), QString(), QString());
    QCOMPARE(button.size(), QSize(0, 0));
}

void TestKitButtons::pictureByState_data()
{
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("hover");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("normal") << false << false << true << kNormal;
    QTest::newRow("hover") << false << true << true << kHover;
    QTest::newRow("checked") << true << false << true << kChecked;
    QTest::newRow("checked hover falls back to checked") << true << true << true << kChecked;
    // Disabled: darkRed (128, 0, 0) under darkGray (128, 128, 128) at half opacity gives (128, 64,
    // 64), and hover is ignored.
    QTest::newRow("disabled never hovers") << false << true << false << QColor(0x80, 0x40, 0x40);
}

void TestKitButtons::pictureByState()
{
    QFETCH(bool, checked);
    QFETCH(bool, hover);
    QFETCH(bool, enabled);
    QFETCH(QColor, colour);
    myPushButton button;
    const QSize size(40, 20);
    button.setImages(picture(QStringLiteral("n"), size, kNormal), picture(QStringLiteral("h"), size, kHover),
                     picture(QStringLiteral("c"), size, kChecked), QString(),
                     picture(QStringLiteral("d"), size, kDisabled), QString());
    // The button takes the size of its normal picture.
    QCOMPARE(button.size(), size);
    button.setEnabled(enabled);
    // A second argument of false keeps the button from emitting mouseEntered, as
    // checkedStateNotifiesEvenWhenUnchanged shows.
    button.setCheckedState(checked, false);
    if (hover) {
        // Hover comes from an Enter event sent straight to the button, with no window shown.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(&button, &enter);
    }
    // A disabled button shows its disabled picture with the normal one at half opacity over it.
    QCOMPARE(centreColour(button), colour);
}

void TestKitButtons::hoverOnlyWhileThePointerIsOver_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("pointer");
    QTest::addColumn<bool>("hovered");
    // pointer names what happens after the button hovers. A "text, " prefix first moves onto the
    // selector's text field.
    QTest::newRow("moves on over the button") << "picture" << "move over" << true;
    QTest::newRow("a modal dialog opens over it") << "picture" << "modal" << false;
    QTest::newRow("a menu opens over it") << "picture" << "menu" << false;
    QTest::newRow("moves to another widget") << "picture" << "other widget" << false;
    QTest::newRow("moves into another window") << "picture" << "other window" << false;
    QTest::newRow("leaves the window") << "picture" << "away" << false;
    QTest::newRow("speaker button, a modal dialog") << "speaker" << "modal" << false;
    QTest::newRow("speaker button, moves to another widget") << "speaker" << "other widget" << false;
    QTest::newRow("selector, moves onto its text") << "selector" << "onto text" << true;
    QTest::newRow("selector, enters straight onto its text") << "selector" << "straight onto text" << true;
    QTest::newRow("selector, from its text to another widget") << "selector" << "text, other widget" << false;
    QTest::newRow("selector, a menu opens over its text") << "selector" << "text, menu" << false;
    QTest::newRow("selector, leaves the window from its text") << "selector" << "text, away" << false;
}

// Where Qt leaves out the leave (a modal dialog or a menu taking the pointer
// from over a button) the button still ends its hover look, and takes it
// again when the pointer moves over it once more; the text field of a
// selector is part of the selector.
void TestKitButtons::hoverOnlyWhileThePointerIsOver()
{
    QFETCH(QString, kind);
    QFETCH(QString, pointer);
    QFETCH(bool, hovered);
    const QSize size(60, 20);
    HoverWindow window(kind, picture(QStringLiteral("n"), size, kNormal), picture(QStringLiteral("h"), size, kHover));
    QVERIFY(window.showAndWait());
    QWidget *button = window.button();
    // Only the selector has a QLineEdit. For the other kinds text is null, and no row of theirs
    // uses it.
    QWidget *text = button->findChild<QLineEdit *>();
    const QPoint inside = window.pointInsideButton();
    // The inside point must miss the text field, so hovering there belongs to the selector itself.
    QVERIFY(!text || !text->geometry().contains(inside));
    if (pointer == QLatin1String("straight onto text"))
        QTest::mouseMove(text, text->rect().center());
    else
        QTest::mouseMove(button, inside);
    QCOMPARE(centreColour(*button), kHover);
    window.countLeaves();

    QDialog dialog;
    QMenu menu;
    QWidget otherWindow;
    // A text row moves onto the text field and strips the prefix, so what follows starts from the
    // text. "onto text" strips nothing and matches no branch below, so the pointer stays on the
    // text.
    if (pointer.startsWith(QLatin1String("text, ")) || pointer == QLatin1String("onto text")) {
        QTest::mouseMove(text, text->rect().center());
        pointer.remove(QStringLiteral("text, "));
    }
    // Two pixels left of the first point: a move that stays over the button.
    if (pointer == QLatin1String("move over")) {
        QTest::mouseMove(button, inside - QPoint(2, 0));
    } else if (pointer == QLatin1String("modal")) {
        dialog.setWindowModality(Qt::ApplicationModal);
        // The dialog's top-left sits on the button's, so it covers the pointer without the pointer
        // moving.
        dialog.setGeometry(QRect(button->mapToGlobal(QPoint()), QSize(100, 60)));
        dialog.show();
    } else if (pointer == QLatin1String("menu")) {
        menu.addAction(QStringLiteral("About"));
        // popup does not block, unlike exec. The menu opens at the button's top-left, under the
        // pointer.
        menu.popup(button->mapToGlobal(QPoint()));
    } else if (pointer == QLatin1String("other widget")) {
        QTest::mouseMove(window.other(), window.other()->rect().center());
    } else if (pointer == QLatin1String("other window")) {
        // 20 pixels right of this window's frame, so the pointer leaves this window for another.
        otherWindow.setGeometry(QRect(window.frameGeometry().topRight() + QPoint(20, 0), QSize(80, 60)));
        otherWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&otherWindow));
        QTest::mouseMove(&otherWindow, otherWindow.rect().center());
    } else if (pointer == QLatin1String("away")) {
        MovePointerAway();
    }
    QCOMPARE(centreColour(*button), hovered ? kHover : kNormal);
    // The watch may have sent the leave just before Qt's own.
    QCOMPARE(window.leaves() > 0, !hovered);

    // Over it again, it hovers again.
    dialog.hide();
    // Hiding clears the dialog and the menu left open by the rows that showed them.
    menu.hide();
    // A point not used before, still inside the button.
    QTest::mouseMove(button, inside + QPoint(0, 2));
    QCOMPARE(centreColour(*button), kHover);
}

void TestKitButtons::hoverEndsAsThePointerLeavesTheWindow_data()
{
    QTest::addColumn<bool>("fromMenu");
    QTest::addColumn<int>("key");
    // key closes the box. fromMenu opens the box from a menu entry lying over the button;
    // otherwise it opens over a button already hovered.
    QTest::newRow("a box from a menu entry, closed by Return") << true << int(Qt::Key_Return);
    QTest::newRow("a box from a menu entry, closed by Escape") << true << int(Qt::Key_Escape);
    QTest::newRow("a box over a hovered button, closed by Escape") << false << int(Qt::Key_Escape);
}

// The menu's entry lies over the button; the box it opens (or one that opens
// while the pointer rests on the button) is closed from the keyboard in its
// own event loop, and the pointer then leaves the window at once. The
// platform reports the pointer over the button, from where it was as the box
// closed, only after that leave (so X11 does with the enter it makes up for
// the window under a closing modal one): the button still ends its look.
void TestKitButtons::hoverEndsAsThePointerLeavesTheWindow()
{
    QFETCH(bool, fromMenu);
    QFETCH(int, key);
    const QSize size(60, 20);
    HoverWindow window(QStringLiteral("picture"), picture(QStringLiteral("n"), size, kNormal),
                       picture(QStringLiteral("h"), size, kHover));
    QVERIFY(window.showAndWait());
    QWidget *button = window.button();
    const QPoint overButton = button->mapToGlobal(button->rect().center());

    bool closedByKey = false;
    // Queues the key and then shows the box. The zero-timer fires once ShowMsgBox is running its
    // loop, where activeModalWidget finds the box. With no box found, closedByKey stays false and
    // the check below fails.
    const auto askInBox = [key, &closedByKey] {
        QTimer::singleShot(0, [key, &closedByKey] {
            QWidget *box = QApplication::activeModalWidget();
            if (!box)
                return;
            // Made active before the key arrives, as a box shown to a user would be.
            QApplication::setActiveWindow(box);
            QTest::keyClick(box, Qt::Key(key));
            // Read before close(), so only a box the key itself hid counts.
            closedByKey = !box->isVisible();
            // Whatever the key did, the test goes on.
            box->close();
        });
        ShowMsgBox(QStringLiteral("About"), MSG_INFO, MSG_BTN_OK, 0);
    };
    if (fromMenu) {
        // From the widget that opens the menu, as from the options button.
        QTest::mouseMove(window.other(), window.other()->rect().center());
        QMenu menu;
        QAction *entry = menu.addAction(QStringLiteral("About"));
        // Triggering the entry opens the box.
        connect(entry, &QAction::triggered, this, askInBox);
        bool onEntry = false;
        // Queued with the menu as context, this runs once menu.exec is running.
        QTimer::singleShot(0, &menu, [&menu, &onEntry, entry, overButton] {
            // A menu takes the pointer only once it has moved on it.
            QTest::mouseMove(&menu, menu.mapFromGlobal(overButton) + QPoint(3, 0));
            QTest::mouseMove(&menu, menu.mapFromGlobal(overButton));
            onEntry = menu.activeAction() == entry;
            // When the pointer missed the entry, Escape ends exec without the box, so the check
            // below fails instead of waiting.
            QTest::keyClick(&menu, onEntry ? Qt::Key_Return : Qt::Key_Escape);
        });
        // exec places the menu's top-left at its point, so the entry's centre falls on overButton.
        menu.exec(overButton - menu.actionGeometry(entry).center());
        QVERIFY2(onEntry, "the pointer is on the menu's entry");
    } else {
        QTest::mouseMove(button, button->rect().center());
        QCOMPARE(centreColour(*button), kHover);
        askInBox();
    }
    QVERIFY2(closedByKey, "the key closed the box");
    // The pointer leaves at once, before the late enter.
    MovePointerAway();
    const QPoint local = window.mapFromGlobal(overButton);
    // The enter is built from where the pointer was as the box closed, though the pointer has
    // already left.
    QEnterEvent lateEnter(local, local, overButton);
    QCoreApplication::sendEvent(window.windowHandle(), &lateEnter);
    // QTRY, since the button may end its look on a later turn of the loop.
    QTRY_COMPARE(centreColour(*button), kNormal);
}

void TestKitButtons::fixedSizeKeepsPictureAtLeftEdge()
{
    myPushButton button;
    button.setImages(picture(QStringLiteral("small"), QSize(20, 10), kNormal), QString(), QString(), QString(),
                     QString(), QString());
    // 50×18 around a 20×10 picture: the picture is not stretched (column 30 is not it) and does
    // not sit at the top (row 3 is not it).
    button.setFixedSizeScaled(50, 18);
    QCOMPARE(button.size(), QSize(50, 18));
    QImage image(button.size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    button.render(&image);
    QCOMPARE(image.pixelColor(1, 9), kNormal);
    QVERIFY(image.pixelColor(30, 9) != kNormal);
    QVERIFY(image.pixelColor(1, 3) != kNormal);
}

void TestKitButtons::colourAndTextFallbacks()
{
    myPushButton button;
    // Text colours: normal white, hover red, checked black, checked-hover invalid. Texts: normal
    // "A", checked empty.
    button.setTextColors(Qt::white, Qt::red, Qt::black, QColor());
    button.setTexts(QStringLiteral("A"), QString());
    // Drawn state by state: the checked look with an empty checked text shows the normal text.
    const QSize size(40, 20);
    button.setImages(picture(QStringLiteral("plain"), size, kNormal), QString(), QString(), QString(), QString(),
                     QString());
    // Checked, then hovered: with no checked-hover colour the text is red, and with no checked
    // text the "A" is drawn.
    button.setCheckedState(true, false);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&button, &enter);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::black);
    button.render(&image);
    bool hoverText = false;
    // Any pixel with much red and little green counts; neither the black background nor the grey
    // picture has that.
    for (int x = 0; x < size.width() && !hoverText; ++x)
        for (int y = 0; y < size.height() && !hoverText; ++y)
            hoverText = image.pixelColor(x, y).red() > 200 && image.pixelColor(x, y).green() < 80;
    QVERIFY2(hoverText, "checked-hover text falls back to the hover colour");
}

void TestKitButtons::checkedStateNotifiesEvenWhenUnchanged()
{
    myPushButton button;
    button.setCheckable(true);
    QSignalSpy entered(&button, &myPushButton::mouseEntered);
    // With true, mouseEntered is emitted on each call, even when the state is already the one
    // asked for; with false nothing is emitted. Here the count goes 1, 2, then stays at 2.
    button.setCheckedState(true, true);
    QVERIFY(button.isCheckedState());
    // The call also sets QAbstractButton's own checked state.
    QVERIFY(button.isChecked());
    button.setCheckedState(true, true);
    QCOMPARE(entered.count(), 2);
    button.setCheckedState(false, false);
    QCOMPARE(entered.count(), 2);
    QVERIFY(!button.isChecked());
}

void TestKitButtons::rightReleaseReportsScreenPosition()
{
    QWidget window;
    auto *button = new myPushButton(&window);
    button->setGeometry(10, 10, 40, 20);
    window.show();
    QSignalSpy right(button, &myPushButton::rightButtonClicked);
    QSignalSpy clicked(button, &QPushButton::clicked);
    // A right click at (5, 6) is reported in screen coordinates and never as clicked.
    QTest::mouseClick(button, Qt::RightButton, Qt::NoModifier, QPoint(5, 6));
    QCOMPARE(right.count(), 1);
    QCOMPARE(right.at(0).at(0).toPoint(), button->mapToGlobal(QPoint(5, 6)));
    QCOMPARE(clicked.count(), 0);
}

void TestKitButtons::pressHandsFocusToFocusWidget()
{
    QWidget window;
    auto *button = new myPushButton(&window);
    auto *target = new QWidget(&window);
    target->setFocusPolicy(Qt::StrongFocus);
    button->setGeometry(0, 0, 40, 20);
    // The widget that takes focus when the button is pressed.
    button->m_pFocusWidget = target;
    window.show();
    // Focus moves only within the active window.
    QApplication::setActiveWindow(&window);
    QSignalSpy clicked(button, &QPushButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton);
    // The click still emits clicked once; focus is checked with retries.
    QTRY_VERIFY(target->hasFocus());
    QCOMPARE(clicked.count(), 1);
}

void TestKitButtons::muteButtonLooks_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("muted");
    QTest::addColumn<bool>("hover");
    QTest::addColumn<QString>("picture");
    QTest::newRow("normal") << false << false << false << "normal";
    QTest::newRow("hover") << false << false << true << "hover";
    // Selected beats hover, and muted picks the muted set, where hover still shows.
    QTest::newRow("selected wins over hover") << true << false << true << "selected";
    QTest::newRow("muted") << false << true << false << "mutedNormal";
    QTest::newRow("muted hover") << false << true << true << "mutedHover";
    QTest::newRow("muted selected") << true << true << false << "mutedSelected";
}

void TestKitButtons::muteButtonLooks()
{
    QFETCH(bool, selected);
    QFETCH(bool, muted);
    QFETCH(bool, hover);
    QFETCH(QString, picture);
    const QMap<QString, QColor> colours{{"normal", Qt::darkGray},    {"hover", Qt::yellow},
                                        {"selected", Qt::blue},      {"mutedNormal", Qt::darkRed},
                                        {"mutedHover", Qt::magenta}, {"mutedSelected", Qt::cyan}};
    const QSize size(32, 39);
    const auto path = [&](const char *name) { return this->picture(QLatin1String(name), size, colours[name]); };
    MuteButton button;
    button.setImages(path("normal"), path("hover"), path("selected"), path("mutedNormal"), path("mutedHover"),
                     path("mutedSelected"));
    QCOMPARE(button.size(), size);
    // A new mute button has route -1.
    QCOMPARE(button.m_nRoute, -1);
    button.setCheckedState(selected);
    button.setMuteState(muted);
    QCOMPARE(button.isSelectedLook(), selected);
    QCOMPARE(button.isMutedLook(), muted);
    if (hover) {
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(&button, &enter);
    }
    QCOMPARE(centreColour(button), colours[picture]);
}

void TestKitButtons::muteButtonClickIsDelayedAndDoubleClickReplacesIt()
{
    MuteButton button;
    button.resize(30, 30);
    QSignalSpy clicked(&button, &MuteButton::mouseClicked);
    QSignalSpy doubled(&button, &MuteButton::doubleClicked);
    QSignalSpy plain(&button, &QPushButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton);
    // No mouseClicked at once: it comes later, and QPushButton::clicked never comes.
    QCOMPARE(clicked.count(), 0);
    QTRY_COMPARE(clicked.count(), 1);
    QCOMPARE(plain.count(), 0);

    QTest::mouseClick(&button, Qt::LeftButton);
    // A click, then a double click: one doubleClicked, and the pending single click is dropped.
    // Four times ScaledMs(200) later the count is still 1.
    QTest::mouseDClick(&button, Qt::LeftButton);
    QCOMPARE(doubled.count(), 1);
    QTest::qWait(ScaledMs(200) * 4);
    QCOMPARE(clicked.count(), 1);

    QSignalSpy entered(&button, &MuteButton::mouseEntered);
    // With a second argument of true, each setter emits mouseEntered once.
    button.setMuteState(true, true);
    button.setCheckedState(true, true);
    QCOMPARE(entered.count(), 2);
}

void TestKitButtons::customButtonRepeatsWhileHeld()
{
    // At the test time scale the first signal comes after 1 ms and then one every 2 ms.
    g_fTimeScale = 0.01;
    CustomButton button;
    button.resize(30, 30);
    QSignalSpy clicked(&button, &CustomButton::mouseClicked);
    QTest::mousePress(&button, Qt::LeftButton);
    // Held, the button repeats until there are at least four signals.
    QTRY_VERIFY(clicked.count() >= 4);
    QTest::mouseRelease(&button, Qt::LeftButton);
    const int afterRelease = clicked.count();
    QTest::qWait(20);
    // 20 ms is ten 2 ms periods, so repeats that kept going would show; one late signal is
    // allowed.
    QVERIFY(clicked.count() <= afterRelease + 1);
}

void TestKitButtons::customButtonQuickClickGivesOneSignal()
{
    // Scale 0.1 for a single quick click.
    g_fTimeScale = 0.1;
    CustomButton button;
    button.resize(30, 30);
    QSignalSpy clicked(&button, &CustomButton::mouseClicked);
    QSignalSpy right(&button, &CustomButton::rightButtonClicked);
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(&button, Qt::LeftButton);
    QTRY_COMPARE(clicked.count(), 1);
    // The one signal comes no sooner than ScaledMs(100), less a millisecond of leeway, and nothing
    // more follows over two ScaledMs(200).
    QVERIFY(clock.elapsed() >= ScaledMs(100) - 1);
    QTest::qWait(ScaledMs(200) * 2);
    QCOMPARE(clicked.count(), 1);
    QTest::mouseClick(&button, Qt::RightButton);
    // A right click is reported at once, with no wait.
    QCOMPARE(right.count(), 1);
}

void TestKitButtons::fileAndDirTests()
{
    const QString file = picture(QStringLiteral("exists"), QSize(2, 2), Qt::red);
    // IsFileExist is true for the written file and false for a directory, a missing path and an
    // empty string. IsDirExist is true for the directory and false for the file and for an empty
    // string.
    QVERIFY(IsFileExist(file));
    QVERIFY(!IsFileExist(m_dir.path()));
    QVERIFY(!IsFileExist(m_dir.filePath(QStringLiteral("nothing"))));
    QVERIFY(!IsFileExist(QString()));
    QVERIFY(IsDirExist(m_dir.path()));
    QVERIFY(!IsDirExist(file));
    QVERIFY(!IsDirExist(QString()));
    // An empty path gives a null pixmap; the 2×2 picture loads at 2×2.
    QVERIFY(LoadScaledPixmap(QString()).isNull());
    QCOMPARE(LoadScaledPixmap(file).size(), QSize(2, 2));
}

QTEST_MAIN(TestKitButtons)
#include "test_kit_buttons.moc"
