// The preset windows: the file menu connected and not, the slot dialog in
// both modes with its name dialog, the source presets, the data lock in both
// states, the preset panel and the default source dialog. Each dialog is
// shown with its window title above it, where the title bar will be.

#include "model/Model.h"
#include "presets/DefaultSourceDlg.h"
#include "presets/EncryPwd_Dlg.h"
#include "presets/MCUPresetDlg.h"
#include "presets/MCUPreset_Load_Save_Dlg.h"
#include "presets/PresetFileBtn.h"
#include "presets/PresetTransfer.h"
#include "presets/SaveDlg.h"
#include "presets/SourcePresetDialog.h"
#include "widgets/MsgPresenter.h"
#include "widgets/QMsgBox.h"
#include "widgets/gallery/GallerySheet.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>

#include <cstring>

namespace {

// Colours for the painted title strip and for the main dialog's background band.
const QColor kTitleBar("#3a4048");
const QColor kMainBand("#5D767F");
// Every shot from WithTitleBar is this many pixels taller than the window itself.
constexpr int kTitleHeight = 26;
constexpr int kTitlePixels = 12;
// The main dialog's caption of the file button, translated in its context.
const char *const kFileCaption = "文件";

// Shows the window and runs pending events so that it is laid out and painted, grabs it, then
// hides it again. It paints a title strip above the grab, with the window title on the left and a
// close mark on the right, 8 pixels in from each edge. A 400×300 dialog gives a 400×326 shot.
QPixmap WithTitleBar(QWidget *window)
{
    window->ensurePolished();
    window->show();
    QApplication::processEvents();
    const QPixmap body = window->grab();
    window->hide();
    QPixmap shot(body.width(), body.height() + kTitleHeight);
    shot.fill(kTitleBar);
    QPainter p(&shot);
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(kTitlePixels);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(8, 0, body.width() - 16, kTitleHeight), Qt::AlignVCenter, window->windowTitle());
    p.drawText(QRect(8, 0, body.width() - 16, kTitleHeight), Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("\u2715"));
    p.drawPixmap(0, kTitleHeight, body);
    return shot;
}

// Clears the whole name field first, so no bytes of an earlier name stay behind the new, shorter
// one. At most kNameFieldWrite bytes are written.
void PutName(int slot, const char *utf8)
{
    GroupData *group = StoredGroup(slot);
    std::memset(group->szName, 0, sizeof group->szName);
    QStringToBytes(group->szName, kNameFieldWrite, QString::fromUtf8(utf8));
}

// A connected device with two named slots, slot 2 the current one.
void StageImage()
{
    // Resets the image, then clears every slot's name so that only slots 2 and 5 carry names. The
    // high-level and optical sources are tied to slots 2 and 5 with the switch on, which is the
    // state the source-presets shot expects.
    InitParamMemory();
    g_bConnected = true;
    for (int slot = 1; slot <= kStoredGroups; ++slot)
        std::memset(StoredGroup(slot)->szName, 0, sizeof(GroupData::szName));
    PutName(2, "流行乐");
    PutName(5, "Jazz Club");
    g_SYSData.nCurPGGroup = 2;
    g_SYSData.nHilevelPreset = 2;
    g_SYSData.nOptPreset = 5;
    g_SYSData.bSourcePreset = 1;
    g_SYSData.nBootSource = 5;
    g_bDataLocked = false;
}

