/*
 * Drives the combo box button from outside: a click on its line edit, a choice made in its list,
 * its size taken from background pictures, the strike look, the hover picture and how its delegate
 * lays out an item. Each test builds its own combo. init resets the kit's globals through
 * InitKitTest before every test, and cleanup closes any popup that is still open, so no test
 * starts with a list left open by the one before. Pictures are one-colour PNGs written into a
 * single temporary directory that lives as long as the test object.
 */
#include "KitTestSupport.h"

#include "widgets/ComBoxBtn.h"
#include "widgets/PopupLineEdit.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestComboBox : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void clickOpensListOnlyWithSeveralItems_data();
    void clickOpensListOnlyWithSeveralItems();
    void choiceInTheListChangesTheIndex();
    void backgroundSizesSelectorAndText();
    void strikeShowsLineAndColour();
    void hoverPictureOnlyWhileEnabled();
    void itemsArePaintedCentred();

private:
    QString picture(const QString &name, const QSize &size, const QColor &colour);
    // Holds every picture written by picture(). A name used twice overwrites the earlier file,
    // which is why each test uses its own names (normal and hover, n2 and h2).
    QTemporaryDir m_dir;
};

void TestComboBox::initTestCase()
{
    // Without the directory no picture could be saved, so the run stops here rather than failing
    // later on sizes.
    QVERIFY(m_dir.isValid());
}

void TestComboBox::init()
{
    InitKitTest();
}

void TestComboBox::cleanup()
{
    // A list left open by a failed test would stay the active popup and take the mouse away from
    // the next test.
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

QString TestComboBox::picture(const QString &name, const QSize &size, const QColor &colour)
{
    // The image holds one colour at the given size, so any size the combo takes from it can come
    // only from that size. The result of save is not checked.
    const QString path = m_dir.filePath(name + QStringLiteral(".png"));
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    image.save(path);
    return path;
}

void TestComboBox::clickOpensListOnlyWithSeveralItems_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<bool>("opens");
    // The list is meant to open only when there is more than one item to choose from. The click is
    // still reported for no item or one item.
    QTest::newRow("no item") << 0 << false;
    QTest::newRow("one item") << 1 << false;
    QTest::newRow("two items") << 2 << true;
}

