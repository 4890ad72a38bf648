// SPDX-License-Identifier: MIT
#include "services/hyperlinkconnect.h"

#include "services/messageboxes.h"
#include "services/scheduler.h"
#include "services/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace sabilot {
namespace {

// Checks how openLink turns an address into a URL, whether that URL reaches the launcher, and what
// the player is told when it does not open. The launcher is a lambda that records the URL in
// launched and answers with backendStarts, so no browser starts and a test picks the outcome
// through that flag. Boxes are recorded too, in messages.shown. Both lists grow from call to call,
// so a loop clears whatever it counts per case.
class OpenLinkTest : public testing::Test {
protected:
    // Members are built from top to bottom: messages takes scheduler and links takes messages, so
    // this order has to stay.
    ManualScheduler scheduler;
    RecordingMessageBoxes messages{scheduler};
    QList<QUrl> launched;
    bool backendStarts = true;
    HyperlinkConnect links{messages, [this](const QUrl& url) {
                               launched.append(url);
                               return backendStarts;
                           }};
    QWidget owner;
};

TEST_F(OpenLinkTest, StartedHandlersGiveNoMessage) {
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("s.htm"));
    QFile file(page);
    // The page has to exist, though it may be empty: a local path with no file behind it ends in
    // the problem box without a launch.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    const struct {
        QString address;
        QUrl url;
    } cases[] = {
        {siteAddress, QUrl(siteAddress)},
        {QStringLiteral("HTTP://Example.org/a?b=c"),
         QUrl(QStringLiteral("http://example.org/a?b=c"))},
        // Shown without a scheme, opened as mail.
        {contactAddress, QUrl(QStringLiteral("mailto:") + contactAddress)},
        {page, QUrl::fromLocalFile(page)},
    };
    for (const auto& c : cases) {
        launched.clear();
        EXPECT_TRUE(links.openLink(&owner, c.address, 0)) << c.address.toStdString();
        ASSERT_EQ(launched.size(), 1);
        EXPECT_EQ(launched[0], c.url) << launched[0].toString().toStdString();
    }
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(OpenLinkTest, FailuresAreToldInTheStopBox) {
    const QString noAssociation = QStringLiteral(" could not find a file association for ");
    const QString problem = QStringLiteral("Sabilot had a problem running your web browser.");
    const struct {
        QString address;
        bool backendStarts;
        QString text;
        // Whether the launcher is reached. The last case alone gets that far and fails there; the
        // others fail on the address, although their backendStarts is true.
        bool launches;
    } cases[] = {
        {QStringLiteral("gopher://example.org/"), true,
         QStringLiteral("Sabilot could not find a file association for gopher://example.org/ "
                        "on your system. "),
         false},
        // A scheme only another system knows.
        {QStringLiteral("ms-settings:display"), true,
         QStringLiteral("Sabilot") + noAssociation +
             QStringLiteral("ms-settings:display on your system. "),
         false},
        {QDir::temp().filePath(QStringLiteral("sabilot-missing/s.htm")), true, problem, false},
        // Relative names are looked for in the program's folder.
        {QStringLiteral("no-such-page.htm"), true, problem, false},
        {siteAddress, false, problem, true},
    };
    for (const auto& c : cases) {
        messages.shown.clear();
        launched.clear();
        backendStarts = c.backendStarts;
        EXPECT_FALSE(links.openLink(&owner, c.address, 0)) << c.address.toStdString();
        // Stops the test here if no box was recorded, as shown[0] is read next.
        ASSERT_EQ(messages.shown.size(), 1) << c.address.toStdString();
        EXPECT_EQ(messages.shown[0].icon, MessageIcon::Stop);
        EXPECT_EQ(messages.shown[0].title, QStringLiteral("Browser unavailable"));
        EXPECT_EQ(messages.shown[0].text, c.text);
        EXPECT_EQ(launched.size(), c.launches ? 1 : 0) << c.address.toStdString();
    }
}

TEST(HyperlinkConnectUrl, RelativeFileNamesAreTakenInTheProgramsFolder) {
    EXPECT_EQ(
        HyperlinkConnect::toUrl(QStringLiteral("s.htm")),
        QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + QStringLiteral("/s.htm")));
}

} // namespace
} // namespace sabilot
