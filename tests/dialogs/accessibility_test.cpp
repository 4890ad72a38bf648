// SPDX-License-Identifier: MIT
// What a screen reader is told about the dialogs, through Qt's accessibility interfaces.
#include "dialogs/frmabout.h"
#include "dialogs/frmhelp.h"
#include "dialogs/frmscore.h"
#include "dialogs/frmstatistics.h"

#include <QListWidget>

#include "dialogfixture.h"
#include "dialogs/clicklabel.h"
#include "services/settings.h"

#include "services/statistics.h"
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

namespace sabilot {
namespace {

// Asks Qt's accessibility interfaces for the roles, names, values and actions of the dialogs'
// widgets and compares them with what a user should hear. A test opens its dialog through open,
// which shows it and keeps it in m_open so that TearDown can close it even after a failed
// assertion. tabChain lists what the keyboard reaches, and reader and name turn those widgets into
// what is spoken. Data such as scores or statistics must be in place before open, since the
// dialogs are checked as they stand once shown.
QAccessibleInterface* reader(QObject* o) {
    return QAccessible::queryAccessibleInterface(o);
}

QString name(QObject* o) {
    return reader(o)->text(QAccessible::Name);
}

// The widgets Tab reaches from first, in order, until it comes back.
QList<QWidget*> tabChain(QWidget* first) {
    QList<QWidget*> out;
    // The focus chain is a ring, so the walk ends on meeting a widget already listed. Widgets that
    // are passed over are not listed and do not end it.
    for (QWidget* w = first; w && !out.contains(w); w = w->nextInFocusChain()) {
        // isVisibleTo leaves out widgets on a hidden panel, which stay in Qt's focus chain but
        // cannot take the focus.
        if (w->isVisibleTo(first->window()) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled())
            out << w;
    }
    return out;
}

class AccessibilityTest : public test::DialogTest {
protected:
    template <class W, class... A> W* open(A&&... args) {
        // The dialog's own arguments come first, then the module and the table: open<frmScore>(g)
        // calls frmScore(g, module, &table).
        auto* w = new W(std::forward<A>(args)..., module, &table);
        w->show();
        m_open = w;
        return w;
    }
    void TearDown() override {
        if (m_open)
            m_open->close();
    }
    QPointer<QWidget> m_open;
};

TEST_F(AccessibilityTest, TextBoxesAreNamedByTheirCaptionsAndReadWhole) {
    module.playerName = QStringLiteral("Bea");
    frmScore* b = open<frmScore>(g);
    // Two words, so that a word boundary and a whole-text boundary give different answers further
    // down.
    b->txtCountrySubmit->setText(QStringLiteral("Two words"));
    const struct {
        QLineEdit* box;
        QString caption;
    } boxes[] = {{b->txtNameSubmit, QStringLiteral("Name : ")},
                 {b->txtemailSubmit, QStringLiteral("Email : ")},
                 {b->txtCountrySubmit, QStringLiteral("Your Country :")}};
    for (const auto& [box, caption] : boxes) {
        QAccessibleInterface* i = reader(box);
        EXPECT_EQ(i->role(), QAccessible::EditableText);
        EXPECT_EQ(i->text(QAccessible::Name), caption);
        EXPECT_EQ(i->text(QAccessible::Value), box->text());
        QAccessibleTextInterface* t = i->textInterface();
        ASSERT_TRUE(t);
        const int n = t->characterCount();
        // An assertion and not an expectation, because n bounds the offsets asked for below.
        ASSERT_EQ(n, box->text().size());
        // One run of no attributes over the whole text, wherever it is asked: a reader that
        // joins the runs says the text whole.
        for (int offset = 0; offset < n; ++offset) {
            // Starts at -1, which no check accepts, so an interface that leaves the outputs
            // untouched is caught.
            int start = -1, end = -1;
            t->attributes(offset, &start, &end);
            EXPECT_EQ(start, 0);
            EXPECT_EQ(end, n) << caption.toStdString() << " at " << offset;
        }
        // At the end of the text (where the cursor stands) a word and a sentence are the last.
        for (auto type : {QAccessible::WordBoundary, QAccessible::SentenceBoundary,
                          QAccessible::LineBoundary}) {
            int start = -1, end = -1;
            // n is one past the last character, the place where an interface easily answers with
            // nothing.
            const QString at = t->textAtOffset(n, type, &start, &end);
            EXPECT_EQ(end, n) << caption.toStdString() << " boundary " << type;
            // The returned text must agree with the range reported along with it.
            EXPECT_EQ(at, box->text().mid(start, end - start));
            // Only an empty box may answer with an empty text.
            EXPECT_EQ(box->text().isEmpty(), at.isEmpty());
        }
    }
    int start = -1, end = -1;
    // "Two words" has 9 characters and its second word fills 4 to 8, so offset 9 must still give
    // that word.
    EXPECT_EQ(reader(b->txtCountrySubmit)
                  ->textInterface()
                  ->textAtOffset(9, QAccessible::WordBoundary, &start, &end),
              QStringLiteral("words"));
}

TEST_F(AccessibilityTest, TabIntoAnEmptyBoxMovesNoCaret) {
    // Qt tells a reader of a caret move as the focus arrives, before the focus itself; the
    // reader then takes the box as focused already and says nothing of it.
    frmScore* b = open<frmScore>(g);
    b->activateWindow();
    // Keyboard focus goes only to a widget in the active window, so without this wait focusWidget
    // could be null below.
    ASSERT_TRUE(QTest::qWaitForWindowActive(b));
    b->txtNameSubmit->setFocus(Qt::TabFocusReason);
    for (QLineEdit* box : {b->txtemailSubmit, b->txtCountrySubmit}) {
        // Watches the box before Tab is pressed, so that a caret move made while the focus arrives
        // is counted too.
        QSignalSpy moved(box, &QLineEdit::cursorPositionChanged);
        // Sent to whichever box has the focus, so the second round goes on from where the first
        // one ended.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(moved.count(), 0) << name(box).toStdString();
    }
}

TEST_F(AccessibilityTest, TheScoreBoardReadsRowByRowWithItsHeadersThenTheTotal) {
    // Indexed by opponent seat from 1, with entry 0 unused: 5, 3 and 1 stand against seats 2, 3
    // and 4 and add up to the total of 9. The other rows get the mirrored losses at index 1.
    g.scores.aPlayerPoints[1] = {0, 0, 5, 3, 1};
    g.scores.aPlayerPoints[2][1] = -5;
    g.scores.aPlayerPoints[3][1] = -3;
    g.scores.aPlayerPoints[4][1] = -1;
    frmScore* b = open<frmScore>(g);
    EXPECT_EQ(reader(b)->role(), QAccessible::Dialog);
    EXPECT_EQ(name(b), QStringLiteral("Score"));

    const QList<QWidget*> chain = tabChain(b->lblPlayer[0]);
    // Five spoken lines and then the name box, which is read as chain[5].
    ASSERT_GE(chain.size(), 6);
    const QStringList expected = {
        QStringLiteral("YOU: against Comp.  2, 5; against Comp.  3, 3; against Comp.  4, 1"),
        QStringLiteral("Comp.  2: against YOU, -5; against Comp.  3, 0; against Comp.  4, 0"),
        QStringLiteral("Comp.  3: against YOU, -3; against Comp.  2, 0; against Comp.  4, 0"),
        QStringLiteral("Comp.  4: against YOU, -1; against Comp.  2, 0; against Comp.  3, 0"),
        QStringLiteral("Your Points is   9")};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(name(chain[i]), expected[i]) << i;
    EXPECT_EQ(chain[5], b->txtNameSubmit);
    EXPECT_TRUE(chain.contains(b->txtWeb)) << "the site link is reached by Tab";
}

TEST_F(AccessibilityTest, AboutsLinksAreReachedByTabAndFollowedByKeysOrAReader) {
    frmAbout* a = open<frmAbout>();
    EXPECT_EQ(a->focusWidget(), a->cmdClose) << "Return still closes the window";
    const QList<QWidget*> chain = tabChain(a->cmdClose);
    // Compares the complete ring, so an extra stop for Tab fails here as well as a missing one.
    EXPECT_EQ(chain, (QList<QWidget*>{a->cmdClose, a->lblEmail, a->lblSiteURL}));

    QTest::keyClick(a->lblEmail, Qt::Key_Return);
    QTest::keyClick(a->lblSiteURL, Qt::Key_Space);
    EXPECT_EQ(links.opened, (QStringList{contactAddress, siteAddress}));

    for (ClickLabel* link : {a->lblEmail, a->lblSiteURL}) {
        QAccessibleInterface* i = reader(link);
        EXPECT_EQ(i->role(), QAccessible::Link);
        // Only the end is compared, which lets the spoken name carry words before the address.
        EXPECT_TRUE(i->text(QAccessible::Name).endsWith(link->text()));
        ASSERT_TRUE(i->actionInterface());
        i->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
    // Two addresses were opened by keys and two more by the reader's press action.
    EXPECT_EQ(links.opened.size(), 4);
    EXPECT_EQ(links.opened.last(), siteAddress);
    EXPECT_EQ(reader(a)->role(), QAccessible::Dialog);
}

TEST_F(AccessibilityTest, StatisticsReadEachRowWithBothFiguresInOrder) {
    // Saved figures outlive a Statistics object, so the test clears them first, and again at the
    // end to leave none for later tests.
    Statistics::resetAll();
    Statistics single;
    // This one deal must show as one played, one won and a worst of 9, while network games stay at
    // 0 and "-".
    single.add(9, true, false);
    single.save(GameKind::Single);
    frmStatistics* s = open<frmStatistics>();
    const QList<QWidget*> chain = tabChain(s->rowNames[0]);
    ASSERT_GE(chain.size(), frmStatistics::Rows);
    EXPECT_EQ(name(chain[0]), QStringLiteral("Deals played: single play 1, network games 0"));
    EXPECT_EQ(name(chain[1]), QStringLiteral("Deals won: single play 1, network games 0"));
    EXPECT_EQ(name(chain[7]), QStringLiteral("Worst deal: single play 9, network games -"));
    Statistics::resetAll();
}

TEST_F(AccessibilityTest, AHelpTopicIsATextTabReachesAndTheRanksPanelReadsAsText) {
    frmHelp* h = open<frmHelp>();
    EXPECT_TRUE(tabChain(h->lstContents).contains(h->lblContent));
    h->showTopic(5);
    EXPECT_EQ(name(h->lblContent), h->lblContent->text());
    EXPECT_TRUE(name(h->lblContent).startsWith(QStringLiteral("Select a card")));

    h->showTopic(frmHelp::CardRanksTopic);
    const QList<QWidget*> chain = tabChain(h->lstContents);
    // The ranks panel takes the text's place, so Tab must no longer stop at the hidden label.
    EXPECT_FALSE(chain.contains(h->lblContent));
    ASSERT_TRUE(chain.contains(h->ranksPanel));
    EXPECT_EQ(name(h->ranksPanel), QStringLiteral("Card Ranks"));
    const QString description = reader(h->ranksPanel)->text(QAccessible::Description);
    for (const char* part : {"clubs, spades, hearts, diamonds", "Jack, Queen, King, Ace, 2",
                             "Royal", "Full House", "Pairs, Two matching rank cards"})
        EXPECT_TRUE(description.contains(QString::fromLatin1(part))) << part;
}

} // namespace
} // namespace sabilot
