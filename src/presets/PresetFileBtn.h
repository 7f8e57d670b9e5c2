#pragma once

#include "presets/PresetDocument.h"
#include "presets/PresetTransfer.h"

#include <QPushButton>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QTimer;

// The main dialog's file button. Its menu stores and recalls the device's
// preset slots and saves and opens single (".jssh") and complete (".jsah")
// preset files. A load writes the live images and their last-sent copies at
// once; the download to the device is the program's PresetTransfer, which
// the main dialog hands to the button:
//   choose file -> [complete: read and tested once, device muted, 500 ms]
//   -> PresetDocument load (of what was tested) -> PresetTransfer request ->
//   change scan -> DataCommunication::DownPresetFile -> device.
// A complete save first has the worker read the six stored groups' output
// records from the device (a transfer too) and writes the file when the
// transfer reports them read. The transfer hears of the link's end from the
// worker itself; setUSBActionsEnabled only enables.
class PresetFileBtn : public QPushButton
{
    Q_OBJECT

public:
    static constexpr int kCompleteLoadDelayMs = 500;
    static constexpr int kCompleteLoadHoldMs = 3000;
    static constexpr int kFactoryLoadHoldMs = 800;
    static constexpr int kResultMsgMs = 2200;

    // The menu's entries by their index among its actions, separators counted.
    enum MenuEntry {
        ENTRY_LOAD_MCU = 0,
        ENTRY_SAVE_MCU = 1,
        ENTRY_OPEN_SINGLE = 3,
        ENTRY_SAVE_SINGLE = 4,
        ENTRY_OPEN_ALL = 6,
        ENTRY_SAVE_ALL = 7,
    };

    // What a file dialog is asked for; the chooser returns the chosen path,
    // empty when cancelled. Tests replace the chooser.
    struct FileRequest
    {
        bool save = false;
        QString title;
        QString directory;
        QString filter;
        QString suffix;   // with the dot
    };
    using FileChooser = std::function<QString(QWidget *parent, const FileRequest &request)>;
    // nullptr restores the program's own file dialogs. Returns the chooser
    // in force before, so a replacement can hand on to it.
    static FileChooser SetFileChooser(FileChooser chooser);

    explicit PresetFileBtn(QWidget *parent = nullptr);
    ~PresetFileBtn() override;

    // The program's transfer, for every load, save and slot dialog; set
    // once, before the menu is used. Until then the button has no way to
    // the device: its device entries are grey and do nothing, a single
    // file is loaded as without a device, and the factory preset is not.
    void SetTransfer(PresetTransfer &transfer);

    void UpdateLanguage();
    void setUSBActionsEnabled(bool enabled);
    void SetEffNameByFile(const QString &path, bool complete);
    // The factory's complete preset, read from its copy among the user's
    // documents (made from the program's own on first use) and on its way
    // to the device. False when there is no such file or it is refused.
    bool LoadFactoryDefaults();

    QMenu *menu() const { return m_pMenu; }
    QString rememberedDirectory() const { return m_strDir; }
    PresetDocument &document() { return m_Document; }

signals:
    void updateControls(bool);
    void openCFP_Dlg();
    void updateEffName();

public slots:
    // The transfer's storedGroupsRead(): the stored groups have been read.
    void SaveAllPresetFile();

private slots:
    void popupmenu();
    void OnOpenSiglePreset();
    void OnSaveSiglePreset();
    void OnOpenAllPreset();
    void OnSaveAllPreset();
    void On_Open_ConfigPrint_Dlg();
    void OnLoadMCUPreset();
    void OnSaveMCUPreset();
    void OnDelMCUPreset();
    void Slot_DownALLPreset_Func();

private:
    void BuildMenu();
    void EnsureDirectory();
    void RememberDirectoryOf(const QString &path);
    QString ChooseFile(bool save, const QString &title, bool complete);
    void RunSlotDialog(int mode);
    void FinishLoad(const QString &path, bool complete);

    QString m_strAllSavePath;
    QString m_strSettingsKey;
    QString m_strDir;
    QMenu *m_pMenu = nullptr;
    QAction *m_pActLoadMCU = nullptr;
    QAction *m_pActSaveMCU = nullptr;
    QAction *m_pActOpenSingle = nullptr;
    QAction *m_pActSaveSingle = nullptr;
    QAction *m_pActOpenAll = nullptr;
    QAction *m_pActSaveAll = nullptr;
    QTimer *m_pTimer = nullptr;
    PresetDocument m_Document;
    QString m_strAllLoadPath;
    // The complete file chosen, as it was tested when it was chosen.
    PresetDocument::CheckedFilePtr m_pAllLoadFile;
    PresetTransfer *m_pTransfer = nullptr;
    // What the main dialog last asked of the device entries.
    bool m_bUSBActionsEnabled = true;

    static FileChooser s_chooser;
};