// The menu is its own popup window, so host.grab() leaves it out. It is painted onto the shot at
// the point where it popped up. That point is (10, 34), just under the button, which spans y 6 to
// 34.
QPixmap MenuBelowButton(bool connected)
{
    QWidget host;
    host.setAttribute(Qt::WA_StyledBackground);
    host.setStyleSheet(QStringLiteral("background:%1;").arg(kMainBand.name()));
    host.resize(300, 230);
    PresetTransfer transfer;
    auto *button = new PresetFileBtn(&host);
    button->SetTransfer(transfer);
    button->setObjectName(QStringLiteral("QB_File_Menu"));
    button->setText(QCoreApplication::translate("Tovrin", kFileCaption));
    button->setGeometry(10, 6, 60, 28);
    // Only which actions are enabled differs between the two shots; the staged image is the same.
    button->setUSBActionsEnabled(connected);
    host.show();
    QMenu *menu = button->menu();
    menu->popup(host.mapToGlobal(QPoint(10, 34)));
    QApplication::processEvents();
    QPixmap shot = host.grab();
    QPainter p(&shot);
    p.drawPixmap(10, 34, menu->grab());
    p.end();
    menu->hide();
    return shot;
}

void fileMenuSheet(GallerySheet &sheet)
{
    StageImage();
    sheet.add(QStringLiteral("connected"), MenuBelowButton(true));
    sheet.add(QStringLiteral("not connected"), MenuBelowButton(false));
}

void slotsSheet(GallerySheet &sheet)
{
    StageImage();
    PresetTransfer transfer;
    // One transfer serves every dialog on this sheet, and each dialog is grabbed before the next
    // one is built.
    MCUPreset_Load_Save_Dlg store(transfer);
    store.SetDlgMode(MCUPreset_Load_Save_Dlg::MODE_STORE);
    sheet.add(QStringLiteral("store, slot 2 current"), WithTitleBar(&store));
    MCUPreset_Load_Save_Dlg recall(transfer);
    recall.SetDlgMode(MCUPreset_Load_Save_Dlg::MODE_RECALL);
    sheet.add(QStringLiteral("recall"), WithTitleBar(&recall));
    // Cleared before the third dialog is built, so only that dialog and the name dialog after it
    // see no link.
    g_bConnected = false;
    MCUPreset_Load_Save_Dlg offline(transfer);
    offline.SetDlgMode(MCUPreset_Load_Save_Dlg::MODE_RECALL);
    sheet.add(QStringLiteral("recall, not connected"), WithTitleBar(&offline));
    SaveDlg name;
    // Slot 2 was staged with a name, so the dialog opens with "流行乐" already in its edit.
    name.SetPresetIndex(2);
    sheet.add(QStringLiteral("name dialog, slot 2"), WithTitleBar(&name));
}

void sourcePresetsSheet(GallerySheet &sheet)
{
    StageImage();
    SourcePresetDialog sources;
    sheet.add(QStringLiteral("switch on, two sources tied"), WithTitleBar(&sources));
}

void lockSheet(GallerySheet &sheet)
{
    StageImage();
    PresetTransfer transfer;
    EncryPwd_Dlg lock(transfer);
    lock.findChild<QLineEdit *>(QStringLiteral("QEdit_Encry"))->setText(QStringLiteral("abc"));
    sheet.add(QStringLiteral("unlocked: lock, three typed"), WithTitleBar(&lock));
    // Set before the second dialog is built, so it opens in the locked state. It is cleared
    // afterwards so the image is left unlocked.
    g_bDataLocked = true;
    EncryPwd_Dlg unlock(transfer);
    sheet.add(QStringLiteral("locked: unlock or clear"), WithTitleBar(&unlock));
    g_bDataLocked = false;
}

