#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

QString ReadSheet(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString text = QString::fromUtf8(file.readAll());
    text.remove(QRegularExpression(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption));
    return text;
}

// Every selector of the sheet, one per entry of each comma list.
QStringList Selectors(const QString &sheet)
{
    QStringList out;
    static const QRegularExpression kRule(QStringLiteral("([^{}]*)\\{[^}]*\\}"));
    for (auto it = kRule.globalMatch(sheet); it.hasNext();) {
        for (const QString &selector : it.next().captured(1).split(QLatin1Char(',')))
            out << selector.simplified();
    }
    return out;
}

// The kinds of Qt widget a file chooser or a message box is made of.
bool IsQtBoxPart(const QString &type)
{
    static const QSet<QString> kParts{
        QStringLiteral("QWidget"),      QStringLiteral("QFrame"),        QStringLiteral("QLabel"),
        QStringLiteral("QAbstractButton"), QStringLiteral("QPushButton"), QStringLiteral("QToolButton"),
        QStringLiteral("QCheckBox"),    QStringLiteral("QRadioButton"),  QStringLiteral("QLineEdit"),
        QStringLiteral("QComboBox"),    QStringLiteral("QAbstractItemView"), QStringLiteral("QListView"),
        QStringLiteral("QTreeView"),    QStringLiteral("QHeaderView"),   QStringLiteral("QAbstractScrollArea"),
        QStringLiteral("QScrollBar"),   QStringLiteral("QSplitter"),     QStringLiteral("QDialogButtonBox"),
        QStringLiteral("QTextEdit"),    QStringLiteral("QPlainTextEdit"), QStringLiteral("QStackedWidget"),
    };
    return kParts.contains(type);
}

// Ancestors whose descendants are only their own parts: a message box styles
// its label and buttons, a combo box its list.
bool OwnsItsDescendants(const QString &compound)
{
    static const QRegularExpression kOwners(QStringLiteral("^(QMessageBox|ComBoxBtn)([#:.\\[].*)?$"));
    return kOwners.match(compound).hasMatch();
}

} // namespace

// The theme's style sheets as Qt reads them.
class TestStyleSheets : public QObject
{
    Q_OBJECT
private slots:
    void rulesAreWellFormed_data();
    void rulesAreWellFormed();
    void windowRulesStayInTheirWindow_data();
    void windowRulesStayInTheirWindow();
};

void TestStyleSheets::rulesAreWellFormed_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("default theme") << QStringLiteral(":/Theme/Default/MainStyle.qss");
    QTest::newRow("VS theme") << QStringLiteral(":/Theme/VS/MainStyle.qss");
}

// Qt's style sheet parser gives up silently at the first rule it cannot read:
// one unclosed block, left by a merge or an edit, turns off every rule after it.
void TestStyleSheets::rulesAreWellFormed()
{
    QFETCH(QString, path);
    QVERIFY(QFile::exists(path));
    const QString text = ReadSheet(path);
    int depth = 0;
    int line = 1;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            ++line;
        else if (c == QLatin1Char('{'))
            ++depth;
        else if (c == QLatin1Char('}'))
            --depth;
        QVERIFY2(depth == 0 || depth == 1, qPrintable(QStringLiteral("%1: line %2, blocks open: %3")
                                                          .arg(path).arg(line).arg(depth)));
    }
    QCOMPARE(depth, 0);
}

void TestStyleSheets::windowRulesStayInTheirWindow_data()
{
    rulesAreWellFormed_data();
}

// A file chooser or message box opened from a window is the window's child:
// "UpgradeDlg QLabel" turned the file chooser's labels white on its light
// grey. A rule for a kind of Qt widget inside a window goes by the child
// selector ("UpgradeDlg > QLabel") and reaches only the window's own widgets.
void TestStyleSheets::windowRulesStayInTheirWindow()
{
    QFETCH(QString, path);
    QVERIFY(QFile::exists(path));
    QStringList leaking;
    for (const QString &selector : Selectors(ReadSheet(path))) {
        // Compounds and the combinators between them: "A > B C" gives A, >, B, C.
        QString spaced = selector;
        spaced.replace(QLatin1String(">"), QLatin1String(" > "));
        const QStringList tokens = spaced.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (int i = 1; i < tokens.size(); ++i) {
            // A child, or one widget by its name, is the window's own.
            if (tokens.at(i) == QLatin1String(">") || tokens.at(i - 1) == QLatin1String(">")
                || tokens.at(i).contains(QLatin1Char('#')))
                continue;
            const QString type = tokens.at(i).section(QRegularExpression(QStringLiteral("[#:.\\[]")), 0, 0);
            if (IsQtBoxPart(type) && !OwnsItsDescendants(tokens.at(i - 1)))
                leaking << selector;
        }
    }
    QVERIFY2(leaking.isEmpty(), qPrintable(QStringLiteral("rules that reach into child windows: ") + leaking.join(QLatin1String("; "))));
}

QTEST_MAIN(TestStyleSheets)
#include "test_style_sheets.moc"
