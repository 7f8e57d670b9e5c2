#include "widgets/TextLineBreaker.h"

#include <QHash>
#include <QVector>

#include <limits>

namespace {
// A break that is not allowed at all (taken only when a single character is
// wider than the width) and a break inside a Latin word.
constexpr int kForbidden = 1000000;
constexpr int kInsideWord = 100000;
// Break costs, best first.
constexpr int kSentence = 0;        // after 。？！ or ". "
constexpr int kClause = 5;          // after ，；： or ", "
constexpr int kEnumeration = 15;    // after 、 or a closing bracket, before an opening one
constexpr int kSpace = 20;          // a space in Latin text
constexpr int kAfterParticle = 30;  // hiragana, then kanji, katakana or Latin: a Japanese phrase ends
constexpr int kScriptChange = 60;   // Latin beside kanji or katakana
constexpr int kKanaKanji = 80;      // katakana beside kanji
constexpr int kChineseHint = 100;   // before a word that opens a Chinese phrase, after one that closes it
constexpr int kInsideHan = 200;     // between two Chinese characters
constexpr int kInsideKana = 300;    // inside a katakana word, before okurigana or a particle

// Line costs: every line, a line of one or two characters, a line that joins
// the end of one sentence or clause to part of the next, and the unused width
// of each line (centred lines read best when even).
constexpr double kLine = 10;
constexpr double kShortLine = 2000;
constexpr double kStraddle = 150;
constexpr double kBalance = 50;
constexpr int kShortLineChars = 3;

bool inRange(QChar c, ushort from, ushort to)
{
    return c.unicode() >= from && c.unicode() <= to;
}

bool isHan(QChar c)
{
    return inRange(c, 0x3400, 0x4DBF) || inRange(c, 0x4E00, 0x9FFF) || inRange(c, 0xF900, 0xFAFF)
        || inRange(c, 0x3005, 0x3007) || c.isSurrogate();
}

bool isHiragana(QChar c)
{
    return inRange(c, 0x3041, 0x3096) || inRange(c, 0x309D, 0x309F);
}

bool isKatakana(QChar c)
{
    return inRange(c, 0x30A1, 0x30FA) || inRange(c, 0x30FC, 0x30FF) || inRange(c, 0x31F0, 0x31FF)
        || inRange(c, 0xFF66, 0xFF9D);
}

// Chinese and Japanese characters and their full-width punctuation.
bool isWide(QChar c)
{
    return inRange(c, 0x2E80, 0x9FFF) || inRange(c, 0xF900, 0xFAFF) || inRange(c, 0xFE30, 0xFE4F)
        || inRange(c, 0xFF00, 0xFFEF) || c.isSurrogate();
}

bool isOneOf(QChar c, const char16_t *set)
{
    for (const char16_t *p = set; *p; ++p) {
        if (c.unicode() == *p)
            return true;
    }
    return false;
}

// Closing punctuation: ends what comes before it.
bool isClosing(QChar c)
{
    return isOneOf(c, u"。，、．？！；：）」』】〉》〕］｝〙〗・…‥％,.?!;:)]}\u201D\u2019%");
}

// Never at the start of a line: closing punctuation, small kana, the long-vowel and repeat marks.
bool isNoStart(QChar c)
{
    return isClosing(c) || isOneOf(c, u"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶー々ゝゞヽヾ")
        || inRange(c, 0x31F0, 0x31FF) || inRange(c, 0xFF67, 0xFF70) || c.isLowSurrogate();
}

// Never at the end of a line: opening brackets.
bool isNoEnd(QChar c)
{
    return isOneOf(c, u"（「『【〈《〔［｛〘〖([{\u201C\u2018") || c.isHighSurrogate();
}

bool isSentenceEnd(QChar c)
{
    return isOneOf(c, u"。？！．.?!…");
}

bool isClauseEnd(QChar c)
{
    return isOneOf(c, u"，；：,;:");
}

bool isAsciiPunctuation(QChar c)
{
    return isOneOf(c, u",.?!;:)]}");
}

// Part of a Latin word: letters, digits and the signs that join them ("6dB/Oct", "High-level").
bool isLatinWord(QChar c)
{
    return !c.isSpace() && !isWide(c);
}

// Words after which (the first list) or before which (the second) a Chinese phrase break reads naturally.
bool endsChinesePhrase(QChar c)
{
    return isOneOf(c, u"的了后");
}

bool opensChinesePhrase(QChar c)
{
    return isOneOf(c, u"即将把被并或和与及从使让请");
}

// A break at the spaces between `before` and the word at `at`.
int SpacePenalty(QChar before)
{
    if (isSentenceEnd(before))
        return kSentence;
    if (isClauseEnd(before))
        return kClause;
    if (isClosing(before))
        return kEnumeration;
    return kSpace;
}

int VisibleChars(const QString &line)
{
    int n = 0;
    for (QChar c : line) {
        if (!c.isSpace() && !c.isLowSurrogate())
            ++n;
    }
    return n;
}

// widths[i]: the drawn width of the first i characters in 1/kSubPixels of a
// pixel, summed character by character (a surrogate pair counts once); each
// character is measured once, as a row of kSubPixels of it.
constexpr int kSubPixels = 16;

QVector<qint64> PrefixWidths(const QString &text, const TextLineBreaker::Advance &advance)
{
    QHash<QString, int> measured;
    QVector<qint64> widths(text.size() + 1, 0);
    for (int i = 0; i < text.size(); ++i) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const bool second = text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate();
        int width = 0;
        if (!second) {
            const QString character = text.mid(i, pair ? 2 : 1);
            auto it = measured.find(character);
            if (it == measured.end())
                it = measured.insert(character, advance(character.repeated(kSubPixels)));
            width = it.value();
        }
        widths[i + 1] = widths.at(i) + width;
    }
    return widths;
}

