#include "app/widgets/programicon.h"

namespace keyloft::app {

QIcon programIcon()
{
    // The drawing first: it picks the scalable engine when one is installed, which
    // then also takes the image; without it the image alone serves.
    QIcon icon;
    icon.addFile(QStringLiteral(":/keyloft/icons/keyloft.svg"));
    icon.addFile(QStringLiteral(":/keyloft/icons/keyloft-32.png"), QSize(32, 32));
    return icon;
}

} // namespace keyloft::app
