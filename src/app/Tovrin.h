#pragma once

// The main window: it builds the window and its three pages, fans the
// reloads, the language and the page switches out to the pages and the
// dialogs it opens, shows what the device link reports and runs the close.
// Its frame (FramelessFrame), its keyboard and wheel routing
// (EditorInputFilter) and the lock cover (LockCover) are classes of their
// own, and so are the windows it opens beside itself (MainWindowDialogs);
// pages, dialogs and preset windows reach it through MainDialog.

#include "app/DeviceLink.h"
#include "widgets/EditorInputFilter.h"
#include "services/MainDialog.h"

#include <QDialog>
#include <QList>
#include <QSize>

namespace Ui {
class Tovrin;
}

class DataCommunication;
class DelayForm;
class EQForm;
class FramelessFrame;
struct DeviceBackend;
class myPushButton;
class LoadDisplayDlg;
class LockCover;
class MainWindowDialogs;
class MixerForm;
class NumSpin;
class ProgramClose;
class TransferView;

// The program's one main window: the title band, the navigation row and the
// stack of the three pages, and the application's event filter.
class Tovrin : public QDialog, public MainDialog
{
    Q_OBJECT

public:
    enum PageIndex { PAGE_EQ = 0, PAGE_DELAY = 1, PAGE_MIXER = 2, PAGE_COUNT = 3 };

    static constexpr int kLargeWidth = 1366;
    static constexpr int kLargeHeight = 820;
    static constexpr int kSmallWidth = 1280;
    static constexpr int kSmallHeight = 690;
    static constexpr int kTitleBandHeight = 70;

    explicit Tovrin(const DeviceBackend &backend, QWidget *parent = nullptr);
    ~Tovrin() override;

    // A screen whose available area is at most 1366 wide or 820 high is small.
    static bool IsSmallScreen(const QSize &available);
    static QSize MainWindowSize(const QSize &available);

    // What the pages, dialogs and preset windows ask of the main dialog.
    void UpdateAllPages(bool keepLock) override;
    void UpdateNumSpinList() override;
    void UpdateAdvDlg() override;
    void UpdateSpace3DState() override;
    void UpdateSourceState() override;
    void UpdateMainGain() override;
    void OpenAdvancedDlg() override;
    void ShowUpgradeProcess() override;
    void SelectRoute(int ch) override;

    DeviceLink *Link() const { return m_pLink; }
    DataCommunication *CurrentWorker() const;
    int CurrentPage() const { return m_nCurPage; }
    QString CurEffName() const { return m_strCurEffName; }
    const QList<NumSpin *> &NumSpinList() const { return m_input.Spins(); }
    LoadDisplayDlg *LoadOverlay() const { return m_pLoadDlg; }
    bool IsClosing() const;

    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    // The options menu's "音源联动音效": the source-preset dialog, modal.
    void Slot_OpenSourcePresetDlg();
    void SLOT_Show_CurEffName();
    void SLOT_USB_UnLink(bool mShowDlg) override;
    void SLOT_USB_UnLink();
    void SLOT_LoadDefaultFactory_Data();
    void UpdateLanguage();
    void SLOT_AutoConnectUSB();
    void On_Open_LMD_Dlg();
    // The output link functions; the options menu's entry for it is not in its menu.
    void Slot_OpenLinkDlg();

private slots:
    void SLOT_LinkUSB_Func(bool mFlag);
    void SLOT_PresetFile_Func(bool mFlag);
    void SLOT_showProcessBar();
    void SLOT_ReDataOver();
    void SLOT_ReLampDataOver();
    void Slot_Version_Mismatch(int mtype);
    void Slot_Version_Mismatch();
    void on_btnMenu_Min_clicked();
    void on_btnMenu_Close_clicked();
    void SLOT_CloseWindows(int mtype);
    void SLOT_CloseWindows();
    void on_btnMenu_Max_clicked();
    void on_QBtn_Encry_clicked();
    void Slot_MainGui_switch();
    void on_QBtn_LinkUSB_clicked();
    void on_QBtn_resettype_clicked();
    void on_QBtn_Dynamicbass_clicked();
    void on_QBtn_space3DDlg_clicked();
    void on_QBtn_space3d_clicked();
    void ShowDeferredUnlinkNotice();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

public:
    // Escape and the window manager must not end the dialog behind the
    // close sequence's back.
    void reject() override;

private:
    void LoadLinkSettings();
    void WireOptionsMenu();
    void BuildCHTypeNames();
    void SetupImages();
    void BuildPages();
    QWidget *PageParent() const;
    // The delay and mixer pages and the sensitivity window are made once the
    // window has painted (or sooner, when one is wanted first), each loaded
    // from the image and the language as they are then.
    void QueueHiddenPages();
    void BuildHiddenPages();
    // What the equaliser page tells the delay and mixer pages.
    void WirePages();
    void ReloadForSpeakerType(int ch);
    void ApplyUIScale();
    void ToggleEffect(myPushButton *button, int bit);
    bool EffectBit(int bit) const;

    void FollowLink();
    void SLOT_Close_UpdateHex_Func();
    void OnLinkUp();
    void OnDeviceAccepted();
    void OnLinkDown(DeviceLink::LinkEnd end);
    void OnNoDeviceFound();
    void ShowUnlinkNotice();

    MixerForm *m_pMixerForm = nullptr;
    EQForm *m_pEQForm = nullptr;
    DelayForm *m_pDelayForm = nullptr;
    Ui::Tovrin *m_pUi;
    DeviceLink *m_pLink = nullptr;
    LoadDisplayDlg *m_pLoadDlg = nullptr;
    MainWindowDialogs *m_pDialogs = nullptr;
    LockCover *m_pLockCover = nullptr;
    TransferView *m_pTransferView = nullptr;
    ProgramClose *m_pClose = nullptr;
    QList<myPushButton *> m_lstNavBtn;
    FramelessFrame *m_pFrame = nullptr;
    EditorInputFilter m_input;
    int m_nCurPage = PAGE_EQ;

    QString m_strCurEffName;
    bool m_bUnlinkNoticePending = false;
    bool m_bHiddenPagesQueued = false;
};
