#include "app/DeviceBackend.h"
#include "app/SetLanguage.h"
#include "app/Startup.h"
#include "app/ThemeLoader.h"
#include "app/Tovrin.h"
#include "device/UpgradeDlg.h"
#include "model/Model.h"
#include "pages/delay/DelayArrowWidget.h"
#include "pages/output/CH_OutRoute.h"
#include "pages/output/EQForm.h"
#include "pages/output/LinkBtnMenuItem.h"
#include "pages/output/LinkButton.h"
#include "presets/MCUPresetDlg.h"
#include "presets/MCUPreset_Load_Save_Dlg.h"
#include "widgets/QMsgBox.h"
#include "widgets/WidgetKit.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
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
    void linkMenuRowsKeepTheirTextOffTheEdges_data();
    void linkMenuRowsKeepTheirTextOffTheEdges();
    void firmwarePromptTakesOneLine_data();
    void firmwarePromptTakesOneLine();
    void messageTextKeepsClearOfTheBoxEdge();
    void delayTileUnitsKeepOffTheEdge_data();
    void delayTileUnitsKeepOffTheEdge();
    void presetPanelNameKeepsClearOfItsButtons_data();
    void presetPanelNameKeepsClearOfItsButtons();

private:
    void MakeDialog(int language);

    std::unique_ptr<Tovrin> m_pDlg;
};

namespace {
void AddLanguageRows()
{
    QTest::addColumn<int>("language");
    QTest::newRow("zh") << int(LANG_CN);
    QTest::newRow("en") << int(LANG_EN);
    QTest::newRow("ja") << int(LANG_JP);
}

void UseLanguage(int language)
{
    g_nLanguage = language;
    SetLanguage::instance()->setLanguage(language);
}

// The columns of `image` inside `area` that hold a light text pixel.
QPair<int, int> LightColumns(const QImage &image, const QRect &area)
{
    int first = image.width();
    int last = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 160 && c.green() > 160 && c.blue() > 160) {
                first = qMin(first, x);
                last = qMax(last, x);
            }
        }
    }
    return {first, last};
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
    auto *panel = new MCUPresetDlg(&host);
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
