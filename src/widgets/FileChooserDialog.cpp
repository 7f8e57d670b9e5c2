#include "widgets/FileChooserDialog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QRegularExpression>
#include <QStyle>
#include <QTreeView>

namespace {
// The columns of Qt's file list.
enum Column { kName = 0, kSize = 1, kType = 2, kDate = 3, kColumns = 4 };
// Room for about this many average characters of a file name.
constexpr int kNameChars = 28;

// Sizes and dates in the default locale. Qt's model writes them in the
// system's, whatever language the program speaks ("300 字节" in an English
// window on a Chinese desktop).
class ProgramLocaleColumns : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files || (index.column() != kSize && index.column() != kDate))
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        if (index.column() == kDate)
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        if (files->isDir(source))
            return QIdentityProxyModel::data(index, role);
        return QLocale().formattedDataSize(files->size(source));
    }
};

// The widest texts each column shows in the program's language.
QStringList SampleTexts(int column, const QStringList &suffixes)
{
    const QLocale locale;
    switch (column) {
    case kSize: {
        // Just below each unit: the longest number of bytes, KiB, MiB and GiB.
        QStringList sizes;
        for (int power = 1; power <= 4; ++power)
            sizes << locale.formattedDataSize((qint64(1) << (10 * power)) - 1);
        return sizes;
    }
    case kType: {
        // The words of Qt's file list, from Qt's own catalogue like the
        // dialog's; named through a variable so that ours do not take them in.
        const char *const qtContext = "QFileDialog";
        QStringList types{QCoreApplication::translate(qtContext, "Folder", "All other platforms"),
                          QCoreApplication::translate(qtContext, "File")};
        for (const QString &suffix : suffixes)
            types << QCoreApplication::translate(qtContext, "%1 File").arg(suffix);
        return types;
    }
    case kDate: {
        const QDate date(2000, 12, 28);
        return {locale.toString(QDateTime(date, QTime(23, 58)), QLocale::ShortFormat),
                locale.toString(QDateTime(date, QTime(11, 58)), QLocale::ShortFormat)};
    }
    default:
        return {};
    }
}

// "Preset files (*.jssh *.jsah)" gives jssh and jsah.
QStringList FilterSuffixes(const QStringList &filters)
{
    static const QRegularExpression suffix(QStringLiteral("\\*\\.([^\\s;*()]+)"));
    QStringList suffixes;
    QRegularExpressionMatchIterator it = suffix.globalMatch(filters.join(QLatin1Char(' ')));
    while (it.hasNext())
        suffixes << it.next().captured(1);
    return suffixes;
}
} // namespace

FileChooserDialog::FileChooserDialog(QWidget *parent, const QString &caption, const QString &directory,
                                     const QString &filter)
    : QFileDialog(parent, caption, directory, filter)
{
    setOption(QFileDialog::DontUseNativeDialog);
    setProxyModel(new ProgramLocaleColumns(this));
}

QString FileChooserDialog::chosenFile()
{
    if (exec() != QDialog::Accepted)
        return QString();
    return selectedFiles().value(0);
}

// The list's width is known only now, with the dialog laid out and before it
// is mapped: the dialog widens by what the columns lack, about its centre.
void FileChooserDialog::showEvent(QShowEvent *event)
{
    QFileDialog::showEvent(event);
    fitColumns();
}

int FileChooserDialog::columnWidthFor(const QTreeView *list, int column) const
{
    const QFontMetrics metrics(list->font());
    if (column == kName)
        return metrics.averageCharWidth() * kNameChars;
    // The item view's text margin on either side, and a little air.
    const int margin = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1)
                       + metrics.averageCharWidth();
    int width = list->header()->sectionSizeHint(column);
    for (const QString &text : SampleTexts(column, FilterSuffixes(nameFilters())))
        width = qMax(width, metrics.horizontalAdvance(text) + margin);
    return width;
}

void FileChooserDialog::fitColumns()
{
    auto *list = findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!list)
        return;
    QHeaderView *header = list->header();
    int needed = 0;
    for (int column = 0; column < kColumns && column < header->count(); ++column) {
        const int width = columnWidthFor(list, column);
        needed += width;
        if (column != kName)
            header->resizeSection(column, width);
    }
    // The name takes what the other columns leave, so a wider dialog shows longer names.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(kName, QHeaderView::Stretch);
    // Room for the scroll bar a full folder shows.
    const int available = list->contentsRect().width()
                          - list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    const int lacking = needed - available;
    if (lacking <= 0)
        return;
    setGeometry(geometry().adjusted(-lacking / 2, 0, lacking - lacking / 2, 0));
}
