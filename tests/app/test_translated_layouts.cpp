#include "app/DeviceBackend.h"
#include "app/SetLanguage.h"
#include "app/Startup.h"
#include "app/ThemeLoader.h"
#include "app/Tovrin.h"
#include "device/UpgradeDlg.h"
#include "model/Model.h"
#include "pages/delay/DelayArrowWidget.h"
#include "pages/delay/SingleDelayForm.h"
#include "pages/output/CH_OutRoute.h"
#include "pages/output/EQForm.h"
#include "pages/output/HLP_Dlg.h"
#include "pages/output/LinkBtnMenuItem.h"
#include "pages/output/LinkButton.h"
#include "presets/MCUPresetDlg.h"
#include "presets/PresetTransfer.h"
#include "presets/MCUPreset_Load_Save_Dlg.h"
#include "widgets/ComBoxBtn.h"
#include "widgets/QMsgBox.h"
#include "widgets/TextLineBreaker.h"
#include "widgets/WidgetKit.h"
#include "widgets/myPushButton.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QStyle>
#include <QWidgetAction>
#include <QtTest>

#include <memory>

// Texts of the main dialog and its windows, in each language, under the
// program's own theme: translations are longer than the Chinese the layouts
// were drawn for, and must still keep clear of their edges and neighbours.
class TestTranslatedLayouts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void titleMenuTextsKeepApart_data();
    void titleMenuTextsKeepApart();
    void navBandTextsKeepApart_data();
    void navBandTextsKeepApart();
    void linkMenuRowsKeepTheirTextOffTheEdges_data();
    void linkMenuRowsKeepTheirTextOffTheEdges();
    void firmwarePromptTakesOneLine_data();
    void firmwarePromptTakesOneLine();
    void messageTextKeepsClearOfTheBoxEdge();
    void messageLinesReadWhole_data();
    void messageLinesReadWhole();
    void longFileNameLeavesTheQuestionWhole_data();
    void longFileNameLeavesTheQuestionWhole();
    void longFileNameTakesEveryLineOfTheBox_data();
    void longFileNameTakesEveryLineOfTheBox();
    void crossoverPanelTextsKeepClear_data();
    void crossoverPanelTextsKeepClear();
    void delayTileUnitsKeepOffTheEdge_data();
    void delayTileUnitsKeepOffTheEdge();
    void presetPanelNameKeepsClearOfItsButtons_data();
    void presetPanelNameKeepsClearOfItsButtons();
    void pictureButtonTextsKeepOffTheEdges_data();
    void pictureButtonTextsKeepOffTheEdges();

private:
    void MakeDialog(int language);

    std::unique_ptr<Tovrin> m_pDlg;
};

namespace {
const std::pair<const char *, int> kLanguages[] = {{"zh", LANG_CN}, {"en", LANG_EN}, {"ja", LANG_JP}};

// Two rows per language: a case and its other (a bool column).
void AddLanguageRowsWith(const char *column, const char *whenTrue, const char *whenFalse)
{
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>(column);
    for (const auto &language : kLanguages) {
        QTest::addRow("%s, %s", language.first, whenTrue) << language.second << true;
        QTest::addRow("%s, %s", language.first, whenFalse) << language.second << false;
    }
}

void AddLanguageRows()
{
    QTest::addColumn<int>("language");
    for (const auto &language : kLanguages)
        QTest::newRow(language.first) << language.second;
}

void UseLanguage(int language)
{
    g_nLanguage = language;
    SetLanguage::instance()->setLanguage(language);
}

// The first and last columns of `image` inside `area` whose pixels pass `isText`.
template<typename Test>
QPair<int, int> TextColumns(const QImage &image, const QRect &area, Test isText)
{
    int first = image.width();
    int last = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (isText(image.pixelColor(x, y))) {
                first = qMin(first, x);
                last = qMax(last, x);
            }
        }
    }
    return {first, last};
}

// Light text on the dark boxes and tiles.
QPair<int, int> LightColumns(const QImage &image, const QRect &area)
{
    return TextColumns(image, area, [](const QColor &c) { return c.red() > 160 && c.green() > 160 && c.blue() > 160; });
}

// Dark text on the light crossover panels.
QPair<int, int> DarkColumns(const QImage &image, const QRect &area)
{
    return TextColumns(image, area, [](const QColor &c) { return c.red() < 130 && c.green() < 130 && c.blue() < 130; });
}

