#pragma once

#include <QString>
#include <QWidget>

class myPushButton;

// The row of twelve channel toggles under the response graph: which other
// channels' curves the graph draws besides the current one.
class Channel_LineDlg : public QWidget
{
    Q_OBJECT

public:
    explicit Channel_LineDlg(QWidget *parent = nullptr);

    myPushButton *Button(int ch) const;

signals:
    void updateEQMap();

private slots:
    void SLOT_Btn_Clicked();

private:
    myPushButton *m_pCHBtn[12] = {};
    QString m_strPath;
};
