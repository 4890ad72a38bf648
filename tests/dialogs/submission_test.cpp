// SPDX-License-Identifier: MIT
#include "dialogs/submission.h"

#include "dialogfixture.h"
#include "dialogs/frmscore.h"
#include "services/hyperlinkconnect.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace sabilot {
namespace {

// Follows a score submission from the typed fields to the page given to the browser.
// submissionRecord joins fields, points and date; recordProblem turns down a text that cannot be
// carried; scrambleText lowers each character code; submissionPage wraps the result in a form that
// posts itself. The first tests call these as plain functions with fixed input. SubmitTest then
// goes through the score board: it fills the fields, clicks the button and reads the outcome from
// links.opened, messages.shown and the file on disk.
TEST(SubmissionRecord, JoinsTheFieldsAsTypedWithTheSignedTotalAndTheDate) {
    const QDate date(2026, 3, 5);
    const struct {
        QString name, email, country;
        // The number keeps a place for its sign: -7 stays "-7", while 0 and 12 become " 0" and "
        // 12".
        int points;
        // Stands between the parts of the date, whose order stays month, day, year: 5 March 2026
        // gives 03/05/2026 with a slash and 03.05.2026 with a dot.
        QChar separator;
        QString record;
    } cases[] = {
        {QStringLiteral("Ann"), QStringLiteral("ann@example.com"), QStringLiteral("PH"), -7, u'/',
         QStringLiteral("Ann~ann@example.com~PH~-7~03/05/2026")},
        {QStringLiteral("Ann"), QStringLiteral("a@b"), QStringLiteral("PH"), 0, u'/',
         QStringLiteral("Ann~a@b~PH~ 0~03/05/2026")},
        {QStringLiteral(" Bo "), QStringLiteral(" "), QStringLiteral("  x"), 12, u'.',
         QStringLiteral(" Bo ~ ~  x~ 12~03.05.2026")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(submissionRecord(c.name, c.email, c.country, c.points, date, c.separator),
                  c.record);
}

TEST(SubmissionRecord, TheDateSeparatorIsTheFormatsOwnMarkOrASlash) {
    // Blanks and quoted letters do not count as a mark: "d. M. yyyy" gives the dot, but "d MMM
    // yyyy" and the quoted format fall back to the slash.
    const std::pair<const char*, char> cases[] = {
        {"M/d/yy", '/'},     {"dd.MM.yyyy", '.'}, {"yyyy-MM-dd", '-'},         {"d MMM yyyy", '/'},
        {"dd MM yyyy", '/'}, {"d. M. yyyy", '.'}, {"yyyy'年'M'月'd'日'", '/'},
    };
    for (const auto& [format, separator] : cases)
        EXPECT_EQ(dateSeparatorOf(QString::fromUtf8(format)), QLatin1Char(separator)) << format;
}

TEST(SubmissionRecord, ScramblingLowersEveryCodeAndRaisingRestoresIt) {
    // Each code drops by 3: A (65) becomes > (62), ~ (126) becomes { (123), and the blank (32)
    // becomes 0x1d. The literal is split because the 6 would otherwise be read as part of the hex
    // escape.
    EXPECT_EQ(scrambleText(QStringLiteral("Ann~ 9"), 3), QStringLiteral(">kk{\x1d"
                                                                        "6"));
    EXPECT_EQ(scrambleText(QStringLiteral("Zo\u00eb"), 3), QStringLiteral("Wl\u00e8"));
    QString all;
    // Takes the codes that survive the step of 3: below 4 the result would be NUL or less than
    // zero, 13 would turn into LF and 16 into CR. That leaves 250 characters.
    for (char16_t c = 4; c <= 0xFF; ++c)
        if (c != 13 && c != 16)
            all.append(QChar(c));
    const QString scrambled = scrambleText(all, 3);
    QString restored;
    for (QChar c : scrambled)
        restored.append(QChar(char16_t(c.unicode() + 3)));
    EXPECT_EQ(restored, all);
}

TEST(SubmissionRecord, RefusesWhatTheScramblingOrThePageCannotCarry) {
    // The limit itself is still accepted; one more character is not.
    const QString fits(MaxRecordLength, u'a');
    const struct {
        QString record;
        bool accepted;
    } cases[] = {
        {fits, true},
        {fits + u'a', false},
        {QStringLiteral("Zo\u00eb O'Brien <&> \u00ff\t"), true},
        {QStringLiteral("\u0100"), false},              // past Latin-1
        {QStringLiteral("Zo\u00eb \U0001F600"), false}, // an emoji
        {QString(QChar(char16_t(2))), false},           // below the amount
        {QString(QChar(char16_t(3))), false},           // would be NUL
        {QString(QChar(char16_t(13))), false},          // would be LF
        {QString(QChar(char16_t(16))), false},          // would be CR
        {QString(QChar(char16_t(4))), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(recordProblem(c.record, 3).isEmpty(), c.accepted)
            << c.record.left(20).toStdString();
    // The message has to name the character that cannot be sent, so that the player can find it.
    EXPECT_TRUE(recordProblem(QStringLiteral("\u0100x")).contains(QStringLiteral("\u0100")));
}

TEST(SubmissionPage, TwelveLinesByteForByte) {
    // The settings are given here, so the expected bytes do not depend on the defaults.
    PageSettings s;
    s.top20Site = QStringLiteral("https://top20.example.org");
    s.formMail = QStringLiteral("https://forms.example.net");
    s.recipient = QStringLiteral("top20@example.org");
    const QByteArray expected =
        "<html><head><title>Sabilot Top 20 Submission</title></head> \r\n"
        "Submitting to https://top20.example.org TOP20...\r\n"
        "<FORM method='post' action='https://forms.example.net/success/public/freeform/"
        "mailto.cgi'>\r\n"
        "<INPUT type='hidden' name='admin' value='top20@example.org'>\r\n"
        "<INPUT type='hidden' name='subject' value='TESBROOK SABILOT TOP20'>\r\n"
        "<INPUT type='hidden' name='to' value='top20@example.org'>\r\n"
        "<INPUT type='hidden' name='from' value='Sabilot Player'>\r\n"
        "<INPUT type='hidden' name='The Script' value='Wl\xe8{\x1d"
        "6'>\r\n"
        "</form>\r\n"
        "<script>\r\n"
        "document.forms[0].submit();\r\n"
        "</script></body></html>\r\n";
    // The page is written as Latin-1: U+00E8 has to come out as the single byte 0xe8, where UTF-8
    // would give two.
    EXPECT_EQ(submissionPage(QStringLiteral("Wl\u00e8{\x1d"
                                            "6"),
                             s),
              expected);
}

TEST(SubmissionPage, EveryValueIsEscapedForItsAttribute) {
    PageSettings s;
    s.top20Site = QStringLiteral("t'\"<>&");
    s.formMail = QStringLiteral("f'\"<>&");
    s.recipient = QStringLiteral("r'\"<>&");
    // Typed "*%?A)" scrambles into ' " < > &.
    const QString scrambled = scrambleText(QStringLiteral("*%?A)"), 3);
    // Scrambling can make markup out of plain characters: * (42) becomes an apostrophe (39) and ?
    // (63) becomes < (60). Escaping therefore has to come after scrambling.
    ASSERT_EQ(scrambled, QStringLiteral("'\"<>&"));
    const QList<QByteArray> lines = submissionPage(scrambled, s).split('\n');
    // Twelve lines that each end in LF split into thirteen pieces, the last one empty. The CR
    // stays on each line, which is why the expected texts end in it.
    ASSERT_EQ(lines.size(), 13);
    const QByteArray esc = "&#39;&quot;&lt;&gt;&amp;";
    EXPECT_EQ(lines[1], "Submitting to t" + esc + " TOP20...\r");
    EXPECT_EQ(lines[2],
              "<FORM method='post' action='f" + esc + "/success/public/freeform/mailto.cgi'>\r");
    EXPECT_EQ(lines[3], "<INPUT type='hidden' name='admin' value='r" + esc + "'>\r");
    EXPECT_EQ(lines[5], "<INPUT type='hidden' name='to' value='r" + esc + "'>\r");
    EXPECT_EQ(lines[7], "<INPUT type='hidden' name='The Script' value='" + esc + "'>\r");
}

// Opens a board before each test, with a total of -4 for seat 1 and a fixed start date, and closes
// it afterwards if it still exists.
class SubmitTest : public test::DialogTest {
protected:
    void SetUp() override {
        // The record carries this date and not today's. Day 22 cannot be a month, so a swapped
        // order would show.
        module.startDate = QDate(2026, 12, 22);
        g.scores.aPlayerPoints[1][2] = -4;
        board = new frmScore(g, module, &table);
        board->show();
    }
    void TearDown() override {
        // Null once a test has closed the board and its deletion has run.
        if (board)
            board->close();
    }
    void fill(const QString& name, const QString& email, const QString& country) {
        board->txtNameSubmit->setText(name);
        board->txtemailSubmit->setText(email);
        board->txtCountrySubmit->setText(country);
    }
    void submit() { QTest::mouseClick(board->cmdTop20Submit, Qt::LeftButton); }

    QPointer<frmScore> board;
};

TEST_F(SubmitTest, AnEmptyFieldStopsTheSubmission) {
    const struct {
        QString name, email, country;
    } cases[] = {{QStringLiteral(""), QStringLiteral("e"), QStringLiteral("c")},
                 {QStringLiteral("n"), QStringLiteral(""), QStringLiteral("c")},
                 {QStringLiteral("n"), QStringLiteral("e"), QStringLiteral("")}};
    for (const auto& c : cases) {
        // Cleared for each case, so the count of one below belongs to this click alone.
        messages.shown.clear();
        fill(c.name, c.email, c.country);
        submit();
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown[0].icon, MessageIcon::Warning);
        EXPECT_EQ(messages.shown[0].title, QStringLiteral("Field Empty"));
        EXPECT_EQ(messages.shown[0].text, QStringLiteral("Complete the form"));
    }
    // Counts over all three cases, as links.opened is not cleared in the loop.
    EXPECT_TRUE(links.opened.isEmpty());

    // Blanks count as filled.
    messages.shown.clear();
    fill(QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "));
    submit();
    EXPECT_EQ(links.opened.size(), 1);
}

TEST_F(SubmitTest, ThePageIsOpenedAndKeptUntilTheNextSubmission) {
    QByteArray written;
    QFile::Permissions folderPermissions;
    // Reads the page at the moment the opener is called, which is when a browser would first find
    // it. A failed ASSERT in here leaves just the lambda, and the test goes on to compare what was
    // read.
    links.onOpen = [&](const QString& address) {
        QFile f(address);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        written = f.readAll();
        folderPermissions = QFileInfo(QFileInfo(address).absolutePath()).permissions();
    };
    fill(QStringLiteral("Zo\u00eb O'Brien <&>"), QStringLiteral("zoe@example.com"),
         QStringLiteral("Ireland"));
    submit();

    ASSERT_EQ(links.opened.size(), 1);
    const QString page = links.opened[0];
    EXPECT_TRUE(QFileInfo(page).isAbsolute());
    EXPECT_EQ(QFileInfo(page).fileName(), QStringLiteral("s.htm"));
    EXPECT_NE(QFileInfo(page).absolutePath(), QDir::currentPath());
    // Group and others may neither read nor write the folder, since the page holds a name and a
    // mail address.
    EXPECT_EQ(folderPermissions &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_EQ(links.owners[0], board.data());
    // The separator comes from the system's date format, so the expected record is built with the
    // same call instead of being written out.
    const QString record =
        submissionRecord(QStringLiteral("Zo\u00eb O'Brien <&>"), QStringLiteral("zoe@example.com"),
                         QStringLiteral("Ireland"), -4, module.startDate, systemDateSeparator());
    // Ends at the month, before the first separator, and so holds under any system format.
    EXPECT_TRUE(record.contains(QStringLiteral("~-4~12")));
    // Ties the steps together: the file has to hold the record scrambled first and then put into
    // the page with the default settings.
    EXPECT_EQ(written, submissionPage(scrambleText(record)));

    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Information);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("TOP 20"));
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Points Submitted"));

    // A slow browser may read the page long after the box and the board are gone.
    scheduler.advance(0);
    EXPECT_EQ(messages.openCount(), 0);
    board->close();
    flushDeletes();
    EXPECT_TRUE(QFile::exists(page));

    // The next submission replaces it, from a board opened anew with the fields kept apart.
    board = new frmScore(g, module, &table);
    board->show();
    fill(QStringLiteral("Zo\u00eb"), QStringLiteral("zoe@example.com"), QStringLiteral("IE"));
    submit();
    ASSERT_EQ(links.opened.size(), 2);
    // The whole folder of the first page is gone, not just the file, and the second page lies
    // elsewhere.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(page).absolutePath()));
    EXPECT_TRUE(QFile::exists(links.opened[1]));
}

TEST_F(SubmitTest, ABrowserThatDoesNotStartIsNoSuccessAndThePageGoes) {
    // The real opener, with a launch that fails as a browser refusing to start does.
    QString page;
    // Keeps the path it was asked to open, then reports that nothing started. The opener shows its
    // own box for that, and the submission adds a second one.
    HyperlinkConnect opener(messages, [&](const QUrl& url) {
        page = url.toLocalFile();
        return false;
    });
    ProgramContext failing{scheduler, messages, random, opener};
    failing.startDate = module.startDate;
    // The fixture's board uses the fixture's opener, so it gives way to one built on the failing
    // context.
    board->close();
    board = new frmScore(g, failing, &table);
    board->show();
    fill(QStringLiteral("Ann"), QStringLiteral("ann@example.com"), QStringLiteral("PH"));
    submit();

    // Shows that the launch was really tried; without a path the folder check below would mean
    // nothing.
    ASSERT_FALSE(page.isEmpty());
    QStringList texts;
    for (const auto& shown : messages.shown)
        texts << shown.text;
    EXPECT_FALSE(texts.contains(QStringLiteral("Points Submitted")));
    // The order matters as well: the opener's box comes first, then the warning that the points
    // were not submitted.
    ASSERT_EQ(messages.shown.size(), 2) << texts.join(u'|').toStdString();
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("Browser unavailable"));
    EXPECT_EQ(messages.shown[1].icon, MessageIcon::Warning);
    EXPECT_TRUE(messages.shown[1].text.contains(QStringLiteral("not submitted")));
    // After a failed start the page is removed at once with its folder, not kept for the next
    // submission.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(page).absolutePath()));
    // The failing context is local to this test and is gone before TearDown runs, so the board is
    // closed here.
    board->close();
}

TEST_F(SubmitTest, ARecordThatCannotBeCarriedIsRefusedAndNothingWritten) {
    // The name alone fills the limit; the separators, the other fields, the points and the date
    // take the record past it.
    const QString longName(MaxRecordLength, u'n');
    // The second name begins with U+0141, which lies above 0xFF and so does not fit the page's
    // Latin-1.
    for (const QString& name : {longName, QStringLiteral("\u0141ukasz")}) {
        messages.shown.clear();
        fill(name, QStringLiteral("e"), QStringLiteral("c"));
        submit();
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown[0].icon, MessageIcon::Warning);
        EXPECT_FALSE(messages.shown[0].text.isEmpty());
    }
    // Neither name got as far as the opener.
    EXPECT_TRUE(links.opened.isEmpty());
}

} // namespace
} // namespace sabilot
