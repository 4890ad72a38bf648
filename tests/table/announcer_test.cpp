// SPDX-License-Identifier: MIT
#include "table/announcer.h"

#include "table/tableaccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sabilot::test {
namespace {

// What a reader hears: it is told of each notification shown and fetches its text a little
// later, from the object it was told about.
class Reader final : public QObject {
public:
    static constexpr int FetchMs = 5;
    explicit Reader(Scheduler& clock)
        : m_clock(clock) {
        qApp->installEventFilter(this);
    }
    QStringList heard;
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* w = qobject_cast<QWidget*>(o);
        if (e->type() == QEvent::Show && w) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            if (a && a->role() == QAccessible::Notification)
                m_clock.after(FetchMs, [this, w = QPointer<QWidget>(w)] {
                    heard.append(w ? w->accessibleName() : QStringLiteral("(gone)"));
                });
        }
        return false;
    }

private:
    Scheduler& m_clock;
};

struct Said {
    qint64 at;
    const char* text;
};

struct HoldCase {
    const char* name;
    std::vector<Said> said;
    std::vector<std::string> heard;
};

class AnnouncerHold : public ::testing::TestWithParam<HoldCase> {};

TEST_P(AnnouncerHold, EachTextIsHeardOnceInOrder) {
    const HoldCase& c = GetParam();
    installTableAccessibility();
    ManualScheduler clock;
    QWidget window;
    auto* announcer = new Announcer(&window, clock);
    Reader reader(clock);
    window.show();
    QStringList logged;
    for (const Said& s : c.said) {
        clock.advance(s.at - clock.now());
        announcer->announce(QString::fromLatin1(s.text));
        logged.append(QString::fromLatin1(s.text));
    }
    clock.advance(Announcer::HoldMs + Reader::FetchMs);
    std::vector<std::string> heard;
    for (const QString& t : reader.heard)
        heard.push_back(t.toStdString());
    EXPECT_EQ(heard, c.heard);
    EXPECT_EQ(announcer->log(), logged);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, AnnouncerHold,
    ::testing::Values(
        HoldCase{"apart", {{0, "A"}, {500, "B"}}, {"A", "B"}},
        // A clear and the lead's play come from one step: the second waits for the hold.
        HoldCase{"together", {{0, "A"}, {0, "B"}}, {"A", "B"}},
        HoldCase{"threeTogether", {{0, "A"}, {0, "B"}, {10, "C"}}, {"A", "B. C"}},
        HoldCase{"justAfterTheHold", {{0, "A"}, {Announcer::HoldMs, "B"}}, {"A", "B"}},
        // A text after the held ones were shown is held anew.
        HoldCase{
            "heldThenNext", {{0, "A"}, {1, "B"}, {Announcer::HoldMs + 1, "C"}}, {"A", "B", "C"}},
        HoldCase{"firstAtTimeZero", {{0, "A"}}, {"A"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sabilot::test