// The texts of the program's message boxes, by translation context; a second
// part follows a slot number, a %1 takes a file name.
struct MessageText {
    const char *context;
    const char *source;
    const char *second;
};
const MessageText kMessageTexts[] = {
    {"OptionsMenuBtn", "确定恢复出厂设置？", nullptr},
    {"QMsgBox", "未连接设备", nullptr},
    {"OptionsMenuBtn", "数据已加密!", nullptr},
    {"MainWindowDialogs", "固件更新完成", nullptr},
    {"Tovrin", "固件更新失败", nullptr},
    {"Tovrin", "USB连接已断开", nullptr},
    {"Tovrin", "设备更换，软件即将重新检测", nullptr},
    {"UpgradeDlg", "未选择固件文件", nullptr},
    {"UpgradeDlg", "没有固件文件打开", nullptr},
    {"UpgradeDlg", "固件文件错误", nullptr},
    {"DelayForm", "是否清除延时联调设置？", nullptr},
    {"FreeLinkButton", "未发现匹配左右联调的通道类型", nullptr},
    {"InputSourceDlg", "混音高电平输入11、12将失效，是否继续？", nullptr},
    {"EQForm", "确认PEQ转GEQ模式？", nullptr},
    {"EQForm", "确认GEQ转PEQ模式？", nullptr},
    {"EQForm", "确定重置所有均衡？", nullptr},
    {"EQForm", "确定直通所有均衡?", nullptr},
    {"EQForm", "确定恢复所有均衡?", nullptr},
    {"EQForm", "输出配置自定义或恢复默认", nullptr},
    {"EncryPwd_Dlg", "密码不能为空", nullptr},
    {"EncryPwd_Dlg", "请输入六位密码", nullptr},
    {"EncryPwd_Dlg", "密码错误", nullptr},
    {"EncryPwd_Dlg", "清空数据将把全部输出通道恢复为默认值，是否继续？", nullptr},
    {"MCUPreset_Load_Save_Dlg", "是否删除第", "组预置场景？"},
    {"MCUPreset_Load_Save_Dlg", "未找到设备！", nullptr},
    {"PresetFileBtn", "保存整机场景错误", nullptr},
    {"PresetFileBtn", "另存为电脑上场景保存错误", nullptr},
    {"PresetFileBtn", "保存场景成功", nullptr},
    {"PresetFileBtn", "保存整机场景成功", nullptr},
    {"PresetFileBtn", "%1 已存在，是否替换？", nullptr},
    {"SaveDlg", "名称不能为空！", nullptr},
    {"SaveDlg", "字符长度错误！", nullptr},
};

QString MessageIn(const MessageText &message)
{
    QString text = QCoreApplication::translate(message.context, message.source);
    if (message.second)
        text += QStringLiteral("3") + QCoreApplication::translate(message.context, message.second);
    return text.replace(QStringLiteral("%1"), QStringLiteral("Golf 1.4.dsp"));
}

QString WithoutSpaces(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

// The lines a reader's breaks give a text in a box's message label: as many
// as the breaks take, whatever the box's own line limit.
QStringList ReaderLines(const QString &text, const QLabel *content)
{
    const QFontMetrics metrics = content->fontMetrics();
    return TextLineBreaker::BreakLines(text, content->contentsRect().width(), 0,
                                       [&metrics](const QString &line) { return metrics.horizontalAdvance(line); });
}

int BoxLines(const QLabel *content)
{
    return content->contentsRect().height() / content->fontMetrics().lineSpacing();
}

// The question shown in `lines`, with the name whole or cut in its middle at
// the widest width that shows those characters; empty when it is neither.
QString ShownQuestion(const QString &question, const QString &name, const QStringList &lines, const QLabel *content)
{
    const QFontMetrics metrics = content->fontMetrics();
    const QString shown = WithoutSpaces(lines.join(QString()));
    for (int nameWidth = metrics.horizontalAdvance(name); nameWidth >= 0; --nameWidth) {
        const QString text = question.arg(metrics.elidedText(name, Qt::ElideMiddle, nameWidth));
        if (WithoutSpaces(text) == shown)
            return text;
    }
    return QString();
}

// Where a sentence or a clause ends: after 。？！，；： and after ".?!,;:" before a space.
QList<int> PunctuationEnds(const QString &text)
{
    QList<int> ends;
    for (int i = 0; i + 1 < text.size(); ++i) {
        const QChar c = text.at(i);
        if (QStringLiteral("。？！，；：").contains(c)
            || (QStringLiteral(".?!,;:").contains(c) && text.at(i + 1).isSpace()))
            ends << i + 1;
    }
    return ends;
}
} // namespace

