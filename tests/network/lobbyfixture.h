// SPDX-License-Identifier: MIT
#pragma once

#include "cards/random.h"
#include "dialogs/accessibility.h"
#include "network/folderfs.h"
#include "network/frmstartconfig.h"
#include "services/linkopener.h"
#include "services/messageboxes.h"
#include "services/scheduler.h"
#include "table/form1.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace sabilot::test {

class NoLinks final : public LinkOpener {
public:
    bool openLink(QWidget*, const QString&, int) override { return true; }
};

// One program: a table with its own services, all on one shared virtual clock.
struct Instance {
    Instance(ManualScheduler& scheduler, std::uint64_t seed)
        : messages(scheduler)
        , random(seed)
        , table(std::make_unique<Form1>(scheduler, messages, random, links)) {}
    RecordingMessageBoxes messages;
    SeededRandom random;
    NoLinks links;
    std::unique_ptr<Form1> table;
    QPointer<frmStartConfig> lobby;

    // What New Game does, with the lobby on the given folder layer (null: the real one).
    frmStartConfig* openLobby(FolderFs* fs) {
        // As the program does before its first window.
        installDialogAccessibility();
        if (!fs) {
            table->mnuNewGame_Click();
            lobby = frmStartConfig::of(*table);
        } else {
            // New Game, with a lobby on another folder layer than the real one.
            table->Form_Load();
            lobby = new frmStartConfig(*table, fs);
        }
        return lobby;
    }
    QStringList texts() const {
        QStringList out;
        for (const auto& s : messages.shown)
            out << s.text;
        return out;
    }
};

// A label's text as the player reads it, without the markup of its links.
inline QString shownText(const QLabel* label) {
    QTextDocument doc;
    doc.setHtml(label->text());
    return doc.toPlainText();
}

inline QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Dates a file's last change back, as a game left there long ago.
inline void makeOld(const QString& path, int seconds) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-seconds),
                              QFileDevice::FileModificationTime));
}

// Lets closed windows go.
inline void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace sabilot::test
