/*
 * For every window in kStyledWindows and each of the three box kinds, the test builds the same box
 * twice: once with no parent and once as a child of the window's opening widget. It then compares
 * the label colours and the grabbed pictures of the two. initTestCase puts the theme's style sheet
 * on the application first, so any rule in it that reaches a child box changes the child's look.
 * The Opener keeps the window alive for the whole row, and the child box goes with it through Qt's
 * parent ownership.
 */
#include "app/AboutDlg.h"
#include "app/DeviceBackend.h"
#include "app/ThemeLoader.h"
#include "app/Tovrin.h"
#include "device/UpgradeDlg.h"
#include "model/Model.h"
#include "pages/delay/SetDelayLinkForm.h"
#include "pages/mixer/AMPDialog.h"
#include "pages/mixer/AdvDlg.h"
#include "pages/mixer/AudioMix.h"
#include "pages/mixer/AudioSetDlg.h"
#include "pages/mixer/InputSourceDlg.h"
#include "pages/mixer/MainGain_Dlg.h"
#include "pages/mixer/Msg_LinkCH_Dlg.h"
#include "pages/mixer/SetLinkDlg.h"
#include "pages/output/HLP_Dlg.h"
#include "pages/output/HPFForm.h"
#include "pages/output/PhaseGainForm.h"
#include "presets/DefaultSourceDlg.h"
#include "presets/EncryPwd_Dlg.h"
#include "presets/MCUPresetDlg.h"
#include "presets/MCUPreset_Load_Save_Dlg.h"
#include "presets/PresetTransfer.h"
#include "presets/SaveDlg.h"
#include "presets/SourcePresetDialog.h"
#include "widgets/QMsgBox.h"
#include "widgets/WidgetKit.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// A window of the program and the widget in it that opens the boxes.
struct Opener
{
    std::unique_ptr<QWidget> window;
    QWidget *widget = nullptr;
};

// For a window that opens its boxes itself, the owned window and the opening widget are the same
// object.
Opener Alone(QWidget *window)
{
    Opener opener;
    opener.window.reset(window);
    opener.widget = window;
    return opener;
}

// Every window whose section of the style sheet styles a kind of Qt widget,
// and the preset file button of the main dialog, which opens the preset
// file choosers.
struct StyledWindow
{
    const char *name;
    std::function<Opener()> make;
};
// What the preset dialogs are handed where no link owns one.
PresetTransfer &Transfer()
{
    static PresetTransfer transfer;
    return transfer;
}

// Each make call builds a fresh window for its row. The main dialog's opener is found by object
// name, so a renamed button leaves the widget null and the row fails at the first check.
const StyledWindow kStyledWindows[] = {
    {"firmware dialog", [] { return Alone(new UpgradeDlg); }},
    {"main dialog's file button",
     [] {
         Opener opener;
         opener.window.reset(new Tovrin(DeviceBackend::Simulator()));
         opener.widget = opener.window->findChild<QWidget *>(QStringLiteral("QB_File_Menu"));
         return opener;
     }},
    {"about dialog", [] { return Alone(new AboutDlg); }},
    {"slot dialog", [] { return Alone(new MCUPreset_Load_Save_Dlg(Transfer())); }},
    {"slot name dialog", [] { return Alone(new SaveDlg); }},
    {"data lock dialog", [] { return Alone(new EncryPwd_Dlg(Transfer())); }},
    {"source presets", [] { return Alone(new SourcePresetDialog); }},
    {"default source dialog", [] { return Alone(new DefaultSourceDlg); }},
    {"panel presets", [] { return Alone(new MCUPresetDlg(Transfer())); }},
    {"advanced settings", [] { return Alone(new AdvDlg); }},
    {"amplifier dialog", [] { return Alone(new AMPDialog); }},
    {"source mix", [] { return Alone(new AudioMix); }},
    {"audio settings", [] { return Alone(new AudioSetDlg); }},
    {"input source strip", [] { return Alone(new InputSourceDlg); }},
    {"master volume strip", [] { return Alone(new MainGain_Dlg); }},
    {"link functions", [] { return Alone(new SetLinkDlg); }},
    {"link direction", [] { return Alone(new Msg_LinkCH_Dlg); }},
    {"delay group selector", [] { return Alone(new SetDelayLinkForm); }},
    {"crossover panel", [] { return Alone(new HLP_Dlg); }},
    {"alternative crossover form", [] { return Alone(new HPFForm); }},
    {"gain and phase form", [] { return Alone(new PhaseGainForm); }},
};

// The values index kBoxNames and choose the case in MakeBox, so the two orders must match.
enum BoxKind { FILE_CHOOSER, QT_MESSAGE_BOX, PROGRAM_MESSAGE_BOX };
const char *const kBoxNames[] = {"file chooser", "Qt message box", "program message box"};
constexpr QSize kBoxSize(620, 420);

