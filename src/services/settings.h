// SPDX-License-Identifier: MIT
#pragma once

#include <QSettings>
#include <QString>

namespace sabilot {

// The maker's addresses and the submission service. All on reserved example domains: the
// program has no real service behind them.
inline const QString siteAddress = QStringLiteral("https://www.example.org/sabilot");
// A mail address shown as is; opened as mailto:.
inline const QString contactAddress = QStringLiteral("sabilot@example.org");
inline const QString developerName = QStringLiteral("Tesbrook Software");
inline const QString top20SiteAddress = QStringLiteral("https://top20.example.org");
// Scheme and host of the form-mail service; the page appends the service's fixed path.
inline const QString formMailAddress = QStringLiteral("https://forms.example.net");
inline const QString recipientAddress = QStringLiteral("top20@example.org");
// Where the player's choices are kept between runs.
inline QSettings programSettings() {
    return QSettings(QStringLiteral("Sabilot"), QStringLiteral("Sabilot"));
}

// Every character of the submission record is lowered by this much; the reader raises it back.
inline constexpr int scrambleAmount = 3;

} // namespace sabilot
