// SPDX-License-Identifier: MIT
#pragma once

#include "cards/random.h"
#include "rules/gamestate.h"
#include "services/linkopener.h"
#include "services/messageboxes.h"
#include "services/programcontext.h"
#include "services/scheduler.h"

#include <QCoreApplication>
#include <QEvent>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

#include <ostream>

// Readable failures: texts as text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace sabilot::test {

// Records the addresses instead of starting a handler; onOpen sees each one while it is opened.
class RecordingLinks final : public LinkOpener {
public:
    bool openLink(QWidget* owner, const QString& address, int showState) override {
        opened.append(address);
        owners.append(owner);
        showStates.append(showState);
        if (onOpen)
            onOpen(address);
        return result;
    }
    QStringList opened;
    QList<QWidget*> owners;
    QList<int> showStates;
    std::function<void(const QString&)> onOpen;
    bool result = true;
};

// One table with its module and services, as Form1 hands them to a dialog.
class DialogTest : public testing::Test {
protected:
    // Runs the deferred deletes of windows closed with WA_DeleteOnClose.
    static void flushDeletes() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ManualScheduler scheduler;
    RecordingMessageBoxes messages{scheduler};
    SeededRandom random{7};
    RecordingLinks links;
    ProgramContext module{scheduler, messages, random, links};
    GameState g;
    QWidget table;
};

} // namespace sabilot::test
