// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QWidget;

namespace sabilot {

// Hands a web address, a mail address or a local page to the system's handler. The real one is
// HyperlinkConnect; tests record the addresses instead of starting a browser.
class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    // True when a handler started; otherwise the failure was shown to the user.
    virtual bool openLink(QWidget* owner, const QString& address, int showState) = 0;
};

} // namespace sabilot
