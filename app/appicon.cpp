/*
 * Builds the program's icon from one resource image per pixel size.
 */
#include "app/appicon.h"

namespace bq::ui {

QIcon programIcon() {
    QIcon icon;
    // For example, size 32 adds ":/icons/32.png" as the 32x32 picture.
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    return icon;
}

}  // namespace bq::ui