void TestTranslatedLayouts::initTestCase()
{
    g_fTimeScale = 0.01;
}

void TestTranslatedLayouts::cleanup()
{
    m_pDlg.reset();
    UseLanguage(LANG_CN);
}

void TestTranslatedLayouts::MakeDialog(int language)
{
    InitParamMemory();
    m_pDlg.reset(new Tovrin(DeviceBackend::Simulator()));
    UseLanguage(language);
    m_pDlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pDlg.get()));
    m_pDlg->layout()->activate();
}

void TestTranslatedLayouts::titleMenuTextsKeepApart_data()
{
    AddLanguageRows();
}

// The product name and the four menu buttons of the title band: each text
// is centred on its button, and the texts stay a readable gap apart.
void TestTranslatedLayouts::titleMenuTextsKeepApart()
{
    QFETCH(int, language);
    constexpr int kMinGap = 10;
    MakeDialog(language);
    auto *name = m_pDlg->findChild<QLabel *>(QStringLiteral("label_model_name"));
    QVERIFY(name);
    int previousRight = name->mapTo(m_pDlg.get(), QPoint(0, 0)).x() + name->fontMetrics().horizontalAdvance(name->text());
    QString previous = name->text();
    for (const char *objectName : {"QB_File_Menu", "QB_Option_Menu", "QBtn_resettype", "QBtn_Encry"}) {
        auto *button = m_pDlg->findChild<QPushButton *>(QLatin1String(objectName));
        QVERIFY(button);
        const QString text = button->text().trimmed();
        const int advance = button->fontMetrics().horizontalAdvance(text);
        const int centre = button->mapTo(m_pDlg.get(), button->rect().center()).x();
        const int left = centre - advance / 2;
        QVERIFY2(left - previousRight >= ScaledLength(kMinGap),
                 qPrintable(QStringLiteral("\"%1\" ends at %2, \"%3\" starts at %4")
                                .arg(previous).arg(previousRight).arg(text).arg(left)));
        previousRight = left + advance;
        previous = text;
    }
}

void TestTranslatedLayouts::navBandTextsKeepApart_data()
{
    AddLanguageRowsWith("small", "1280 x 690", "1366 x 820");
}

// The band below the title (page buttons, sources, effects, master volume)
// at both window sizes: every caption keeps a clear gap to what stands
// before it, and every control to the caption before it, so no text touches
// a neighbour ("Mixer" and "Main source" did on the small window).
void TestTranslatedLayouts::navBandTextsKeepApart()
{
    QFETCH(int, language);
    QFETCH(bool, small);
    constexpr int kCaptionGap = 10;   // before a caption: it starts a group
    constexpr int kControlGap = 6;    // between a caption and its control, and between controls
    MakeDialog(language);
    const QSize size = small ? QSize(1280, 690) : QSize(1366, 820);
    m_pDlg->setMinimumSize(size);
    m_pDlg->resize(size);
    QCoreApplication::processEvents();
    auto *band = m_pDlg->findChild<QWidget *>(QStringLiteral("widget_nav"));
    QVERIFY(band && band->isVisible());
    band->layout()->activate();
    struct Ink {
        QRect rect;
        bool caption;
        QString name;
    };
    QList<Ink> inks;
    for (QWidget *w : band->findChildren<QWidget *>()) {
        // The widgets the band's layouts place, inside the groups that have layouts of their own.
        QLayout *placing = w->parentWidget() ? w->parentWidget()->layout() : nullptr;
        if (!w->isVisible() || w->layout() || !placing || placing->indexOf(w) < 0 || w->width() <= 0)
            continue;
        QRect rect(w->mapTo(band, QPoint()), w->size());
        auto *label = qobject_cast<QLabel *>(w);
        if (label) {
            if (label->text().trimmed().isEmpty())
                continue;
            const int advance = label->fontMetrics().horizontalAdvance(label->text());
            const QRect room(rect.topLeft() + label->contentsRect().topLeft(), label->contentsRect().size());
            rect = QStyle::alignedRect(Qt::LeftToRight, label->alignment(), QSize(advance, room.height()), room);
        }
        inks.append({rect, label != nullptr, label ? label->text() : w->objectName()});
    }
    std::sort(inks.begin(), inks.end(), [](const Ink &a, const Ink &b) { return a.rect.left() < b.rect.left(); });
    QVERIFY(inks.size() > 8);
    for (int i = 1; i < inks.size(); ++i) {
        const int gap = inks.at(i).rect.left() - inks.at(i - 1).rect.right() - 1;
        const int wanted = ScaledLength(inks.at(i).caption ? kCaptionGap : kControlGap);
        QVERIFY2(gap >= wanted, qPrintable(QStringLiteral("\"%1\" ends at %2, \"%3\" starts at %4")
                                               .arg(inks.at(i - 1).name)
                                               .arg(inks.at(i - 1).rect.right())
                                               .arg(inks.at(i).name)
                                               .arg(inks.at(i).rect.left())));
    }
    QVERIFY2(inks.last().rect.right() < band->width(), "the band runs past the window");
}

