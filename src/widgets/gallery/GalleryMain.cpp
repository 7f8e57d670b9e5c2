// The main program of every gallery: renders the sheets compiled into it,
// offscreen, in one language.
// Usage: zelk_gallery_<area> <zh|en|ja> <output folder>

#include "widgets/gallery/GallerySheet.h"

#include "app/Startup.h"
#include "model/ParamImage.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {
struct RegisteredSheet
{
    const char *title;
    GallerySheetFunction function;
};

// Keyed by the sheet name, so a program renders its sheets in a fixed order
// whatever order the static registrations ran in.
std::map<std::string, RegisteredSheet> &registry()
{
    static std::map<std::string, RegisteredSheet> sheets;
    return sheets;
}
} // namespace

GallerySheetRegistration::GallerySheetRegistration(const char *name, const char *title,
                                                   GallerySheetFunction function)
{
    if (!registry().emplace(name, RegisteredSheet{title, function}).second) {
        std::fprintf(stderr, "gallery: two sheets are named %s\n", name);
        std::exit(2);
    }
}

int main(int argc, char **argv)
{
    InitParamMemory();
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    const int language = args.size() == 3 ? LanguageFromTag(args.at(1)) : LANG_UNSET;
    if (language == LANG_UNSET) {
        std::fprintf(stderr, "usage: %s <zh|en|ja> <output folder>\n", argv[0]);
        return 2;
    }
    const QString dir = args.at(2);
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "gallery: cannot make %s\n", qPrintable(dir));
        return 1;
    }
    ApplyProgramLook();
    ApplyLanguage(language);

    int failed = 0;
    for (const auto &[name, sheet] : registry()) {
        GallerySheet page(QStringLiteral("%1  [%2]").arg(QString::fromUtf8(sheet.title), args.at(1)));
        sheet.function(page);
        const QString path = QStringLiteral("%1/%2.png").arg(dir, QString::fromStdString(name));
        if (!page.save(path)) {
            std::fprintf(stderr, "gallery: cannot write %s\n", qPrintable(path));
            ++failed;
        }
    }
    std::printf("gallery: %zu sheets in %s\n", registry().size(), qPrintable(dir));
    return failed ? 1 : 0;
}
