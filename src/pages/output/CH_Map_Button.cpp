/*
 * A push button that shows the speaker type stored for one output channel and opens a menu of
 * types when clicked. The menu is built on first use. Picking an entry writes the type into
 * g_SYSData under g_ImageMutex, resets that channel's crossover and mix-route defaults, refreshes
 * the text and emits CHTypeChanged. SetRouteID chooses the channel. PrepareMenu runs before each
 * popup and greys out types other channels already hold. UpdateLanguage rebuilds an existing menu
 * with freshly translated words. A blank or linked button opens no menu.
 */
#include "pages/output/CH_Map_Button.h"

#include "model/Model.h"
#include "widgets/MyMenuItem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QWidgetAction>

#include <cmath>
#include <mutex>

namespace {
// Pixel sizes before scaling by g_fUIScale in FontPixels.
constexpr int kChineseFontPixels = 12;
constexpr int kOtherFontPixels = 9;
constexpr int kTitleRowHeight = 28;
constexpr int kMenuMinWidth = 88;
// Code 0 is the first top-level entry. PrepareMenu never disables or checks it, so any number of
// channels may be empty.
constexpr int kNoSpeaker = 0;

// The types of one side of the front or the rear, in menu order, with the
// position word each one shows.
struct SideEntry
{
    int code;
    int suffix;
};
// Indices into m_strSuffix. MID_HIGH gets a translated word, but no side table uses it.
enum { HIGH, MID, LOW, MID_HIGH, MID_LOW, FULL };
// Each row gives a code and the word it shows, in menu order. MID_LOW comes before LOW, so the
// menu order differs from the code order, e.g. 5 before 3.
const SideEntry kFrontLeft[] = {{1, HIGH}, {2, MID}, {5, MID_LOW}, {3, LOW}, {6, FULL}};
const SideEntry kFrontRight[] = {{7, HIGH}, {8, MID}, {11, MID_LOW}, {9, LOW}, {12, FULL}};
const SideEntry kRearLeft[] = {{13, HIGH}, {25, MID}, {30, MID_LOW}, {14, LOW}, {15, FULL}};
const SideEntry kRearRight[] = {{16, HIGH}, {26, MID}, {31, MID_LOW}, {17, LOW}, {18, FULL}};
const int kCentreTypes[] = {19, 20, 21, 29};
const int kSubwooferTypes[] = {22, 23, 24};
const int kSurroundTypes[] = {27, 28};

// An invalid channel reads as no speaker rather than touching the type array.
int StoredType(int ch)
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    return IsValidChannel(ch) ? ChannelSpeakerType(ch) : kNoSpeaker;
}

// Every index into m_pType is guarded by this range check on 0..kTypeCount-1.
bool IsMenuType(int code)
{
    return code >= 0 && code < CH_Map_Button::kTypeCount;
}
} // namespace

CH_Map_Button::CH_Map_Button(QWidget *parent)
    : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, [this] { emit signalclicked(); });
    connect(this, &QPushButton::clicked, this, &CH_Map_Button::popupmenu);
}

QMenu *CH_Map_Button::Menu()
{
    // Built on first use, as the link button's: the page's first show would
    // otherwise pay for twelve menus nobody opened yet.
    if (!m_pMenu)
        BuildMenu();
    return m_pMenu;
}

void CH_Map_Button::TranslateWords()
{
    m_strSuffix[HIGH] = tr("高频");
    m_strSuffix[MID] = tr("中频");
    m_strSuffix[LOW] = tr("低频");
    m_strSuffix[MID_HIGH] = tr("中高频");
    m_strSuffix[MID_LOW] = tr("中低频");
    m_strSuffix[FULL] = tr("全频");
    m_strLeft = tr("左");
    m_strRight = tr("右");
}

// For example, Chinese at a UI scale of 1.5 gives lround(1.5 × 12) = 18 px, and other languages
// give lround(13.5) = 14 px.
int CH_Map_Button::FontPixels() const
{
    const int size = g_nLanguage == LANG_CN ? kChineseFontPixels : kOtherFontPixels;
    return int(std::lround(g_fUIScale * size));
}

