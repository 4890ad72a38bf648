// SPDX-License-Identifier: MIT
// The submission page in a real browser: headless Chromium opens it, its script posts the form
// to a stand-in form-mail service on 127.0.0.1, and the record must arrive unchanged.
#include "dialogs/submission.h"
#include "services/settings.h"

#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <unistd.h>

#include <optional>

namespace sabilot {
namespace {

struct Post {
    QByteArray path;
    QMap<QString, QByteArray> fields; // values as the bytes that were sent
};

// x-www-form-urlencoded, values kept as bytes: the page's code page is what is being tested.
QMap<QString, QByteArray> parseForm(const QByteArray& body) {
    QMap<QString, QByteArray> out;
    for (QByteArray pair : body.split('&')) {
        // Must come before the percent decoding, or a typed plus would turn into a blank:
        // "a%2Bb+c" becomes "a%2Bb c" and then "a+b c".
        pair.replace('+', ' ');
        const qsizetype eq = pair.indexOf('=');
        // A repeated field name replaces the earlier value.
        out.insert(QString::fromLatin1(QByteArray::fromPercentEncoding(pair.left(eq))),
                   QByteArray::fromPercentEncoding(pair.mid(eq + 1)));
    }
    return out;
}

// Answers every request; keeps the first POST.
class FormMailStandIn {
public:
    FormMailStandIn() {
        // No port is given, so the system picks a free one and address() reads it back. Test runs
        // side by side do not collide.
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                // One buffer per connection, kept alive by the lambda, because a request may
                // arrive in several pieces.
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                    *buffer += s->readAll();
                    read(s, *buffer);
                });
            }
        });
    }
    bool listening() const { return m_server.isListening(); }
    QString address() const {
        return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
    }
    std::optional<Post> post;
    // Called once post is filled in, so the receiver can read it at once.
    std::function<void()> onPost;

private:
    void read(QTcpSocket* s, const QByteArray& buffer) {
        // Until the blank line that closes the headers is there, nothing is answered; the next
        // readyRead calls again with a longer buffer.
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        // Stays 0 for a request without a body, such as a GET, which is then complete at the blank
        // line.
        qsizetype length = 0;
        for (const QByteArray& line : lines) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        // With the blank line at 300 and a length of 120, the request is whole at 424 bytes, 4 of
        // them for the line ends.
        if (buffer.size() < end + 4 + length)
            return;
        const QList<QByteArray> request = lines[0].split(' ');
        // A browser may ask for other things too, such as an icon. Those requests are answered but
        // not kept, and neither is a second POST.
        if (request.value(0) == "POST" && !post) {
            post = Post{request.value(1), parseForm(buffer.mid(end + 4, length))};
            if (onPost)
                onPost();
        }
        s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n"
                 "Connection: close\r\n\r\nok");
        s->disconnectFromHost();
    }
    QTcpServer m_server;
};

class BrowserTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"chromium", "chromium-browser"}) {
            m_chromium = QStandardPaths::findExecutable(QString::fromLatin1(name));
            if (!m_chromium.isEmpty())
                break;
        }
        // Skipping in SetUp also keeps the test body from running, so a machine without Chromium
        // reports a skip and not a failure.
        if (m_chromium.isEmpty())
            GTEST_SKIP() << "no chromium on PATH (scripts/deps.sh installs it)";
        ASSERT_TRUE(m_service.listening());
    }

    // Writes the page for record, lets Chromium post it, and returns what the service got.
    std::optional<Post> submitThroughBrowser(const QString& record) {
        // Holds the page and the browser profile and is removed on return. It is declared before
        // the process, so it is destroyed after it.
        QTemporaryDir work;
        const QString page = work.filePath(QStringLiteral("s.htm"));
        QFile file(page);
        PageSettings settings;
        settings.formMail = m_service.address();
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(submissionPage(scrambleText(record), settings)) < 0)
            return std::nullopt;
        // Flushes the page to disk before the browser reads it.
        file.close();

        QStringList args = {QStringLiteral("--headless"),
                            QStringLiteral("--disable-gpu"),
                            QStringLiteral("--no-first-run"),
                            QStringLiteral("--disable-background-networking"),
                            QStringLiteral("--disable-component-update"),
                            QStringLiteral("--disable-sync"),
                            QStringLiteral("--user-data-dir=") +
                                work.filePath(QStringLiteral("profile"))};
        // Chromium refuses to start as root, which is common in containers, unless its sandbox is
        // turned off.
        if (geteuid() == 0)
            args << QStringLiteral("--no-sandbox");
        args << QUrl::fromLocalFile(page).toString();

        QProcess browser;
        browser.setStandardErrorFile(QProcess::nullDevice());
        browser.setStandardOutputFile(QProcess::nullDevice());
        QEventLoop loop;
        m_service.post.reset();
        m_service.onPost = [&] { loop.quit(); };
        // The wait also ends if the browser quits or fails, and then post is still empty and the
        // caller's assertion reports it.
        QObject::connect(&browser, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&browser, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        // Only a guard against a hang, not a measurement.
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        browser.start(m_chromium, args);
        loop.exec();
        // The browser does not exit by itself after posting. It is ended and waited for before its
        // profile directory goes.
        browser.kill();
        browser.waitForFinished();
        return m_service.post;
    }

    static QString unscramble(const QByteArray& bytes) {
        QString out;
        // The cast to unsigned char matters for bytes above 0x7F: where char is signed, 0xEB would
        // count as -21 instead of 235.
        for (const char b : bytes)
            out.append(QChar(char16_t(static_cast<unsigned char>(b) + scrambleAmount)));
        return out;
    }

    QString m_chromium;
    FormMailStandIn m_service;
};

