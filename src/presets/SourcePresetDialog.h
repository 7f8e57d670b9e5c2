#pragma once

#include <QDialog>
#include <QList>

#include <cstddef>

namespace Ui {
class SourcePresetDialog;
}

class ComBoxBtn;

// Ties a stored preset slot to each input source, with one switch for the
// whole tie. The choices are bytes 40 to 45 of the live system block; the
// change scan sends them as system item 10. The dialog raises no request.
class SourcePresetDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SourcePresetDialog(QWidget *parent = nullptr);
    ~SourcePresetDialog() override;

    const QList<ComBoxBtn *> &sourceCombos() const { return m_lstCombo; }

private slots:
    void on_QB_CloseDlg_clicked();
    void on_comboBox_hilevel_currentIndexChanged(int index);
    void on_comboBox_aux_currentIndexChanged(int index);
    void on_comboBox_opt_currentIndexChanged(int index);
    void on_comboBox_ble_currentIndexChanged(int index);
    void on_QBtn_switch_clicked();
    void on_comboBox_coa_currentIndexChanged(int index);

private:
    void InitSourcePreset();
    void StoreChoice(std::size_t offset, int index);

    Ui::SourcePresetDialog *ui;
    QList<ComBoxBtn *> m_lstCombo;
};
