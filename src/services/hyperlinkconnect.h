// SPDX-License-Identifier: MIT
#pragma once

#include "services/linkopener.h"

#include <QUrl>

#include <functional>

namespace sabilot {

class MessageBoxes;

// Opens addresses with the system's handler and tells the user when that fails, in the two
// messages of the program. The launch itself is a replaceable backend so tests start nothing.
class HyperlinkConnect final : public LinkOpener {
public:
    // Starts the handler for a URL; true when it started.
    using Backend = std::function<bool(const QUrl& url)>;

    // With the system's backend, QDesktopServices::openUrl.
    explicit HyperlinkConnect(MessageBoxes& messages);
    HyperlinkConnect(MessageBoxes& messages, Backend backend);

    // showState is accepted for the callers' sake; the desktop decides how a handler shows.
    bool openLink(QWidget* owner, const QString& address, int showState) override;

    // The address as the handler gets it: a bare mail address becomes mailto:, a file name an
    // absolute file URL (a relative name is taken in the program's folder).
    static QUrl toUrl(const QString& address);
    // Whether the desktop has a handler for the kind of address.
    static bool hasHandler(const QUrl& url);

private:
    MessageBoxes& m_messages;
    Backend m_backend;
};

} // namespace sabilot