// The title row is a disabled widget action, so it cannot be triggered. It is kept per side in
// m_pTitle and m_pTitleRow.
void CH_Map_Button::AddTitle(QMenu *menu, Side side)
{
    auto *row = new MyMenuItem;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *label = new QLabel(side == FRONT_LEFT || side == REAR_LEFT ? m_strLeft : m_strRight, row);
    label->setObjectName(QStringLiteral("MyQMenuTitle"));
    layout->addWidget(label);
    row->setMinimumHeight(kTitleRowHeight);
    auto *title = new QWidgetAction(menu);
    title->setDefaultWidget(row);
    title->setEnabled(false);
    menu->addAction(title);
    m_pTitle[side] = title;
    m_pTitleRow[side] = row;
}

// The caller must pass a code from the tables above, so that m_pType[code] already exists.
void CH_Map_Button::AddType(QMenu *menu, int code, const QString &text)
{
    m_pType[code]->setText(text);
    menu->addAction(m_pType[code]);
}

// The words are translated first because addSide reads m_strSuffix. The actions are parented to
// the button, not to the menu. Each action carries its code as data, which CH_Map_Changed reads
// back.
void CH_Map_Button::BuildMenu()
{
    TranslateWords();
    m_pMenu = new QMenu(this);
    for (int code = 0; code < kTypeCount; ++code) {
        m_pType[code] = new QAction(this);
        m_pType[code]->setData(code);
        m_pType[code]->setCheckable(true);
    }

    AddType(m_pMenu, kNoSpeaker, tr("空"));
    m_pFront = m_pMenu->addMenu(tr("前置"));
    m_pRear = m_pMenu->addMenu(tr("后置"));
    m_pCentre = m_pMenu->addMenu(tr("中置"));
    m_pSub = m_pMenu->addMenu(tr("超低"));
    m_pSurround = m_pMenu->addMenu(tr("环绕"));

    const auto addSide = [this](QMenu *menu, Side side, const SideEntry *entries, int count) {
        AddTitle(menu, side);
        for (int i = 0; i < count; ++i)
            AddType(menu, entries[i].code, m_strSuffix[entries[i].suffix]);
    };
    addSide(m_pFront, FRONT_LEFT, kFrontLeft, int(std::size(kFrontLeft)));
    addSide(m_pFront, FRONT_RIGHT, kFrontRight, int(std::size(kFrontRight)));
    addSide(m_pRear, REAR_LEFT, kRearLeft, int(std::size(kRearLeft)));
    addSide(m_pRear, REAR_RIGHT, kRearRight, int(std::size(kRearRight)));
    for (int code : kCentreTypes)
        AddType(m_pCentre, code, SpeakerTypeName(code));
    for (int code : kSubwooferTypes)
        AddType(m_pSub, code, SpeakerTypeName(code));
    for (int code : kSurroundTypes)
        AddType(m_pSurround, code, SpeakerTypeName(code));

    m_pMenu->setStyleSheet(QStringLiteral("font-size:%1px").arg(FontPixels()));
    connect(m_pMenu, &QMenu::triggered, this, &CH_Map_Button::CH_Map_Changed);
}

// Builds the menu if needed, so callers get an action even before the first popup. Returns nullptr
// for a code outside the range.
QAction *CH_Map_Button::TypeAction(int code)
{
    Menu();
    return IsMenuType(code) ? m_pType[code] : nullptr;
}

void CH_Map_Button::SetRouteID(int n)
{
    m_nRouteID = n;
    UpdateTypeText();
}

// A linked button is disabled and pops nothing. popupmenu checks m_bLinked as well.
void CH_Map_Button::SetLinked(bool linked)
{
    m_bLinked = linked;
    setCursor(linked ? Qt::ArrowCursor : Qt::PointingHandCursor);
    setEnabled(!linked);
    update();
}

void CH_Map_Button::UpdateTypeText()
{
    // A code from the device or a file past the table shows a blank name and
    // stays as it is in the system block.
    m_nCHType = StoredType(m_nRouteID);
    // A new sheet repolishes the button and its menus: only when the size changes.
    const QString sheet = QStringLiteral("font-size:%1px").arg(FontPixels());
    if (sheet != styleSheet())
        setStyleSheet(sheet);
    // While blank, the text stays empty, but m_nCHType is still refreshed.
    setText(m_bBlank ? QString() : SpeakerTypeName(m_nCHType));
}

