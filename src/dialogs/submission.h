// SPDX-License-Identifier: MIT
#pragma once

#include "services/settings.h"

#include <QByteArray>
#include <QDate>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

namespace sabilot {

// The date separator of a date format: its first mark between fields; "/" when it has none or
// only blanks, which would read as three numbers rather than a date.
QChar dateSeparatorOf(const QString& dateFormat);
// The separator of the system's short date format.
QChar systemDateSeparator();

// name~email~country~points~mm/dd/yyyy, the texts as typed.
QString submissionRecord(const QString& name, const QString& email, const QString& country,
                         int myPoints, const QDate& startDate, QChar dateSeparator);

inline constexpr int MaxRecordLength = 255;

// Empty when the record can be submitted, else the message for the player. A record must fit
// in 255 characters, and each character must scramble into a byte that the page carries and
// the browser posts back unchanged.
QString recordProblem(const QString& record, int amount = scrambleAmount);

// Every character lowered by amount. Only defined where recordProblem() is empty.
QString scrambleText(const QString& text, int amount = scrambleAmount);

// For a single-quoted attribute or plain page text: the browser decodes it back.
QString htmlEscape(const QString& text);

struct PageSettings {
    QString top20Site = top20SiteAddress;
    QString formMail = formMailAddress;
    QString recipient = recipientAddress;
};

// The twelve lines of the submission page, CRLF each, as Latin-1 bytes.
QByteArray submissionPage(const QString& scrambledRecord, const PageSettings& settings = {});

// The folder of the submission page, readable by us alone. It lives as long as its owner (the
// table, so the program), or until the next submission replaces it: a browser may read the
// page long after the player has closed the box.
class SubmissionFolder final : public QObject {
    Q_OBJECT
public:
    // A new folder under owner; the one owner held before is removed.
    static SubmissionFolder* replace(QObject* owner);
    // The path of the page, empty when no folder could be made.
    QString pagePath() const;

private:
    using QObject::QObject;
    QTemporaryDir m_dir;
};

} // namespace sabilot