// Any kind past the first two gives the program's QMsgBox. The file chooser is kept non-native so
// that it is a Qt widget the style sheet can reach and grab can draw. Both choosers open the same
// temporary folder, so their listings are equal.
QWidget *MakeBox(int kind, QWidget *parent, const QString &folder)
{
    switch (kind) {
    case FILE_CHOOSER: {
        auto *chooser = new QFileDialog(parent, QStringLiteral("Choose"), folder, QStringLiteral("Files (*.bin)"));
        chooser->setOption(QFileDialog::DontUseNativeDialog);
        return chooser;
    }
    case QT_MESSAGE_BOX:
        return new QMessageBox(QMessageBox::Warning, QStringLiteral("Question"), QStringLiteral("Replace the file?"),
                               QMessageBox::Ok | QMessageBox::Cancel, parent);
    default:
        return new QMsgBox(parent, QStringLiteral("Replace the file?"), MSG_WARN, MSG_BTN_OK_CANCEL, 0);
    }
}

// The box as drawn, never shown: no window is active, so no focus frame or
// text cursor differs between two boxes.
QImage Drawn(QWidget *box)
{
    box->setAttribute(Qt::WA_DontShowOnScreen);
    // Both boxes get the same fixed size, so the two images have equal dimensions and can match
    // pixel for pixel.
    box->resize(kBoxSize);
    box->ensurePolished();
    if (box->layout())
        box->layout()->activate();
    // Any layout and polish events still queued are handled before the grab, so the picture shows
    // the box as laid out.
    QCoreApplication::sendPostedEvents();
    return box->grab().toImage();
}

} // namespace

// A file chooser or message box opened from a styled window is that window's
// child, so the window's style sheet rules could reach it. It has to look
// exactly as the same box opened from no window.
class TestChildWindowLook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void boxLooksAsItsOwn_data();
    void boxLooksAsItsOwn();

private:
    // The temporary folder is created with the test object and lasts for all rows.
    QTemporaryDir m_folder;
};

void TestChildWindowLook::initTestCase()
{
    QVERIFY(m_folder.isValid());
    InitParamMemory();
    LoadThemeStyle(g_nThemeID);
    // Without a style sheet the two boxes would match trivially, so the case stops here if the
    // theme set none.
    QVERIFY(!qApp->styleSheet().isEmpty());
}

void TestChildWindowLook::boxLooksAsItsOwn_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("kind");
    // With 21 windows and 3 kinds, this makes 63 rows, each named "<window>, <box>".
    for (int w = 0; w < int(std::size(kStyledWindows)); ++w)
        for (int kind : {FILE_CHOOSER, QT_MESSAGE_BOX, PROGRAM_MESSAGE_BOX})
            QTest::addRow("%s, %s", kStyledWindows[w].name, kBoxNames[kind]) << w << kind;
}

void TestChildWindowLook::boxLooksAsItsOwn()
{
    QFETCH(int, window);
    QFETCH(int, kind);
    const Opener opener = kStyledWindows[window].make();
    QVERIFY(opener.widget);

    // The unparented box is owned here. The child box is deleted with the opener's window when the
    // opener goes out of scope.
    std::unique_ptr<QWidget> own(MakeBox(kind, nullptr, m_folder.path()));
    QWidget *child = MakeBox(kind, opener.widget, m_folder.path());
    QCOMPARE(child->parentWidget(), opener.widget);

    // The labels first: their colour is what a leaking rule changed before.
    const QList<QLabel *> ownLabels = own->findChildren<QLabel *>();
    const QList<QLabel *> childLabels = child->findChildren<QLabel *>();
    // Labels are paired by their place in findChildren's order, so both boxes must have the same
    // count.
    QCOMPARE(childLabels.size(), ownLabels.size());
    // Both boxes are drawn before the palettes are read: polishing applies the style sheet to the
    // labels, so their colours are final only after this.
    const QImage ownImage = Drawn(own.get());
    const QImage childImage = Drawn(child);
    for (int i = 0; i < ownLabels.size(); ++i) {
        const QPalette::ColorRole role = ownLabels.at(i)->foregroundRole();
        QVERIFY2(childLabels.at(i)->palette().color(role) == ownLabels.at(i)->palette().color(role),
                 qPrintable(QStringLiteral("label %1 (\"%2\") is %3 instead of %4")
                                .arg(childLabels.at(i)->objectName(), childLabels.at(i)->text(),
                                     childLabels.at(i)->palette().color(role).name(),
                                     ownLabels.at(i)->palette().color(role).name())));
    }
    // Comparing the whole picture catches any styled difference, not only the label colours
    // checked above.
    QVERIFY2(childImage == ownImage, "the box is drawn differently from the same box opened from no window");
}

QTEST_MAIN(TestChildWindowLook)
#include "test_child_window_look.moc"