void TestTranslatedLayouts::linkMenuRowsKeepTheirTextOffTheEdges_data()
{
    AddLanguageRows();
}

void TestTranslatedLayouts::linkMenuRowsKeepTheirTextOffTheEdges()
{
    QFETCH(int, language);
    constexpr int kMinMargin = 4;
    MakeDialog(language);
    auto *page = m_pDlg->findChild<EQForm *>();
    QVERIFY(page);
    auto *button = page->OutRoute(0)->findChild<LinkButton *>();
    QVERIFY(button);
    QMenu *menu = button->Menu();
    menu->popup(QPoint(0, 0));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    for (QAction *action : menu->actions()) {
        auto *item = qobject_cast<LinkBtnMenuItem *>(qobject_cast<QWidgetAction *>(action)->defaultWidget());
        QVERIFY(item);
        const QLabel *label = item->Label();
        const int spare = label->width() - label->fontMetrics().horizontalAdvance(label->text());
        QVERIFY2(spare >= 2 * ScaledLength(kMinMargin),
                 qPrintable(QStringLiteral("\"%1\" leaves %2 px in its %3 px row")
                                .arg(label->text()).arg(spare).arg(label->width())));
    }
    menu->hide();
}

void TestTranslatedLayouts::firmwarePromptTakesOneLine_data()
{
    AddLanguageRows();
}

// A prompt wrapped into two lines crowds the file field below it.
void TestTranslatedLayouts::firmwarePromptTakesOneLine()
{
    QFETCH(int, language);
    UseLanguage(language);
    UpgradeDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *prompt = dialog.findChild<QLabel *>(QStringLiteral("Qlabel_UpgradeTie"));
    QVERIFY(prompt);
    const int advance = prompt->fontMetrics().horizontalAdvance(prompt->text());
    QVERIFY2(advance <= prompt->contentsRect().width(),
             qPrintable(QStringLiteral("\"%1\" needs %2 px of %3")
                            .arg(prompt->text()).arg(advance).arg(prompt->contentsRect().width())));
}

// A long question, as the translations of the program's questions are,
// wraps inside the box with a margin at its right edge.
void TestTranslatedLayouts::messageTextKeepsClearOfTheBoxEdge()
{
    constexpr int kMinMargin = 8;
    const QString text = QString(40, QChar(0x30C1)); // a row of katakana: breaks anywhere
    QMsgBox box(nullptr, text, MSG_WARN, MSG_BTN_OK_CANCEL, 0);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    auto *content = box.findChild<QLabel *>(QStringLiteral("QMSG_content"));
    QVERIFY(content);
    const QImage shot = box.grab().toImage();
    const QRect area(content->geometry().left(), content->geometry().top(), box.width() - content->geometry().left(),
                     content->geometry().height());
    const QPair<int, int> columns = LightColumns(shot, area);
    QVERIFY2(columns.second >= 0, "no text drawn");
    QVERIFY2(columns.second < box.width() - ScaledLength(kMinMargin),
             qPrintable(QStringLiteral("text reaches x %1 of %2").arg(columns.second).arg(box.width())));
}

void TestTranslatedLayouts::messageLinesReadWhole_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("message");
    for (const auto &language : kLanguages) {
        for (int i = 0; i < int(std::size(kMessageTexts)); ++i)
            QTest::addRow("%s %s %d", language.first, kMessageTexts[i].context, i) << language.second << i;
    }
}

