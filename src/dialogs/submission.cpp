// SPDX-License-Identifier: MIT
#include "dialogs/submission.h"

#include "services/programcontext.h"

#include <QLocale>

namespace sabilot {

// Turns a player's entries and points into a web page that posts itself. submissionRecord joins
// the fields, with a date mark taken from the system's format; recordProblem must accept the
// record before scrambleText shifts its characters; submissionPage escapes the result into a
// hidden field, and SubmissionFolder provides the place on disk. Here the first character that is
// no letter, quote or blank wins: "dd.MM.yyyy" gives a dot.
QChar dateSeparatorOf(const QString& dateFormat) {
    for (const QChar c : dateFormat) {
        if (!c.isLetter() && c != QLatin1Char('\'') && !c.isSpace())
            return c;
    }
    return QLatin1Char('/');
}

QChar systemDateSeparator() {
    return dateSeparatorOf(QLocale::system().dateFormat(QLocale::ShortFormat));
}

// Month, day and year keep this order on every system; only the mark between them follows the
// local format. 7 March 2024 becomes 03/07/2024 with a slash.
QString submissionRecord(const QString& name, const QString& email, const QString& country,
                         int myPoints, const QDate& startDate, QChar dateSeparator) {
    const QChar sep(u'~');
    auto twoDigits = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    const QString date = twoDigits(startDate.month()) + dateSeparator + twoDigits(startDate.day()) +
                         dateSeparator +
                         QStringLiteral("%1").arg(startDate.year(), 4, 10, QLatin1Char('0'));
    return name + sep + email + sep + country + sep + signedText(myPoints) + sep + date;
}

// Reports only the first problem found, the length before any character.
QString recordProblem(const QString& record, int amount) {
    // The limit covers the whole record: four "~" and a ten-character date take 14 before the
    // points and the three texts.
    if (record.size() > MaxRecordLength)
        return QStringLiteral("Your name, e-mail address and country are too long to submit. "
                              "Please shorten them.");
    for (qsizetype i = 0; i < record.size(); ++i) {
        const char16_t code = record.at(i).unicode();
        // Computed as int, so a code below the amount turns negative here and does not wrap round
        // to a large character. With an amount of 5, "A" (65) gives 60 and passes, while code 15
        // gives 10, a line feed, and is refused.
        const int scrambled = code - amount;
        // Past Latin-1 the page cannot hold it; below the amount it leaves the byte range. A NUL
        // turns into U+FFFD in the browser, and CR or LF come back as CRLF in the form post.
        if (code <= 0xFF && scrambled > 0 && scrambled != '\n' && scrambled != '\r')
            continue;
        // A character such as an emoji takes two UTF-16 units; both are shown together, as half of
        // it would be unreadable.
        const bool pair = record.at(i).isHighSurrogate() && i + 1 < record.size() &&
                          record.at(i + 1).isLowSurrogate();
        // Something unprintable is named by its code instead: a refused tab reads U+0009.
        const QString shown = record.at(i).isPrint() || pair
                                  ? record.mid(i, pair ? 2 : 1)
                                  : QStringLiteral("U+%1").arg(int(code), 4, 16, QLatin1Char('0'));
        return QStringLiteral("The character \"%1\" cannot be submitted. "
                              "Please use only the letters of Western European languages.")
            .arg(shown);
    }
    return {};
}

// With an amount of 5, "Ann" becomes "<ii": the result may hold markup characters, so
// submissionPage escapes it. The amount must be the one recordProblem checked with.
QString scrambleText(const QString& text, int amount) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        out.append(QChar(static_cast<char16_t>(c.unicode() - amount)));
    return out;
}

// Goes over the input once, so the "&" of an entity just written is not escaped again.
QString htmlEscape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QStringLiteral("&amp;");
            break;
        case '<':
            out += QStringLiteral("&lt;");
            break;
        case '>':
            out += QStringLiteral("&gt;");
            break;
        case '"':
            out += QStringLiteral("&quot;");
            break;
        // The page puts its attributes in single quotes, so a bare one would end the value early.
        case '\'':
            out += QStringLiteral("&#39;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QByteArray submissionPage(const QString& scrambledRecord, const PageSettings& s) {
    const QString recipient = htmlEscape(s.recipient);
    // The script stands after the form, so forms[0] exists by the time it runs.
    const QString lines[] = {
        QStringLiteral("<html><head><title>Sabilot Top 20 Submission</title></head> "),
        QStringLiteral("Submitting to ") + htmlEscape(s.top20Site) + QStringLiteral(" TOP20..."),
        QStringLiteral("<FORM method='post' action='") + htmlEscape(s.formMail) +
            QStringLiteral("/success/public/freeform/mailto.cgi'>"),
        QStringLiteral("<INPUT type='hidden' name='admin' value='") + recipient +
            QStringLiteral("'>"),
        QStringLiteral("<INPUT type='hidden' name='subject' value='TESBROOK SABILOT TOP20'>"),
        QStringLiteral("<INPUT type='hidden' name='to' value='") + recipient + QStringLiteral("'>"),
        QStringLiteral("<INPUT type='hidden' name='from' value='Sabilot Player'>"),
        QStringLiteral("<INPUT type='hidden' name='The Script' value='") +
            htmlEscape(scrambledRecord) + QStringLiteral("'>"),
        QStringLiteral("</form>"),
        QStringLiteral("<script>"),
        QStringLiteral("document.forms[0].submit();"),
        QStringLiteral("</script></body></html>"),
    };
    QByteArray page;
    for (const QString& line : lines) {
        // Latin-1 gives one byte per character and cannot hold anything above U+00FF, which is why
        // recordProblem refuses those.
        page += line.toLatin1();
        page += "\r\n";
    }
    return page;
}

// The old folder goes before the new one is made. findChildren returns a list of its own, so
// deleting children inside the loop does not disturb it; owner must not be null.
SubmissionFolder* SubmissionFolder::replace(QObject* owner) {
    for (SubmissionFolder* old : owner->findChildren<SubmissionFolder*>(Qt::FindDirectChildrenOnly))
        delete old;
    return new SubmissionFolder(owner);
}

// Only names the file; the caller creates it, and must first test for the empty path.
QString SubmissionFolder::pagePath() const {
    return m_dir.isValid() ? m_dir.filePath(QStringLiteral("s.htm")) : QString();
}

} // namespace sabilot