void TestComboBox::clickOpensListOnlyWithSeveralItems()
{
    QFETCH(int, items);
    QFETCH(bool, opens);
    // The combo is a child of a shown window, so it is exposed and gets real mouse events. The
    // window deletes it.
    QWidget window;
    auto *combo = new ComBoxBtn(&window);
    for (int i = 0; i < items; ++i)
        combo->addItem(QStringLiteral("item %1").arg(i));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicked(combo, &ComBoxBtn::signalclicked);
    // The click goes to the line edit, which is what the user hits. signalclicked is expected
    // exactly once, whatever the item count.
    QTest::mouseClick(combo->popupLineEdit(), Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(combo->view()->isVisible(), opens);
}

void TestComboBox::choiceInTheListChangesTheIndex()
{
    QWidget window;
    auto *combo = new ComBoxBtn(&window);
    combo->addItems({QStringLiteral("LR"), QStringLiteral("BW"), QStringLiteral("BS")});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy changed(combo, qOverload<int>(&QComboBox::currentIndexChanged));
    combo->popupTop();
    // Showing the popup can take several rounds of events, so the check retries until it passes or
    // times out.
    QTRY_VERIFY(combo->view()->isVisible());
    QAbstractItemView *view = combo->view();
    const QModelIndex third = view->model()->index(2, 0);
    // Making the third row current and pressing Return chooses it as a user would. Moving from
    // index 0 to 2 should give exactly one currentIndexChanged.
    view->setCurrentIndex(third);
    QTest::keyClick(view, Qt::Key_Return);
    QTRY_VERIFY(!view->isVisible());
    QCOMPARE(combo->currentIndex(), 2);
    QCOMPARE(combo->popupLineEdit()->text(), QStringLiteral("BS"));
    QCOMPARE(changed.count(), 1);
}

void TestComboBox::backgroundSizesSelectorAndText()
{
    const QString normal = picture(QStringLiteral("normal"), QSize(91, 22), Qt::darkGray);
    const QString hover = picture(QStringLiteral("hover"), QSize(91, 22), Qt::gray);
    ComBoxBtn after;
    after.setBackImages(normal, hover);
    // The combo takes the picture's 91 x 22. The edit is 79 wide, which leaves 12 pixels of the
    // width to the selector. An offset of 15 then gives 91 - 15 = 76.
    QCOMPARE(after.size(), QSize(91, 22));
    QCOMPARE(after.popupLineEdit()->size(), QSize(79, 22));
    after.setTextOffset(15);
    QCOMPARE(after.popupLineEdit()->size(), QSize(76, 20));

    ComBoxBtn before;
    before.setTextOffset(15);
    before.setBackImages(normal, hover);
    // With the offset set before the pictures, the edit is also 76 wide but keeps the full 22
    // height. When the offset is set after the pictures, the height is 20, so the order of the two
    // calls changes the result.
    QCOMPARE(before.popupLineEdit()->size(), QSize(76, 22));
}

void TestComboBox::strikeShowsLineAndColour()
{
    ComBoxBtn combo;
    combo.addItem(QStringLiteral("AUX"));
    combo.resize(100, 24);
    combo.setStrikeColor(true, QStringLiteral("#f00"));
    PopupLineEdit *edit = combo.popupLineEdit();
    QVERIFY(edit->m_bStrike);
    edit->resize(100, 24);
    // The edit is polished before its palette is read and before it is rendered, so the colour is
    // the one its styling leaves in place.
    edit->ensurePolished();
    QCOMPARE(edit->palette().color(QPalette::WindowText), QColor("#f00"));
    QImage image(edit->size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    edit->render(&image);
    const int middle = edit->height() / 2;
    // middle is 24 / 2 = 12. A red pixel only 5 pixels in from the left edge, on the black fill,
    // shows that a line crosses the middle in the strike colour.
    QCOMPARE(image.pixelColor(5, middle), QColor("#f00"));

    combo.setStrikeColor(false, QStringLiteral("#d9d9d9"));
    QVERIFY(!edit->m_bStrike);
    edit->ensurePolished();
    image.fill(Qt::black);
    edit->render(&image);
    // With the strike off, the same pixel stays black.
    QCOMPARE(image.pixelColor(5, middle), QColor(Qt::black));
}

void TestComboBox::hoverPictureOnlyWhileEnabled()
{
    ComBoxBtn combo;
    combo.setBackImages(picture(QStringLiteral("n2"), QSize(60, 20), Qt::darkGray),
                        picture(QStringLiteral("h2"), QSize(60, 20), Qt::gray));
    QEvent enter(QEvent::Enter);
    combo.setEnabled(false);
    // Enter is sent straight to a widget that is never shown. While the combo is disabled, Enter
    // must not switch to the hover look.
    QApplication::sendEvent(&combo, &enter);
    QVERIFY(!combo.isHoverLook());
    combo.setEnabled(true);
    QApplication::sendEvent(&combo, &enter);
    QVERIFY(combo.isHoverLook());
    // Disabled while hovered: the hover look stays until the mouse leaves.
    combo.setEnabled(false);
    QVERIFY(combo.isHoverLook());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&combo, &leave);
    QVERIFY(!combo.isHoverLook());
}

void TestComboBox::itemsArePaintedCentred()
{
    ComBoxBtn combo;
    combo.addItems({QStringLiteral("a"), QStringLiteral("b")});
    QAbstractItemDelegate *delegate = combo.itemDelegate();
    QVERIFY(delegate);
    // The option asks for left alignment. The check below expects the item centred anyway.
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 200, 20);
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.font = combo.font();
    option.palette.setColor(QPalette::Text, Qt::white);
    option.state = QStyle::State_Enabled;
    option.features = QStyleOptionViewItem::HasDisplay;
    QImage image(200, 20, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    delegate->paint(&painter, option, combo.model()->index(0, 0));
    painter.end();
    // The scan moves from left to right and stops at the first non-black pixel in each column.
    // Because x rises, left ends at the first column that holds any paint. If nothing is drawn,
    // left stays at 200 and the check fails.
    int left = 200;
    for (int x = 0; x < 200; ++x) {
        for (int y = 0; y < 20; ++y) {
            if (image.pixelColor(x, y) != QColor(Qt::black)) {
                left = qMin(left, x);
                break;
            }
        }
    }
    // In a 200-pixel row, a left edge between 80 and 110 means the short text "a" sits near the
    // middle (100).
    QVERIFY2(left > 80 && left < 110, qPrintable(QString::number(left)));
}

QTEST_MAIN(TestComboBox)
#include "test_combobox.moc"