// Each message of the program at the box's own width and font: every line
// fits, the lines together hold the whole text, no line starts with closing
// punctuation or is a tail of one or two characters, and where the text ends
// a sentence or clause before a part that fits a line, a line ends there.
void TestTranslatedLayouts::messageLinesReadWhole()
{
    QFETCH(int, language);
    QFETCH(int, message);
    UseLanguage(language);
    const QString text = MessageIn(kMessageTexts[message]);
    if (language != LANG_CN)
        QVERIFY2(text != QString::fromUtf8(kMessageTexts[message].source), "no translation");
    QMsgBox box(nullptr, text, MSG_WARN, MSG_BTN_OK_CANCEL, 0);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    auto *content = box.findChild<QLabel *>(QStringLiteral("QMSG_content"));
    QVERIFY(content);
    const QFontMetrics metrics = content->fontMetrics();
    const QRect room = content->contentsRect();
    const QStringList lines = content->text().split(QLatin1Char('\n'));
    const QString shown = QStringLiteral("\"%1\" shows as \"%2\"").arg(text, lines.join(QStringLiteral(" | ")));
    QCOMPARE(WithoutSpaces(lines.join(QString())), WithoutSpaces(text));
    QVERIFY2(lines.size() * metrics.lineSpacing() <= room.height(), qPrintable(shown));
    QList<int> lineEnds;
    int length = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        QVERIFY2(metrics.horizontalAdvance(line) <= room.width(),
                 qPrintable(QStringLiteral("%1: line %2 needs %3 px of %4")
                                .arg(shown).arg(i).arg(metrics.horizontalAdvance(line)).arg(room.width())));
        if (lines.size() > 1) {
            QVERIFY2(WithoutSpaces(line).size() >= 3, qPrintable(shown));
            QVERIFY2(!QStringLiteral("。，、？！；：）」.,?!;:)").contains(line.at(0)), qPrintable(shown));
        }
        length += WithoutSpaces(line).size();
        lineEnds << length;
    }
    if (lines.size() < 2)
        return;
    const QList<int> ends = PunctuationEnds(text);
    for (int k = 0; k < ends.size(); ++k) {
        const int next = k + 1 < ends.size() ? ends.at(k + 1) : text.size();
        const QString after = text.mid(ends.at(k), next - ends.at(k)).trimmed();
        if (metrics.horizontalAdvance(after) > room.width())
            continue;
        const int end = WithoutSpaces(text.left(ends.at(k))).size();
        QVERIFY2(lineEnds.contains(end),
                 qPrintable(QStringLiteral("%1: no line ends at \"%2\"").arg(shown, text.left(ends.at(k)))));
    }
}

void TestTranslatedLayouts::longFileNameLeavesTheQuestionWhole_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("name");
    QString latin;
    while (latin.size() < 245)
        latin += QStringLiteral("Golf 1.4 TSI front stage ");
    latin = latin.left(245) + QStringLiteral(".jssh");
    const QString chinese = QString(80, QChar(0x97F3)) + QStringLiteral(".jssh");
    const QString shortName = QStringLiteral("Golf 1.4.jssh");
    // One word the box's lines hold whole only by breaking the English question ("alr" / "eady").
    QStringList parts;
    for (int i = 1; i <= 20; ++i)
        parts << QStringLiteral("Golf%1").arg(i);
    const QString joined = parts.join(QLatin1Char('_')) + QStringLiteral(".jssh");
    for (const auto &language : kLanguages) {
        QTest::addRow("%s, 250 Latin characters", language.first) << language.second << latin;
        QTest::addRow("%s, 80 Chinese characters and the suffix", language.first) << language.second << chinese;
        QTest::addRow("%s, a short name", language.first) << language.second << shortName;
        QTest::addRow("%s, 20 parts joined by underscores", language.first) << language.second << joined;
    }
}

