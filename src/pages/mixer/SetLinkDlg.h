#pragma once

#include <QDialog>
#include <QList>

namespace Ui {
class SetLinkDlg;
}

class QCheckBox;

// Which settings linked channels share (channel EQ, crossover, mute, phase,
// volume), for input links or output links: the boxes show the link
// function table, and OK stores what they show in the table and the
// settings. Until OK every tick, "全选" included, is only staged.
class SetLinkDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kInputLinkMode = 3;
    static constexpr int kOutputLinkMode = 4;
    static constexpr int kFunctions = 5;

    explicit SetLinkDlg(QWidget *parent = nullptr);
    ~SetLinkDlg() override;

    // 3 edits the input link functions, any other mode the output ones; the
    // boxes are loaded from the table.
    void setLinkMode(int mode);
    int LinkMode() const { return m_nMode; }
    void UpdateLanguage();

signals:
    void closeDlg();
    void submitRegData();

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void on_QB_CloseDlg_clicked();
    void on_QB_next_clicked();
    void on_QB_skip_clicked();
    void on_QCB_ConfigAll_clicked(bool checked);
    void Slot_Checkbox_Changed();

private:
    int EntryOffset() const;
    QString ModeTitle() const;
    void StoreTicks();

    Ui::SetLinkDlg *m_pUi;
    int m_nMode = 0;
    QList<QCheckBox *> m_lstConfig;
};