// The boxes a file choice can end in, as the file button asks for them: the
// overwrite question for names of every length (the last one a single word
// whose whole question the box's lines hold only by breaking a word of the
// question), and a file the document refuses.
void messagesSheet(GallerySheet &sheet)
{
    StageImage();
    QTemporaryDir dir;
    // Collects each message request the file button makes. The loop at the end rebuilds each one
    // as a box to photograph.
    ScriptedMsgPresenter boxes;
    PresetTransfer transfer;
    PresetFileBtn button;
    button.SetTransfer(transfer);
    // Replaces the file chooser with one that answers path, then triggers the menu entry as a
    // click on it would.
    const auto choose = [&button](const QString &path, int entry) {
        PresetFileBtn::SetFileChooser([path](QWidget *, const PresetFileBtn::FileRequest &) { return path; });
        button.menu()->actions().at(entry)->trigger();
    };
    QString latin;
    // Ten copies of the 25-character phrase give 250 characters, cut to 245. The last name is
    // "Golf1_Golf2_…_Golf20", a single word with no space to break at.
    while (latin.size() < 245)
        latin += QStringLiteral("Golf 1.4 TSI front stage ");
    QStringList parts;
    for (int i = 1; i <= 20; ++i)
        parts << QStringLiteral("Golf%1").arg(i);
    const QStringList names{QStringLiteral("Golf 1.4"), latin.left(245), QString(80, QChar(0x97F3)),
                            parts.join(QLatin1Char('_'))};
    for (const QString &name : names) {
        // An empty file with the single-file extension already exists under each name, so the save
        // meets the overwrite question.
        QFile existing(dir.filePath(name + g_strSingleExt));
        existing.open(QIODevice::WriteOnly);
        existing.close();
        choose(dir.filePath(name), PresetFileBtn::ENTRY_SAVE_SINGLE);
    }
    QFile refused(dir.filePath(QStringLiteral("refused") + g_strSingleExt));
    refused.open(QIODevice::WriteOnly);
    refused.write("not a preset");
    refused.close();
    choose(refused.fileName(), PresetFileBtn::ENTRY_OPEN_SINGLE);
    // Puts back the default chooser, so later sheets do not answer with the last path.
    PresetFileBtn::SetFileChooser(nullptr);
    const QStringList captions{QStringLiteral("overwrite, short name"), QStringLiteral("overwrite, 250 characters"),
                               QStringLiteral("overwrite, 80 Chinese characters"),
                               QStringLiteral("overwrite, 20 parts joined by underscores"),
                               QStringLiteral("a file the document refuses")};
    // Bounded by both lists, so fewer requests than captions just gives fewer shots. The captions
    // follow the order of the requests: four overwrite questions, then the refused file.
    for (int i = 0; i < boxes.requests().size() && i < captions.size(); ++i) {
        const MsgRequest &request = boxes.requests().at(i);
        QMsgBox box(nullptr, request.text, request.icon, request.buttons, 0);
        box.setElidableName(request.elidableName);
        sheet.add(captions.at(i), WithTitleBar(&box));
    }
}

void panelSheet(GallerySheet &sheet)
{
    StageImage();
    QWidget host;
    host.setAttribute(Qt::WA_StyledBackground);
    host.setStyleSheet(QStringLiteral("background:%1;").arg(kMainBand.name()));
    PresetTransfer transfer;
    // UpdateLanguage runs before the host takes the panel's size. The host is added as it is, with
    // no title strip.
    auto *panel = new MCUPresetDlg(transfer, &host);
    panel->UpdateLanguage();
    host.resize(panel->size());
    sheet.add(QStringLiteral("preset panel"), &host);
    DefaultSourceDlg boot;
    sheet.add(QStringLiteral("default source: player"), WithTitleBar(&boot));
}

// Each registration pairs a sheet id and its heading with the function that fills the sheet.
const GallerySheetRegistration fileMenu("presets-file-menu", "PresetFileBtn", fileMenuSheet);
const GallerySheetRegistration slotDialogs("presets-slots", "MCUPreset_Load_Save_Dlg / SaveDlg", slotsSheet);
const GallerySheetRegistration sourcePresets("presets-source-presets", "SourcePresetDialog", sourcePresetsSheet);
const GallerySheetRegistration dataLock("presets-lock", "EncryPwd_Dlg", lockSheet);
const GallerySheetRegistration messages("presets-messages", "PresetFileBtn / PresetDocument: boxes", messagesSheet);
const GallerySheetRegistration panelAndBoot("presets-panel", "MCUPresetDlg / DefaultSourceDlg", panelSheet);

} // namespace