// The overwrite question for a name too long for the box: the name is cut
// in its middle, so its start, its end (with the suffix) and the question
// after it all show inside the box's lines, broken as a reader breaks them.
// A name whose question reads whole in the box's lines stays whole.
void TestTranslatedLayouts::longFileNameLeavesTheQuestionWhole()
{
    QFETCH(int, language);
    QFETCH(QString, name);
    UseLanguage(language);
    const QString question = QCoreApplication::translate("PresetFileBtn", "%1 已存在，是否替换？");
    const int at = question.indexOf(QStringLiteral("%1"));
    QVERIFY(at >= 0);
    QMsgBox box(nullptr, question.arg(name), MSG_WARN, MSG_BTN_OK_CANCEL, 0);
    box.setElidableName(name);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    auto *content = box.findChild<QLabel *>(QStringLiteral("QMSG_content"));
    QVERIFY(content);
    const QFontMetrics metrics = content->fontMetrics();
    const QStringList lines = content->text().split(QLatin1Char('\n'));
    const QString shown = WithoutSpaces(lines.join(QString()));
    const QString message = QStringLiteral("shows as \"%1\"").arg(lines.join(QStringLiteral(" | ")));
    QVERIFY2(lines.size() * metrics.lineSpacing() <= content->contentsRect().height(), qPrintable(message));
    for (const QString &line : lines)
        QVERIFY2(metrics.horizontalAdvance(line) <= content->contentsRect().width(), qPrintable(message));
    QVERIFY2(shown.startsWith(WithoutSpaces(question.left(at) + name.left(4))), qPrintable(message));
    QVERIFY2(shown.endsWith(WithoutSpaces(name.right(8) + question.mid(at + 2))), qPrintable(message));
    const bool fits = WithoutSpaces(question.arg(name)) == shown;
    QVERIFY2(fits == (ReaderLines(question.arg(name), content).size() <= BoxLines(content)), qPrintable(message));
    if (!fits)
        QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(message));
    const QString text = ShownQuestion(question, name, lines, content);
    QVERIFY2(!text.isEmpty(), qPrintable(message));
    QCOMPARE(lines, ReaderLines(text, content));
}

void TestTranslatedLayouts::longFileNameTakesEveryLineOfTheBox_data()
{
    AddLanguageRowsWith("oneWord", "a name of one long word", "a name of words");
}

// The overwrite question, its name grown a word at a time: the longest name
// whose question a reader's breaks put into the box's lines shows whole, in
// every line; one a word longer is shortened in its middle only so far that
// the question still takes every line of the box, broken as a reader would
// break it, never squeezed in by a break inside a word of the question.
void TestTranslatedLayouts::longFileNameTakesEveryLineOfTheBox()
{
    QFETCH(int, language);
    QFETCH(bool, oneWord);
    UseLanguage(language);
    const QString question = QCoreApplication::translate("PresetFileBtn", "%1 已存在，是否替换？");
    const auto nameOf = [oneWord](int words) {
        QStringList parts;
        for (int i = 1; i <= words; ++i)
            parts << QStringLiteral("Golf%1").arg(i);
        return parts.join(oneWord ? QStringLiteral("_") : QStringLiteral(" ")) + QStringLiteral(".jssh");
    };
    const auto shownLines = [&question](const QString &name) {
        QMsgBox box(nullptr, question.arg(name), MSG_WARN, MSG_BTN_OK_CANCEL, 0);
        box.setElidableName(name);
        return box.findChild<QLabel *>(QStringLiteral("QMSG_content"))->text().split(QLatin1Char('\n'));
    };
    QMsgBox probe(nullptr, question, MSG_WARN, MSG_BTN_OK_CANCEL, 0);
    const QLabel *content = probe.findChild<QLabel *>(QStringLiteral("QMSG_content"));
    const int boxLines = BoxLines(content);
    int words = 1;
    while (ReaderLines(question.arg(nameOf(words + 1)), content).size() <= boxLines)
        ++words;

    const QString whole = question.arg(nameOf(words));
    QCOMPARE(shownLines(nameOf(words)), ReaderLines(whole, content));
    QCOMPARE(ReaderLines(whole, content).size(), boxLines);

    const QString longer = nameOf(words + 1);
    const QStringList lines = shownLines(longer);
    const QString message = QStringLiteral("shows as \"%1\"").arg(lines.join(QStringLiteral(" | ")));
    QVERIFY2(lines.join(QString()).contains(QChar(0x2026)), qPrintable(message));
    QVERIFY2(lines.size() == boxLines, qPrintable(message));
    // The text shown is the question with the name cut in its middle, in the
    // lines a reader's breaks give it.
    const QString shown = ShownQuestion(question, longer, lines, content);
    QVERIFY2(!shown.isEmpty(), qPrintable(message));
    QCOMPARE(lines, ReaderLines(shown, content));
}

void TestTranslatedLayouts::crossoverPanelTextsKeepClear_data()
{
    AddLanguageRowsWith("highPass", "high-pass", "low-pass");
}