// visible[i]: the visible characters among the first i.
QVector<int> PrefixVisible(const QString &text)
{
    QVector<int> visible(text.size() + 1, 0);
    for (int i = 0; i < text.size(); ++i)
        visible[i + 1] = visible.at(i) + (text.at(i).isSpace() || text.at(i).isLowSurrogate() ? 0 : 1);
    return visible;
}

struct Candidate {
    int end;      // where the line before the break ends
    int start;    // where the next line starts (after the spaces of a space break)
    int penalty;
};

// costs[a][j] is the cost of the line from break candidate a to candidate
// a + 1 + j, for the lines from a that fit; the last candidate is the text's end.
using LineCosts = QVector<QVector<double>>;
constexpr double kNoBreak = std::numeric_limits<double>::infinity();

qint64 s_nLinesWeighed = 0;

// The line starts, back from the end, of the cheapest break into any number of lines.
QVector<int> CheapestBreak(const LineCosts &costs)
{
    const int last = costs.size() - 1;
    QVector<double> best(costs.size(), kNoBreak);
    QVector<int> from(costs.size(), -1);
    best[0] = 0;
    for (int a = 0; a < last; ++a) {
        if (best.at(a) == kNoBreak)
            continue;
        for (int j = 0; j < costs.at(a).size(); ++j) {
            const int b = a + 1 + j;
            const double cost = best.at(a) + costs.at(a).at(j);
            if (cost < best.at(b)) {
                best[b] = cost;
                from[b] = a;
            }
        }
    }
    QVector<int> starts;
    for (int b = last; b > 0 && from.at(b) >= 0; b = from.at(b))
        starts.append(from.at(b));
    return starts;
}

// The same with at most `limit` lines; empty when the text needs more.
QVector<int> CheapestBreakWithin(const LineCosts &costs, int limit)
{
    const int last = costs.size() - 1;
    // best[k][b]: the cheapest k lines from the start to candidate b.
    QVector<QVector<double>> best(limit + 1, QVector<double>(costs.size(), kNoBreak));
    QVector<QVector<int>> from(limit + 1, QVector<int>(costs.size(), -1));
    best[0][0] = 0;
    int lines = -1;
    for (int k = 1; k <= limit; ++k) {
        for (int a = 0; a < last; ++a) {
            if (best.at(k - 1).at(a) == kNoBreak)
                continue;
            for (int j = 0; j < costs.at(a).size(); ++j) {
                const int b = a + 1 + j;
                const double cost = best.at(k - 1).at(a) + costs.at(a).at(j);
                if (cost < best.at(k).at(b)) {
                    best[k][b] = cost;
                    from[k][b] = a;
                }
            }
        }
        if (best.at(k).at(last) < kNoBreak && (lines < 0 || best.at(k).at(last) < best.at(lines).at(last)))
            lines = k;
    }
    QVector<int> starts;
    for (int b = last, k = lines; k > 0; --k) {
        starts.append(from.at(k).at(b));
        b = starts.last();
    }
    return starts;
}
} // namespace

int TextLineBreaker::BreakPenalty(QChar before, QChar after)
{
    if (isNoStart(after) || isNoEnd(before))
        return kForbidden;
    if (isWide(before) && isSentenceEnd(before))
        return kSentence;
    if (isWide(before) && isClauseEnd(before))
        return kClause;
    if (isWide(before) && isClosing(before))
        return kEnumeration;
    if (isAsciiPunctuation(before))
        // "1.4" or "a,b" is one word; before Chinese or Japanese the sign ends a clause.
        return isWide(after) ? kClause : kInsideWord;
    if (isNoEnd(after))
        return isWide(after) ? kEnumeration : kInsideWord;
    if (isHiragana(after))
        return kInsideKana;
    if (isHiragana(before))
        return kAfterParticle;
    if (isLatinWord(before) && isLatinWord(after))
        return kInsideWord;
    if (isLatinWord(before) != isLatinWord(after))
        return kScriptChange;
    if (isKatakana(before) && isKatakana(after))
        return kInsideKana;
    if (isKatakana(before) != isKatakana(after))
        return kKanaKanji;
    // "将把": the second word belongs to the phrase the first one opened.
    if (isHan(before) && isHan(after)
        && (endsChinesePhrase(before) || (opensChinesePhrase(after) && !opensChinesePhrase(before))))
        return kChineseHint;
    return kInsideHan;
}

