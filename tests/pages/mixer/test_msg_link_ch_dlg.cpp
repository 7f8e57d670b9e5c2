/*
 * Checks the link-direction dialog from outside: each row builds a fresh Msg_LinkCH_Dlg, shows it,
 * and feeds it clicks, keys or a drag. It then reads back Direction(), result() and the state of
 * the dialog's child widgets. Buttons and labels are found by object name, so the names used here
 * must match the dialog's form. Each data slot feeds the test slot of the same name row by row,
 * and init runs InitKitTest before every row.
 */
#include "MixerLinkTestSupport.h"
#include "pages/mixer/Msg_LinkCH_Dlg.h"

#include <QLabel>
#include <QPushButton>

namespace {
using Clicks = QStringList;

// findChild searches the whole child tree and returns null when no QPushButton has the name; Label
// below does the same for QLabel.
QPushButton *Button(Msg_LinkCH_Dlg &dlg, const QString &name)
{
    return dlg.findChild<QPushButton *>(name);
}

QLabel *Label(Msg_LinkCH_Dlg &dlg, const char *name)
{
    return dlg.findChild<QLabel *>(QLatin1String(name));
}
} // namespace

class TestMsgLinkCHDlg : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void directionChoices_data();
    void directionChoices();
    void answers_data();
    void answers();
    void titleStripDragsTheDialog_data();
    void titleStripDragsTheDialog();
};

void TestMsgLinkCHDlg::init()
{
    InitKitTest();
}

void TestMsgLinkCHDlg::directionChoices_data()
{
    QTest::addColumn<Clicks>("clicks");
    QTest::addColumn<int>("direction");

    // The empty row pins the dialog's default: with no click at all, Direction() must report
    // LEFT_TO_RIGHT and its mark must be the ticked one.
    QTest::newRow("no choice: left to right") << Clicks{} << int(Msg_LinkCH_Dlg::LEFT_TO_RIGHT);
    QTest::newRow("right to left") << Clicks{"QRB_RightToLeft"} << int(Msg_LinkCH_Dlg::RIGHT_TO_LEFT);
    QTest::newRow("right to left, then back") << Clicks{"QRB_RightToLeft", "QRB_LeftToRight"}
                                              << int(Msg_LinkCH_Dlg::LEFT_TO_RIGHT);
    // A second click on the chosen mark must not leave neither chosen.
    QTest::newRow("the chosen mark clicked again") << Clicks{"QRB_RightToLeft", "QRB_RightToLeft"}
                                                   << int(Msg_LinkCH_Dlg::RIGHT_TO_LEFT);
    QTest::newRow("left to right clicked at the start") << Clicks{"QRB_LeftToRight"}
                                                        << int(Msg_LinkCH_Dlg::LEFT_TO_RIGHT);
}

// Exactly one mark is ticked, and the label of the chosen direction is the dimmed one.
void TestMsgLinkCHDlg::directionChoices()
{
    QFETCH(Clicks, clicks);
    QFETCH(int, direction);
    Msg_LinkCH_Dlg dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Clicks run in table order, so the last one decides the choice; in the repeat row the second
    // click lands on the already ticked mark.
    for (const QString &name : clicks)
        QTest::mouseClick(Button(dlg, name), Qt::LeftButton);

    const bool leftToRight = direction == Msg_LinkCH_Dlg::LEFT_TO_RIGHT;
    QCOMPARE(dlg.Direction(), direction);
    QCOMPARE(Button(dlg, "QRB_LeftToRight")->isChecked(), leftToRight);
    QCOMPARE(Button(dlg, "QRB_RightToLeft")->isChecked(), !leftToRight);
    QCOMPARE(Label(dlg, "label_LinkName1")->isEnabled(), !leftToRight);
    QCOMPARE(Label(dlg, "label_LinkName2")->isEnabled(), leftToRight);
}

void TestMsgLinkCHDlg::answers_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");

    QTest::newRow("确定") << "QB_next" << int(QDialog::Accepted);
    QTest::newRow("Return") << "return" << int(QDialog::Accepted);
    QTest::newRow("取消") << "QB_skip" << int(QDialog::Rejected);
    QTest::newRow("the close button") << "QB_CloseDlg" << int(QDialog::Rejected);
    QTest::newRow("Escape") << "escape" << int(QDialog::Rejected);
}

void TestMsgLinkCHDlg::answers()
{
    QFETCH(QString, how);
    QFETCH(int, result);
    Msg_LinkCH_Dlg dlg;
    dlg.show();
    // Return and Escape go to the focused window, so this test waits for activation, where the
    // others wait only for exposure.
    dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    // A non-default choice is made before closing, so the last check can tell a choice kept after
    // the close from the untouched default.
    QTest::mouseClick(Button(dlg, "QRB_RightToLeft"), Qt::LeftButton);

    if (how == QLatin1String("return"))
        QTest::keyClick(&dlg, Qt::Key_Return);
    else if (how == QLatin1String("escape"))
        QTest::keyClick(&dlg, Qt::Key_Escape);
    else
        QTest::mouseClick(Button(dlg, how), Qt::LeftButton);

    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), result);
    // The choice stays readable after the dialog has closed.
    QCOMPARE(dlg.Direction(), int(Msg_LinkCH_Dlg::RIGHT_TO_LEFT));
}

void TestMsgLinkCHDlg::titleStripDragsTheDialog_data()
{
    QTest::addColumn<int>("pressY");
    QTest::addColumn<bool>("moves");

    // The rows straddle the strip's lower edge: a press at y 10 or 29 drags and one at y 40 does
    // not, so the strip reaches at least row 29 and ends above row 40.
    QTest::newRow("pressed in the title strip") << 10 << true;
    QTest::newRow("pressed on the strip's last row") << 29 << true;
    QTest::newRow("pressed below the strip") << 40 << false;
}

void TestMsgLinkCHDlg::titleStripDragsTheDialog()
{
    QFETCH(int, pressY);
    QFETCH(bool, moves);
    Msg_LinkCH_Dlg dlg;
    dlg.move(100, 100);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    const QPoint start = dlg.pos();
    const QPoint press(150, pressY);

    // x 150 stays inside the dialog in every row; only y decides whether the press lands on the
    // title strip.
    QTest::mousePress(&dlg, Qt::LeftButton, Qt::NoModifier, press);
    // QTest's mouseMove carries no held button; a user's drag does.
    QMouseEvent drag(QEvent::MouseMove, QPointF(press + QPoint(40, 25)), QPointF(dlg.mapToGlobal(press + QPoint(40, 25))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    // The move carries Qt::LeftButton in its buttons, and sendEvent delivers it at once, so the
    // dialog has moved before the release is sent.
    QApplication::sendEvent(&dlg, &drag);
    QTest::mouseRelease(&dlg, Qt::LeftButton, Qt::NoModifier, press + QPoint(40, 25));

    // Only the pointer offset counts: a start of (100, 100) would end at (140, 125), whatever the
    // press point.
    QCOMPARE(dlg.pos(), moves ? start + QPoint(40, 25) : start);
}

QTEST_MAIN(TestMsgLinkCHDlg)
#include "test_msg_link_ch_dlg.moc"