// The crossover panels on the equaliser page: every filter type is drawn
// whole ("Linkwitz-Riley", not "Linkwitz"), at the box's one size, which is
// the panel's own, and ends clear of the box's arrow; the captions at the
// panel's left edge keep a margin to it.
void TestTranslatedLayouts::crossoverPanelTextsKeepClear()
{
    QFETCH(int, language);
    QFETCH(bool, highPass);
    constexpr int kArrowStrip = 12;  // the right part of the box picture that holds the arrow
    constexpr int kMinGap = 3;       // clear columns before the arrow and after the box's left edge
    constexpr int kMinEdgeMargin = 6;
    MakeDialog(language);
    auto *page = m_pDlg->findChild<EQForm *>();
    QVERIFY(page);
    HLP_Dlg *panel = highPass ? page->HighPassPanel() : page->LowPassPanel();
    auto *box = panel->findChild<ComBoxBtn *>(QLatin1String(highPass ? "QComBox_HiType" : "QComBox_LoType"));
    QVERIFY(box && box->isVisible() && box->isEnabled());
    // Every name whole and at the panel's own size: no shortened name, no smaller font.
    QCOMPARE(box->itemText(0), language == LANG_CN ? QStringLiteral("宁克-锐") : QStringLiteral("Linkwitz-Riley"));
    const int pixels = box->itemTextFont().pixelSize();
    QCOMPARE(pixels, box->lineEdit()->font().pixelSize());
    const int arrowLeft = box->width() - ScaledLength(kArrowStrip);
    const int shownIndex = box->currentIndex();
    for (int i = 0; i < box->count(); ++i) {
        {
            const QSignalBlocker blocker(box);
            box->setCurrentIndex(i);
        }
        QCOMPARE(box->itemTextFont().pixelSize(), pixels);
        const QImage shot = box->grab().toImage();
        const QPair<int, int> columns = LightColumns(shot, shot.rect());
        QVERIFY2(columns.second >= 0, "no text drawn");
        QVERIFY2(columns.first >= ScaledLength(kMinGap) && columns.second < arrowLeft - ScaledLength(kMinGap),
                 qPrintable(QStringLiteral("\"%1\" spans x %2..%3 of a box whose arrow starts at %4")
                                .arg(box->itemText(i)).arg(columns.first).arg(columns.second).arg(arrowLeft)));
    }
    {
        const QSignalBlocker blocker(box);
        box->setCurrentIndex(shownIndex);
    }
    const QImage shot = panel->grab().toImage();
    for (const char *name : {"Qlabel_HiType_Text", "Qlabel_HiOct_Text", "Qlabel_HiFreq_Text"}) {
        auto *caption = panel->findChild<QLabel *>(QLatin1String(name));
        QVERIFY(caption && caption->isVisible());
        const QPair<int, int> columns = DarkColumns(shot, caption->geometry());
        QVERIFY2(columns.second >= 0, name);
        QVERIFY2(columns.first >= ScaledLength(kMinEdgeMargin),
                 qPrintable(QStringLiteral("\"%1\" starts %2 px from the panel's edge").arg(caption->text()).arg(columns.first)));
    }
}

void TestTranslatedLayouts::delayTileUnitsKeepOffTheEdge_data()
{
    AddLanguageRows();
}

// The tile's two value lines end in a unit name; the longest translations
// of those names must still leave the tile's right edge clear.
void TestTranslatedLayouts::delayTileUnitsKeepOffTheEdge()
{
    QFETCH(int, language);
    constexpr int kMinMargin = 4;
    constexpr int kNameBand = 30;
    UseLanguage(language);
    InitParamMemory();
    const auto restoreUnit = qScopeGuard([unit = g_nDelayUnit] { g_nDelayUnit = unit; });
    g_nDelayUnit = DELAY_UNIT_MS;
    g_CurGroup.output[3].nDelay = 1920;
    DelayArrowWidget tile;
    tile.setChannel(3);
    const QImage shot = tile.grab().toImage();
    const QRect values(0, ScaledLength(kNameBand), shot.width(), shot.height() - ScaledLength(kNameBand));
    const QPair<int, int> columns = LightColumns(shot, values);
    QVERIFY2(columns.second >= 0, "no text drawn");
    QVERIFY2(columns.second < shot.width() - ScaledLength(kMinMargin),
             qPrintable(QStringLiteral("a unit reaches x %1 of %2").arg(columns.second).arg(shot.width())));
}

void TestTranslatedLayouts::presetPanelNameKeepsClearOfItsButtons_data()
{
    AddLanguageRows();
}

