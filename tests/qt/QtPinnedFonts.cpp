// Text layouts in these tests (print column widths, page breaks, pixel
// probes) depend on font metrics: the test process sees only the fonts the
// program maps to, whatever else the machine has installed.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "QtTestUtil.h"
#include "support/PeerTools.h"

namespace qt_pinned_fonts {

namespace {

const char* const PinnedFontDirs[] = {"/usr/share/fonts/opentype/ipafont-gothic",
                                      "/usr/share/fonts/truetype/liberation2"};

// Runs before main, so before Qt reads the font configuration.
struct TPinFonts {
    TPinFonts()
    {
        const char* own = std::getenv("FONTCONFIG_FILE");
        if ((own && *own) || !std::filesystem::exists(PinnedFontDirs[0]))
            return;
        char dir[] = "/tmp/wendolax-fonts-XXXXXX";
        if (!mkdtemp(dir))
            return;
        std::string conf = std::string(dir) + "/fonts.conf";
        std::ofstream out(conf);
        out << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n";
        for (const char* d : PinnedFontDirs)
            if (std::filesystem::exists(d))
                out << "  <dir>" << d << "</dir>\n";
        out << "  <cachedir>" << dir << "</cachedir>\n</fontconfig>\n";
        out.close();
        setenv("FONTCONFIG_FILE", conf.c_str(), 1);
        Dir = dir;
    }
    ~TPinFonts()
    {
        std::error_code ec;
        if (!Dir.empty())
            std::filesystem::remove_all(Dir, ec);
    }
    std::string Dir;
};
const TPinFonts PinFontsAtStart;

// Qt's own names for the default faces; they resolve to the fonts above.
bool Generic(const QString& F) { return F == "Sans Serif" || F == "Serif" || F == "Monospace"; }

}  // namespace

TEST(QtPinnedFonts, OnlyTheMappedFontsAreKnown)
{
    if (!peer::HasInstalled(PinnedFontDirs[0], "fonts-ipafont-gothic", "tools/packages.txt"))
        GTEST_SKIP() << "fonts-ipafont-gothic is not installed";
    StartQtHost();
    const QStringList families = QFontDatabase::families();
    EXPECT_TRUE(families.contains("IPAGothic"));
    EXPECT_TRUE(families.contains("IPAPGothic"));
    for (const QString& f : families)
        EXPECT_TRUE(f.startsWith("IPA") || f.startsWith("Liberation") || Generic(f)) << f.toStdString();
}

}  // namespace qt_pinned_fonts
