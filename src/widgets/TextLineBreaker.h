#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Splits a message into lines that each fit a width, breaking where a reader
// would: after sentence and clause punctuation first, at spaces in Latin text,
// at phrase boundaries inside Chinese and Japanese (after a hiragana particle,
// between script changes), and inside a word only when nothing else fits.
// No line starts with closing punctuation or a small kana, none ends with an
// opening bracket, and none is a short tail of one or two characters while a
// better break exists. Widget-free: the caller measures.
class TextLineBreaker
{
public:
    using Advance = std::function<int(const QString &)>;

    // `advance` gives the drawn width of a text. At most `maxLines` lines when
    // the text can be broken that way (0: no limit); a text that cannot keeps
    // every line within the width and takes the lines it needs. Explicit line
    // feeds are kept.
    static QStringList BreakLines(const QString &text, int width, int maxLines, const Advance &advance);
    // Test seam: the lines weighed by every break so far, each by the widths
    // of its characters (the measuring itself goes through `advance`).
    static qint64 LinesWeighed();

private:
    // The cost of a break between two characters that are not spaces.
    static int BreakPenalty(QChar before, QChar after);
    static QStringList BreakParagraph(const QString &text, int width, int maxLines, const Advance &advance);
};