// The panel sits in a parent without a layout, so it must size itself for
// its name and both buttons.
void TestTranslatedLayouts::presetPanelNameKeepsClearOfItsButtons()
{
    QFETCH(int, language);
    constexpr int kMinGap = 10;
    UseLanguage(language);
    QWidget host;
    PresetTransfer transfer;
    auto *panel = new MCUPresetDlg(transfer, &host);
    panel->UpdateLanguage();
    host.resize(panel->size());
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    auto *name = panel->findChild<QLabel *>(QStringLiteral("MCUPresetlabel"));
    QVERIFY(name);
    const int nameEnd = name->geometry().left() + name->fontMetrics().horizontalAdvance(name->text());
    for (const char *objectName : {"QB_Read_MCUPreset", "QB_Write_MCUPreset"}) {
        auto *button = panel->findChild<QPushButton *>(QLatin1String(objectName));
        QVERIFY(button);
        QVERIFY2(button->geometry().right() < panel->width(), objectName);
        QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) < button->width(), objectName);
    }
    const QWidget *read = panel->findChild<QPushButton *>(QStringLiteral("QB_Read_MCUPreset"));
    QVERIFY2(read->geometry().left() - nameEnd >= ScaledLength(kMinGap),
             qPrintable(QStringLiteral("\"%1\" ends at %2, its button starts at %3")
                            .arg(name->text()).arg(nameEnd).arg(read->geometry().left())));
}

void TestTranslatedLayouts::pictureButtonTextsKeepOffTheEdges_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("delayPage");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("checked");
    const struct {
        bool delayPage;
        const char *button;
        const char *what;
    } buttons[] = {
        {true, "QCH_B_Pharse", "delay tile phase"},
        {true, "QBtn_delaypass", "delay tile reset"},
        {false, "QCH_B_Pharse", "output strip phase"},
        {false, "QBtn_solo", "output strip solo"},
    };
    for (const auto &language : kLanguages) {
        for (const auto &button : buttons) {
            for (bool checked : {false, true}) {
                QTest::addRow("%s, %s, %s", language.first, button.what, checked ? "checked" : "not checked")
                    << language.second << button.delayPage << QString::fromLatin1(button.button) << checked;
            }
        }
    }
}

// The small fixed-size picture buttons of the delay tiles and the output
// strips ("Normal" filled the phase button edge to edge, "リセット" touched
// the reset button's sides): in either state the text keeps a margin to
// the picture's edges, as the Chinese texts the pictures were drawn for do.
void TestTranslatedLayouts::pictureButtonTextsKeepOffTheEdges()
{
    QFETCH(int, language);
    QFETCH(bool, delayPage);
    QFETCH(QString, button);
    QFETCH(bool, checked);
    constexpr int kMinMargin = 3;
    MakeDialog(language);
    // The delay page builds its tiles when it is first opened.
    SingleDelayForm tile;
    tile.SetRouteID(0);
    QWidget *owner = &tile;
    if (!delayPage) {
        auto *page = m_pDlg->findChild<EQForm *>();
        QVERIFY(page);
        owner = page->OutRoute(0);
    }
    auto *picture = owner->findChild<myPushButton *>(button);
    QVERIFY(picture);
    picture->setCheckedState(!checked, false);
    const QString other = picture->shownText();
    picture->setCheckedState(checked, false);
    const QString shown = picture->shownText();
    QVERIFY(!shown.trimmed().isEmpty());
    const QImage withText = picture->grab().toImage();
    // The text's own columns: those that change when the texts are blank.
    picture->setTexts(QStringLiteral(" "), QStringLiteral(" "));
    const QImage blank = picture->grab().toImage();
    checked ? picture->setTexts(other, shown) : picture->setTexts(shown, other);
    QCOMPARE(withText.size(), blank.size());
    int first = withText.width();
    int last = -1;
    for (int y = 0; y < withText.height(); ++y) {
        for (int x = 0; x < withText.width(); ++x) {
            if (withText.pixel(x, y) != blank.pixel(x, y)) {
                first = qMin(first, x);
                last = qMax(last, x);
            }
        }
    }
    QVERIFY2(last >= 0, "no text drawn");
    const int margin = ScaledLength(kMinMargin);
    QVERIFY2(first >= margin && last < withText.width() - margin,
             qPrintable(QStringLiteral("\"%1\" spans x %2..%3 of a %4 px button")
                            .arg(shown).arg(first).arg(last).arg(withText.width())));
}

int main(int argc, char **argv)
{
    qputenv("ZELK_DSP_SIM_DEVICES", "0");
    QApplication app(argc, argv);
    InstallFontSubstitutes();
    LoadThemeStyle(g_nThemeID);
    TestTranslatedLayouts test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_translated_layouts.moc"
