// SPDX-License-Identifier: MIT
#include "table/remarks.h"

#include "services/settings.h"

namespace sabilot {

// Picks the remark for an index: 0 to 7 come from the fixed table, and every other value,
// negatives included, gives the ninth, which is put together from siteAddress at each call.
QString idleRemark(int index) {
    static const char* const remarks[8] = {
        "Don't just sit there hit the 3 clubs",     "Wakeup!!",
        "La la la la la la ... BOMM!! Hit Now!",    "Don't know how to play? Click Help.",
        "U Don't know how to click Help?!",         "Click the 3 flowers card then click DROP",
        "You're still waiting for my message uh?!", "Ohh.. Don't forget to visit my site.",
    };
    if (index >= 0 && index < 8)
        return QString::fromLatin1(remarks[index]);
    return QStringLiteral("Visit ") + siteAddress;
}

} // namespace sabilot
