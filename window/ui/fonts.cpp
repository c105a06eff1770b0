/*
 * Builds a QFont for one of three faces from an ordered list of family names. The first name is
 * the font's family and the whole list is set as its fallback families, with the size given in
 * pixels.
 */
#include "window/ui/fonts.h"

#include <QStringList>

namespace bq::ui {

namespace {

// Each face of the design first, then what a Linux desktop has in its place.
const char* const kGothic[] = {"ＭＳ ゴシック",         "MS Gothic",   "IPAGothic",           "VL Gothic",
                               "Noto Sans Mono CJK JP", "TakaoGothic", "Droid Sans Fallback", "Monospace"};
const char* const kPGothic[] = {"ＭＳ Ｐゴシック",  "MS PGothic",   "IPAPGothic",          "VL PGothic",
                                "Noto Sans CJK JP", "TakaoPGothic", "Droid Sans Fallback", "Sans Serif"};
const char* const kTahoma[] = {"Tahoma", "DejaVu Sans"};

QStringList families(UiFace face) {
    QStringList out;
    auto add = [&out](const auto& names) {
        for (const char* n : names) out << QString::fromUtf8(n);
    };
    switch (face) {
        case UiFace::Gothic:
            add(kGothic);
            break;
        case UiFace::PGothic:
            add(kPGothic);
            break;
        case UiFace::Tahoma:
            add(kTahoma);
            // The proportional gothic list follows the Latin faces, so glyphs they lack are looked
            // up there.
            add(kPGothic);  // Japanese note titles
            break;
    }
    return out;
}

}  // namespace

QFont uiFont(UiFace face, int pixelSize) {
    const QStringList list = families(face);
    // Each of the three faces yields at least two names, so constFirst has an entry.
    QFont f(list.constFirst());
    f.setFamilies(list);
    f.setPixelSize(pixelSize);
    return f;
}

}  // namespace bq::ui
