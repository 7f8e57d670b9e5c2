/*
 * Maps the eighteen mixer rows to nMix bytes and to translated names. The first twelve rows are
 * the numbered high-level inputs, placed in order from MIX_HILEVEL_FIRST; the last six take their
 * bytes from a fixed table. Two parallel string tables hold the same texts under two translation
 * contexts, and RowText chooses either the base name plus a number or a named entry.
 */
#include "pages/mixer/MixRows.h"

#include "model/Records.h"

#include <QCoreApplication>

namespace {
constexpr int kHighLevelRows = 12;
constexpr int kNamedRows = kMixRows - kHighLevelRows;
constexpr int kMaskedWithTen = 10;      // high-level 11 and 12
constexpr int kMaskedWithTwelve = 12;   // low-level left and right

// Entry i belongs to row 12 + i.
constexpr int kNamedRowByte[kNamedRows] = {MIX_LOWLEVEL_L, MIX_LOWLEVEL_R, MIX_OPTCOA_L,
                                           MIX_OPTCOA_R,   MIX_BLUETOOTH_L, MIX_BLUETOOTH_R};

// The page's labels and the cells' tool tips keep their texts in contexts of
// their own; element 0 is followed by the input number.
const char *const kPageNames[kNamedRows + 1] = {
    QT_TRANSLATE_NOOP("MixerForm", "高电平"),       QT_TRANSLATE_NOOP("MixerForm", "低电平左"),
    QT_TRANSLATE_NOOP("MixerForm", "低电平右"),     QT_TRANSLATE_NOOP("MixerForm", "光纤/同轴左"),
    QT_TRANSLATE_NOOP("MixerForm", "光纤/同轴右"),  QT_TRANSLATE_NOOP("MixerForm", "蓝牙左"),
    QT_TRANSLATE_NOOP("MixerForm", "蓝牙右"),
};
const char *const kColumnNames[kNamedRows + 1] = {
    QT_TRANSLATE_NOOP("MixRouteWidget", "高电平"),       QT_TRANSLATE_NOOP("MixRouteWidget", "低电平左"),
    QT_TRANSLATE_NOOP("MixRouteWidget", "低电平右"),     QT_TRANSLATE_NOOP("MixRouteWidget", "光纤/同轴左"),
    QT_TRANSLATE_NOOP("MixRouteWidget", "光纤/同轴右"),  QT_TRANSLATE_NOOP("MixRouteWidget", "蓝牙左"),
    QT_TRANSLATE_NOOP("MixRouteWidget", "蓝牙右"),
};

QString RowText(int row, const char *context, const char *const names[])
{
    if (row < 0 || row >= kMixRows)
        return QString();
    // Example: row 4 gives the translated high-level name followed by 5.
    if (row < kHighLevelRows)
        return QCoreApplication::translate(context, names[0]) + QString::number(row + 1);
    // Example: row 15 uses names[4], optical/coaxial right.
    return QCoreApplication::translate(context, names[row - kHighLevelRows + 1]);
}
} // namespace

int MixRowByte(int row)
{
    if (row < 0 || row >= kMixRows)
        return -1;
    // Example: row 3 gives MIX_HILEVEL_FIRST + 3; rows out of range give -1.
    if (row < kHighLevelRows)
        return MIX_HILEVEL_FIRST + row;
    return kNamedRowByte[row - kHighLevelRows];
}

int FirstMaskedMixRow(int hiNum)
{
    // Only 0 means ten inputs. Any other value masks the low-level rows 12 and 13.
    return hiNum == 0 ? kMaskedWithTen : kMaskedWithTwelve;
}

bool IsMaskedMixRow(int row, int hiNum)
{
    const int first = FirstMaskedMixRow(hiNum);
    // Exactly two adjacent rows are masked for any hiNum.
    return row == first || row == first + 1;
}

QString MixRowName(int row)
{
    return RowText(row, "MixerForm", kPageNames);
}

QString MixRowToolTip(int row)
{
    return RowText(row, "MixRouteWidget", kColumnNames);
}
