#include "KitTestSupport.h"

#include "widgets/FileChooserDialog.h"

#include <QFile>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTranslator>
#include <QTreeView>
#include <QtTest>

// The program's file chooser in each language: its columns show whole, and
// sizes and dates are written in the program's language (the default
// locale), not in the system's.
class TestFileChooserDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void columnsShowWholeInTheProgramsLanguage_data();
    void columnsShowWholeInTheProgramsLanguage();
    void aDoubleClickedFileIsChosen();

private:
    QTemporaryDir m_dir;
};

namespace {
constexpr int kPresetBytes = 300;
const char kPresetName[] = "Golf 1.4.jssh";
const char kFolderName[] = "customers";
const QString kFilter = QStringLiteral("Config Files (*.jssh)");
} // namespace

void TestFileChooserDialog::initTestCase()
{
    // CTest runs this on a German desktop, whose sizes and dates read
    // differently from all three of the program's languages.
    QCOMPARE(QLocale::system().language(), QLocale::German);
    // Qt keeps the chooser's column widths of the last run; each run starts without them.
    QFile::remove(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                  + QStringLiteral("/QtProject.conf"));
    QVERIFY(m_dir.isValid());
    QFile preset(m_dir.filePath(QLatin1String(kPresetName)));
    QVERIFY(preset.open(QIODevice::WriteOnly));
    preset.write(QByteArray(kPresetBytes, 'x'));
    preset.close();
    QVERIFY(QDir(m_dir.path()).mkdir(QLatin1String(kFolderName)));
}

void TestFileChooserDialog::cleanup()
{
    QLocale::setDefault(QLocale::system());
}

void TestFileChooserDialog::columnsShowWholeInTheProgramsLanguage_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("catalogue");   // Qt's own, for the column titles and types
    QTest::newRow("zh") << QLocale(QLocale::Chinese, QLocale::China) << QStringLiteral("qtbase_zh_CN");
    QTest::newRow("en") << QLocale(QLocale::English, QLocale::UnitedStates) << QString();
    QTest::newRow("ja") << QLocale(QLocale::Japanese, QLocale::Japan) << QStringLiteral("qtbase_ja");
}

void TestFileChooserDialog::columnsShowWholeInTheProgramsLanguage()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, catalogue);
    QLocale::setDefault(locale);
    QTranslator qt;
    if (!catalogue.isEmpty()) {
        QVERIFY2(qt.load(catalogue, QLibraryInfo::location(QLibraryInfo::TranslationsPath)),
                 "Qt's catalogues are missing (scripts/install-deps installs qttranslations5-l10n)");
        QCoreApplication::installTranslator(&qt);
    }

    FileChooserDialog chooser(nullptr, QStringLiteral("title"), m_dir.path(), kFilter);
    auto *files = chooser.findChild<QFileSystemModel *>();
    QVERIFY(files);
    QSignalSpy loaded(files, &QFileSystemModel::directoryLoaded);
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    auto *list = chooser.findChild<QTreeView *>(QStringLiteral("treeView"));
    QVERIFY(list && list->isVisible());
    QTRY_VERIFY(list->model()->rowCount(list->rootIndex()) == 2);

    // Sizes and dates as the program's language writes them.
    int row = -1;
    for (int r = 0; r < list->model()->rowCount(list->rootIndex()); ++r) {
        if (list->model()->index(r, 0, list->rootIndex()).data().toString() == QLatin1String(kPresetName))
            row = r;
    }
    QVERIFY(row >= 0);
    const auto cell = [&](int column) { return list->model()->index(row, column, list->rootIndex()).data().toString(); };
    QCOMPARE(cell(1), locale.formattedDataSize(kPresetBytes));
    QCOMPARE(cell(3), locale.toString(QFileInfo(m_dir.filePath(QLatin1String(kPresetName))).lastModified(),
                                      QLocale::ShortFormat));

    // Every column as wide as its title and its texts, all inside the list.
    QHeaderView *header = list->header();
    const QAbstractItemView *view = list;   // the tree view's own size hint is protected
    int total = 0;
    for (int column = 0; column < header->count(); ++column) {
        const int needed = qMax(header->sectionSizeHint(column), view->sizeHintForColumn(column));
        QVERIFY2(header->sectionSize(column) >= needed,
                 qPrintable(QStringLiteral("column %1 (\"%2\") is %3 px, its texts need %4")
                                .arg(column)
                                .arg(list->model()->headerData(column, Qt::Horizontal).toString())
                                .arg(header->sectionSize(column))
                                .arg(needed)));
        total += header->sectionSize(column);
    }
    QVERIFY2(total <= list->viewport()->width(),
             qPrintable(QStringLiteral("the columns take %1 px of %2").arg(total).arg(list->viewport()->width())));
    QCoreApplication::removeTranslator(&qt);
}

// The rows the list shows are the program's own (sizes and dates rewritten):
// a double click on one still chooses that file.
void TestFileChooserDialog::aDoubleClickedFileIsChosen()
{
    FileChooserDialog chooser(nullptr, QStringLiteral("title"), m_dir.path(), kFilter);
    chooser.setFileMode(QFileDialog::ExistingFile);
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    auto *list = chooser.findChild<QTreeView *>(QStringLiteral("treeView"));
    QVERIFY(list);
    QModelIndex preset;
    QTRY_VERIFY((preset = list->model()->match(list->model()->index(0, 0, list->rootIndex()), Qt::DisplayRole,
                                               QLatin1String(kPresetName)).value(0)).isValid());
    const QPoint at = list->visualRect(preset).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTRY_COMPARE(chooser.result(), int(QDialog::Accepted));
    QCOMPARE(chooser.selectedFiles(), QStringList{m_dir.filePath(QLatin1String(kPresetName))});
}

QTEST_MAIN(TestFileChooserDialog)
#include "test_file_chooser_dialog.moc"