qint64 TextLineBreaker::LinesWeighed()
{
    return s_nLinesWeighed;
}

QStringList TextLineBreaker::BreakLines(const QString &text, int width, int maxLines, const Advance &advance)
{
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    if (paragraphs.size() == 1)
        return BreakParagraph(text, width, maxLines, advance);
    QStringList lines;
    for (const QString &paragraph : paragraphs)
        lines += BreakParagraph(paragraph, width, 0, advance);
    return lines;
}

QStringList TextLineBreaker::BreakParagraph(const QString &raw, int width, int maxLines, const Advance &advance)
{
    const QString text = raw.trimmed();
    const int n = text.size();
    if (n == 0)
        return {QString()};

    QVector<Candidate> cands{{0, 0, kSentence}};
    for (int i = 1; i < n; ++i) {
        const QChar before = text.at(i - 1);
        const QChar after = text.at(i);
        if (after.isSpace()) {
            if (before.isSpace())
                continue;
            int next = i;
            while (next < n && text.at(next).isSpace())
                ++next;
            cands.append({i, next, SpacePenalty(before)});
        } else if (!before.isSpace()) {
            int penalty = BreakPenalty(before, after);
            // "11、12": a list of numbers reads as one.
            if (before == QChar(0x3001) && i >= 2 && text.at(i - 2).isDigit() && after.isDigit())
                penalty = kInsideHan;
            cands.append({i, i, penalty});
        }
    }
    cands.append({n, n, kSentence});
    const int m = cands.size();
    const int last = m - 1;
    const bool shortText = VisibleChars(text) < kShortLineChars;
    // A line that holds the end of a sentence or clause should itself begin and end at one.
    const auto clean = [&](int k) { return k == 0 || k == last || cands.at(k).penalty <= kClause; };

    // The cost of every line that fits, from candidate a to the candidates
    // after it: costs[a][j] is the line from a to a + 1 + j. The lines are
    // weighed by the widths of their characters, and a line that would not
    // fit ends the list, since every longer one from a is wider still: the
    // search never looks further than a line can reach. Only the lines it
    // chooses are measured whole; one that turns out too wide (kerning) is
    // ruled out, with the longer ones from its start, and the search runs again.
    const QVector<qint64> widths = PrefixWidths(text, advance);
    const QVector<int> visible = PrefixVisible(text);
    const qint64 room = qint64(width) * kSubPixels;
    LineCosts costs(m);
    for (int a = 0; a < last; ++a) {
        bool strongInside = false;
        for (int b = a + 1; b < m; ++b) {
            const qint64 drawn = widths.at(cands.at(b).end) - widths.at(cands.at(a).start);
            const int chars = visible.at(cands.at(b).end) - visible.at(cands.at(a).start);
            ++s_nLinesWeighed;
            // A single character wider than the width takes a line of its own.
            if (drawn > room && chars > 1)
                break;
            if (b > a + 1 && cands.at(b - 1).penalty <= kClause)
                strongInside = true;
            double cost = kLine + (b == last ? 0 : cands.at(b).penalty);
            if (chars < kShortLineChars && !shortText)
                cost += kShortLine;
            if (strongInside && !(clean(a) && clean(b)))
                cost += kStraddle;
            if (width > 0) {
                const double slack = double(qMax<qint64>(0, room - drawn)) / room;
                cost += kBalance * slack * slack;
            }
            costs[a].append(cost);
        }
    }

    const auto lineOf = [&](int a, int b) { return text.mid(cands.at(a).start, cands.at(b).end - cands.at(a).start); };
    QVector<int> starts;
    for (bool measuredWhole = false; !measuredWhole;) {
        starts.clear();
        if (maxLines > 0)
            starts = CheapestBreakWithin(costs, qMin(maxLines, last));
        if (starts.isEmpty())
            starts = CheapestBreak(costs);
        measuredWhole = true;
        for (int b = last, i = 0; i < starts.size(); ++i) {
            const int a = starts.at(i);
            const QString line = lineOf(a, b);
            if (VisibleChars(line) > 1 && advance(line) > width) {
                costs[a].resize(b - a - 1);
                measuredWhole = false;
            }
            b = a;
        }
    }

    QStringList result;
    for (int b = last, i = 0; i < starts.size(); ++i) {
        const int a = starts.at(i);
        result.prepend(lineOf(a, b).trimmed());
        b = a;
    }
    return result;
}
