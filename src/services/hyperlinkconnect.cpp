// SPDX-License-Identifier: MIT
#include "services/hyperlinkconnect.h"

#include "services/messageboxes.h"
#include "services/programcontext.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace sabilot {

// Turns an address into a URL, checks that it can be opened and hands it to the backend. openLink
// runs the steps in order: toUrl, then hasHandler, then a look for the file if the URL is local,
// and the backend last. The first step that fails picks the message, which goes to the user
// through the message boxes.
HyperlinkConnect::HyperlinkConnect(MessageBoxes& messages)
    : HyperlinkConnect(messages, [](const QUrl& url) { return QDesktopServices::openUrl(url); }) {}

HyperlinkConnect::HyperlinkConnect(MessageBoxes& messages, Backend backend)
    : m_messages(messages)
    , m_backend(std::move(backend)) {}

// The scheme test comes first, so an address that already has one is not given mailto: or a
// folder. "C:/help.htm" has only one letter before the colon and goes on to the file case.
QUrl HyperlinkConnect::toUrl(const QString& address) {
    // Two letters at least, so that a drive letter is not taken for a scheme.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (scheme.match(address).hasMatch())
        return QUrl(address);
    if (address.contains(QLatin1Char('@')) && !address.contains(QLatin1Char('/')))
        return QUrl(QStringLiteral("mailto:") + address);
    const QString path = QFileInfo(address).isAbsolute()
                             ? address
                             : QDir(QCoreApplication::applicationDirPath()).filePath(address);
    return QUrl::fromLocalFile(QDir::cleanPath(path));
}

bool HyperlinkConnect::hasHandler(const QUrl& url) {
    // No handler: any scheme but web, mail and file, the kinds every desktop opener serves.
    static const QStringList known = {QStringLiteral("http"), QStringLiteral("https"),
                                      QStringLiteral("mailto"), QStringLiteral("file")};
    return url.isValid() && known.contains(url.scheme().toLower());
}

bool HyperlinkConnect::openLink(QWidget* owner, const QString& address, int) {
    const QUrl url = toUrl(address);
    QString message;
    // A missing local file is caught before the backend is called, so nothing is launched for it.
    // An empty message afterwards means that the backend reported a start.
    if (!hasHandler(url))
        message = AppTitle + QStringLiteral(" could not find a file association for ") + address +
                  QStringLiteral(" on your system. ");
    else if ((url.isLocalFile() && !QFileInfo::exists(url.toLocalFile())) || !m_backend(url))
        message = AppTitle + QStringLiteral(" had a problem running your web browser.");
    if (message.isEmpty())
        return true;
    m_messages.show(owner, MessageIcon::Stop, QStringLiteral("Browser unavailable"), message);
    return false;
}

} // namespace sabilot
