#pragma once

#include <QPushButton>
#include <QString>

class MyMenuItem;
class QAction;
class QMenu;
class QWidgetAction;

// The speaker-type button of an output strip: shows the type of its channel
// and offers the other types in a menu grouped by position. A choice writes
// the type and the channel's default crossover and mix row for it. Types that
// other channels hold cannot be chosen; a linked channel opens no menu.
class CH_Map_Button : public QPushButton
{
    Q_OBJECT

public:
    static constexpr int kTypeCount = 32;

    explicit CH_Map_Button(QWidget *parent = nullptr);

    void SetRouteID(int n);
    int RouteID() const { return m_nRouteID; }
    void SetLinked(bool linked);
    bool IsLinked() const { return m_bLinked; }
    void UpdateTypeText();
    void UpdateLanguage();
    // The look of a strip without a speaker: no text, no frame, no menu.
    void SetBlank(bool blank);
    // Checks and enables the type actions for the popup (other channels'
    // types disabled, this channel's checked).
    void PrepareMenu();
    // The same after the table of combinable types: every type in use checked,
    // the types that combine with another channel's type disabled.
    void PrepareMatchMenu();

    QMenu *Menu();
    QAction *TypeAction(int code);

signals:
    void CHTypeChanged();
    void doubleClicked();
    void signalclicked();
    void rightButtonClicked(QPoint pos);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private slots:
    void CH_Map_Changed(QAction *action);
    void popupmenu();

private:
    enum Side { FRONT_LEFT, FRONT_RIGHT, REAR_LEFT, REAR_RIGHT, SIDES };
    // High, mid, low, mid-high, mid-low and full range.
    static constexpr int kSuffixes = 6;

    void BuildMenu();
    void TranslateWords();
    void AddTitle(QMenu *menu, Side side);
    void AddType(QMenu *menu, int code, const QString &text);
    void ResetActions();
    int FontPixels() const;

    QMenu *m_pMenu = nullptr;
    QMenu *m_pFront = nullptr;
    QMenu *m_pRear = nullptr;
    QMenu *m_pCentre = nullptr;
    QMenu *m_pSub = nullptr;
    QMenu *m_pSurround = nullptr;
    QAction *m_pType[kTypeCount] = {};
    QWidgetAction *m_pTitle[SIDES] = {};
    MyMenuItem *m_pTitleRow[SIDES] = {};
    QString m_strSuffix[kSuffixes];
    QString m_strLeft;
    QString m_strRight;
    int m_nRouteID = -1;
    bool m_bBlank = false;
    bool m_bLinked = false;
    int m_nCHType = 0;
};
