/*
 * Checks the translation catalogues under resources/Language: every English and Japanese .ts entry
 * must be finished and non-empty, both languages must list the same context and source pairs, and
 * the compiled .qm resources must load and translate. readCatalogue turns one .ts file into a flat
 * list of entries with a streaming XML reader. catalogues lists one language's .ts files in name
 * order. The test slots build on these two helpers.
 */
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

// Every text the program shows has a finished English and Japanese entry.
// Chinese is the source language, so an unfinished entry would show Chinese
// to a user who chose another language.
namespace {

// One message of a catalogue, carrying the name of the context that encloses it.
struct Entry
{
    QString context;
    QString source;
    QString translation;
    bool unfinished = false;
};

// Walks start elements only, and appends an entry when its translation element is read, so a
// message with no translation is dropped. If the file cannot be opened, error is set and the list
// is empty; on an XML error, the entries read so far come back with the error set.
QList<Entry> readCatalogue(const QString &path, QString *error)
{
    QList<Entry> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return entries;
    }
    QXmlStreamReader xml(&file);
    QString context;
    Entry entry;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QStringRef name = xml.name();
        // A name element is taken as the context name only while no message source is pending,
        // that is, between messages.
        if (name == QLatin1String("name") && entry.source.isNull()) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            entry = Entry();
            entry.context = context;
        } else if (name == QLatin1String("source")) {
            entry.source = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            // Vanished and obsolete entries count as unfinished too, so a leftover entry also
            // fails the check.
            entry.unfinished = type == QLatin1String("unfinished") || type == QLatin1String("vanished")
                || type == QLatin1String("obsolete");
            // IncludeChildElements lets a translation with child elements still yield its text
            // instead of stopping at them.
            entry.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            entries.append(entry);
            entry = Entry();
        }
    }
    if (xml.hasError())
        *error = xml.errorString();
    return entries;
}

QStringList catalogues(const QString &language)
{
    // ZELK_SOURCE_DIR is a compile-time string joined to the literal, so the path is fixed when
    // the test is built.
    QDir dir(QStringLiteral(ZELK_SOURCE_DIR "/resources/Language/") + language);
    QStringList paths;
    for (const QString &name : dir.entryList({QStringLiteral("*.ts")}, QDir::Files, QDir::Name))
        paths << dir.filePath(name);
    return paths;
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void everyEntryFinished_data();
    void everyEntryFinished();
    void languagesCoverTheSameTexts();
    void compiledCataloguesLoad_data();
    void compiledCataloguesLoad();
};

void TestTranslations::everyEntryFinished_data()
{
    QTest::addColumn<QString>("path");
    // Rows are named like ja/name.ts, so a failure names the language and the catalogue.
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ja")})
        for (const QString &path : catalogues(language))
            QTest::newRow(qPrintable(language + QLatin1Char('/') + QFileInfo(path).fileName())) << path;
}

void TestTranslations::everyEntryFinished()
{
    QFETCH(QString, path);
    QString error;
    const QList<Entry> entries = readCatalogue(path, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QStringList bad;
    for (const Entry &e : entries)
        if (e.unfinished || e.translation.trimmed().isEmpty())
            bad << e.context + QStringLiteral(": ") + e.source;
    QVERIFY2(bad.isEmpty(), qPrintable(QStringLiteral("unfinished entries:\n  ") + bad.join(QStringLiteral("\n  "))));
}

void TestTranslations::languagesCoverTheSameTexts()
{
    const auto keys = [](const QString &language) {
        QSet<QString> set;
        for (const QString &path : catalogues(language)) {
            QString error;
            for (const Entry &e : readCatalogue(path, &error))
                set.insert(e.context + QLatin1Char('\x1f') + e.source);
        }
        return set;
    };
    const QSet<QString> en = keys(QStringLiteral("en"));
    const QSet<QString> ja = keys(QStringLiteral("ja"));
    QStringList onlyOne;
    // Differences are taken both ways, so the message says which language lacks each text.
    for (const QString &k : en - ja)
        onlyOne << QStringLiteral("English only: ") + k;
    for (const QString &k : ja - en)
        onlyOne << QStringLiteral("Japanese only: ") + k;
    QVERIFY2(onlyOne.isEmpty(), qPrintable(onlyOne.join(QLatin1Char('\n'))));
}

void TestTranslations::compiledCataloguesLoad_data()
{
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QString>("none");
    QTest::newRow("English") << QStringLiteral(":/Language/QT_English.qm") << QStringLiteral("None");
    // An empty expected text means only that some translation is returned; the exact value is
    // checked for English alone.
    QTest::newRow("Japanese") << QStringLiteral(":/Language/QT_Japanese.qm") << QString();
}

void TestTranslations::compiledCataloguesLoad()
{
    QFETCH(QString, resource);
    QFETCH(QString, none);
    QTranslator translator;
    QVERIFY2(translator.load(resource), qPrintable(resource));
    // Looks up a fixed source text in the Tovrin context; for English it must come out exactly as
    // None.
    const QString text = translator.translate("Tovrin", "空");
    QVERIFY(!text.isEmpty());
    if (!none.isEmpty())
        QCOMPARE(text, none);
}

QTEST_GUILESS_MAIN(TestTranslations)
#include "test_translations.moc"