TEST_F(BrowserTest, TheRecordArrivesAsTypedWithTheHiddenFields) {
    const QDate date(2026, 12, 22);
    const struct {
        QString name, email, country;
        int points;
    } cases[] = {
        {QStringLiteral("Zo\u00eb O'Brien <&>"), QStringLiteral("zoe.o'brien+top@example.com"),
         QStringLiteral("C\u00f4te d'Ivoire"), -4},
        {QStringLiteral("\u00c6r\u00f8sk\u00f8bing \u00d1\u00fa\u00f1ez \u00c7\u00e0\u00e9\u00ee"
                        "\u00f5\u00fc \u00df\u00ff"),
         QStringLiteral("\"quoted\"@example.com"), QStringLiteral("\u00d6sterreich"), 0},
        // Scrambles into ' " < > & and blanks.
        {QStringLiteral("*%?A)#"), QStringLiteral(" "), QStringLiteral("  "), 31},
    };
    for (const auto& c : cases) {
        const QString record = submissionRecord(c.name, c.email, c.country, c.points, date, u'/');
        // Makes sure the record is one the program accepts, so a difference after the post is due
        // to the page or the browser.
        ASSERT_TRUE(recordProblem(record).isEmpty());
        const std::optional<Post> post = submitThroughBrowser(record);
        ASSERT_TRUE(post) << "no form post arrived for " << c.name.toStdString();
        EXPECT_EQ(post->path, "/success/public/freeform/mailto.cgi");
        EXPECT_EQ(post->fields.value(QStringLiteral("admin")), recipientAddress.toLatin1());
        EXPECT_EQ(post->fields.value(QStringLiteral("to")), recipientAddress.toLatin1());
        EXPECT_EQ(post->fields.value(QStringLiteral("subject")), "TESBROOK SABILOT TOP20");
        EXPECT_EQ(post->fields.value(QStringLiteral("from")), "Sabilot Player");
        EXPECT_EQ(unscramble(post->fields.value(QStringLiteral("The Script"))).toStdString(),
                  record.toStdString());
    }
}

TEST_F(BrowserTest, EveryAcceptedCharacterSurvivesTheFormPost) {
    QString accepted;
    // Starts at 1, which leaves out the null character, and ends at 0xFF, the last code that fits
    // the single byte unscramble reads.
    for (char16_t code = 1; code <= 0xFF; ++code) {
        if (recordProblem(QString(QChar(code))).isEmpty())
            accepted.append(QChar(code));
    }
    // Of the 255 codes tried, at most 14 may be refused, so the test cannot pass by trying almost
    // nothing.
    ASSERT_GT(accepted.size(), 240);
    // Two records, each within the length limit.
    for (const QString& part :
         {accepted.left(accepted.size() / 2), accepted.mid(accepted.size() / 2)}) {
        const QString record = submissionRecord(part, QStringLiteral("e"), QStringLiteral("c"), 1,
                                                QDate(2026, 1, 2), u'/');
        ASSERT_TRUE(recordProblem(record).isEmpty());
        const std::optional<Post> post = submitThroughBrowser(record);
        ASSERT_TRUE(post);
        const QString got = unscramble(post->fields.value(QStringLiteral("The Script")));
        // Has to hold before the loop, which indexes both strings by the record's length.
        ASSERT_EQ(got.size(), record.size());
        // Compared one by one, so a failure names the position of the character that changed.
        for (qsizetype i = 0; i < record.size(); ++i)
            EXPECT_EQ(got[i].unicode(), record[i].unicode()) << "at " << i;
    }
}

} // namespace
} // namespace sabilot