// A menu that was never built is left alone: the next Menu() call builds it with the current
// words.
void CH_Map_Button::UpdateLanguage()
{
    if (m_pMenu) {
        // Disconnected before deletion so that no trigger reaches CH_Map_Changed while the actions
        // are being replaced.
        disconnect(m_pMenu, &QMenu::triggered, this, &CH_Map_Button::CH_Map_Changed);
        delete m_pMenu;
        m_pMenu = nullptr;
        // The type actions belong to the button: the rebuild makes new ones.
        for (QAction *&action : m_pType) {
            delete action;
            action = nullptr;
        }
        BuildMenu();
    }
    UpdateTypeText();
}

// Leaving blank mode does not restore the text. That happens on the next UpdateTypeText.
void CH_Map_Button::SetBlank(bool blank)
{
    m_bBlank = blank;
    if (blank) {
        setCursor(Qt::ArrowCursor);
        setStyleSheet(QStringLiteral("background:transparent;border:none;"));
        setText(QString());
        return;
    }
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral(
                      "#QB_CH_TypeName{border:1px solid #4b6272;background:#1c252c;color:#a8adad;font-size:%1px;}"
                      "#QB_CH_TypeName:hover{border:1px solid #3599ff;color:#41ea5e;}"
                      "#QB_CH_TypeName:disabled{border:1px solid #2f3b42;color:#68829e;}")
                      .arg(FontPixels()));
}

// Both Prepare methods start from every action unchecked and enabled, so no state carries over
// from the previous popup.
void CH_Map_Button::ResetActions()
{
    Menu();
    for (QAction *action : m_pType) {
        action->setChecked(false);
        action->setEnabled(true);
    }
}

// This keeps each type on at most one channel. For example, if channel 2 holds code 1, code 1 is
// greyed out on every other button but shown checked on channel 2's own.
void CH_Map_Button::PrepareMenu()
{
    ResetActions();
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        const int code = ChannelSpeakerType(ch);
        if (ch != m_nRouteID && code != kNoSpeaker && IsMenuType(code))
            m_pType[code]->setEnabled(false);
    }
    const int own = IsValidChannel(m_nRouteID) ? ChannelSpeakerType(m_nRouteID) : kNoSpeaker;
    if (own != kNoSpeaker && IsMenuType(own))
        m_pType[own]->setChecked(true);
}

// Checks every type in use on any channel. For each other channel's type, it disables every code
// in the g_lstCHTypeMatch rows that begin with that type.
void CH_Map_Button::PrepareMatchMenu()
{
    ResetActions();
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        const int code = ChannelSpeakerType(ch);
        if (IsMenuType(code))
            m_pType[code]->setChecked(true);
        if (ch == m_nRouteID || code == kNoSpeaker)
            continue;
        for (const QList<int> &row : g_lstCHTypeMatch) {
            if (row.value(0, -1) != code)
                continue;
            for (int other : row) {
                if (IsMenuType(other))
                    m_pType[other]->setEnabled(false);
            }
        }
    }
}

// The menu opens under the button's bottom-left corner. exec blocks until it closes.
void CH_Map_Button::popupmenu()
{
    if (m_bBlank || m_bLinked)
        return;
    PrepareMenu();
    Menu()->setMinimumWidth(kMenuMinWidth);
    Menu()->exec(mapToGlobal(QPoint(0, height())));
}

// A null action or a code outside the range is ignored, as is a channel that is not valid.
void CH_Map_Button::CH_Map_Changed(QAction *action)
{
    const int code = action ? action->data().toInt() : -1;
    if (!IsMenuType(code) || !IsValidChannel(m_nRouteID))
        return;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        // The defaults follow the type: it is written first.
        g_SYSData.nCHType[m_nRouteID] = quint8(code);
        SetDefaultCrossover(m_nRouteID);
        SetDefaultMixRoute(m_nRouteID);
    }
    // The signal goes out after the lock scope ends. Because std::mutex is not recursive, slots
    // that lock g_ImageMutex do not deadlock.
    UpdateTypeText();
    emit CHTypeChanged();
}

// The base handler runs first. The right button then reports the release point in global
// coordinates, e.g. for a context menu.
void CH_Map_Button::mouseReleaseEvent(QMouseEvent *event)
{
    QPushButton::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton)
        emit rightButtonClicked(mapToGlobal(event->localPos().toPoint()));
}

// Only a left double-click emits doubleClicked.
void CH_Map_Button::mouseDoubleClickEvent(QMouseEvent *event)
{
    QWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}
