// SPDX-License-Identifier: MIT
#include "table/tableaccessible.h"

#include "cards/cardfaces.h"
#include "table/notice.h"
#include "table/spokentable.h"
#include "table/tableflow.h"
#include "table/tablesurface.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QPointer>

#include <array>
#include <memory>
#include <vector>

namespace sabilot {

namespace {

// Builds the tree that a screen reader walks for the painted table. tableFactory gives a
// TableSurface its SurfaceAccessible, which puts a list of the local hand and a few painted texts
// ahead of the real child widgets. The game's state is not copied into the tree: each query reads
// it afresh from the surface. The painted parts have no QObject, so they are registered with Qt by
// hand, remembered by id and deleted with their owner. The notify functions go the other way: they
// find the item of a hand slot and send Qt an event for it.
class SurfaceAccessible;

// A rectangle of the table, in classic pixels, on the screen.
QRect onScreen(const TableSurface& surface, const QRect& classic) {
    // Scaled first, then moved to the screen. The move only shifts the corner, so the scaled size
    // still holds.
    const QRect local = surface.scale().toSurface(classic);
    return QRect(surface.mapToGlobal(local.topLeft()), local.size());
}

// A part of the painted surface: it has no widget of its own, only its parent.
class PaintedPart : public QAccessibleInterface {
public:
    // The parent is only borrowed: it has to outlive the part, since window() and parent() go
    // through it.
    explicit PaintedPart(QAccessibleInterface* parent)
        : m_parent(parent) {}
    bool isValid() const override { return true; }
    // With no QObject Qt cannot look a part up by object, so whoever makes one must register it
    // and later delete it by its id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_parent->window(); }
    QAccessibleInterface* parent() const override { return m_parent; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessible::State state() const override { return {}; }

protected:
    QAccessibleInterface* m_parent;
};

class HandList;

// One slot of the local hand, spoken by its card, "selected" while marked.
class HandItem final : public PaintedPart {
public:
    HandItem(QAccessibleInterface* list, TableSurface& surface, int slot)
        : PaintedPart(list)
        , m_surface(surface)
        , m_slot(slot) {}
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    // An item belongs to its slot, not to a card: when the hand is rearranged the same item speaks
    // whatever card lies there now.
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name)
            return QString();
        const GameState& g = m_surface.state();
        if (!isSeat(g.nYou))
            return QString();
        // Said on reaching the card, as the reader says no selected state there.
        return cardName(g.deal.hand(g.nYou)[m_slot]) +
               (g.choice.selected[m_slot] ? QStringLiteral(", marked") : QString());
    }
    QRect rect() const override {
        if (!isSeat(m_surface.state().nYou))
            return {};
        return onScreen(m_surface, m_surface.handLayout().shownRect(m_slot));
    }
    QAccessible::State state() const override {
        QAccessible::State st;
        const GameState& g = m_surface.state();
        st.focusable = true;
        st.selectable = true;
        st.selected = isSeat(g.nYou) && g.choice.selected[m_slot];
        // The same test as in HandList::focusChild, so the item that calls itself focused is the
        // one the list hands out.
        st.focused = m_surface.hasFocus() && m_surface.focusSlot() == m_slot;
        return st;
    }
    int slot() const { return m_slot; }

private:
    TableSurface& m_surface;
    int m_slot;
};

// The cards of the local hand, in hand order.
class HandList final : public PaintedPart {
public:
    HandList(QAccessibleInterface* parent, TableSurface& surface)
        : PaintedPart(parent)
        , m_surface(surface) {}
    // Registering gave the items to Qt's cache, so they are deleted through their ids and not with
    // delete.
    ~HandList() override {
        for (QAccessible::Id id : m_ids)
            QAccessible::deleteAccessibleInterface(id);
    }
    // Called once, by SurfaceAccessible after it has registered the list. Until then m_items holds
    // null pointers. Every slot gets an item, even an empty one, so items need not come and go as
    // cards are played.
    void makeItems() {
        for (int s = 0; s < HandSlots; ++s) {
            m_items[s] = new HandItem(this, m_surface, s);
            m_ids.push_back(QAccessible::registerAccessibleInterface(m_items[s]));
        }
    }
    QAccessible::Role role() const override { return QAccessible::List; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? QStringLiteral("Your hand") : QString();
    }
    QRect rect() const override {
        if (!isSeat(m_surface.state().nYou))
            return {};
        return onScreen(m_surface, m_surface.handLayout().handRect());
    }
    // The slots that hold a card, in hand order; empty while nYou is no seat. Child numbers are
    // positions in this result, so they shift when a card leaves the hand, while the items stay
    // with their slots.
    std::vector<int> cardSlots() const {
        std::vector<int> out;
        const GameState& g = m_surface.state();
        if (!isSeat(g.nYou))
            return out;
        for (int s = 0; s < HandSlots; ++s)
            if (isCard(g.deal.hand(g.nYou)[s]))
                out.push_back(s);
        return out;
    }
    int childCount() const override { return static_cast<int>(cardSlots().size()); }
    // Counts held cards, not slots: with cards in slots 0, 2 and 5 only, child 1 is the item of
    // slot 2 and child 3 is null.
    QAccessibleInterface* child(int i) const override {
        const std::vector<int> s = cardSlots();
        return i >= 0 && i < static_cast<int>(s.size()) ? m_items[s[i]] : nullptr;
    }
    // The reverse of child(). The item of an empty slot is no child at the moment and gives -1.
    int indexOfChild(const QAccessibleInterface* c) const override {
        const std::vector<int> s = cardSlots();
        for (std::size_t i = 0; i < s.size(); ++i)
            if (m_items[s[i]] == c)
                return static_cast<int>(i);
        return -1;
    }
    // A negative focus slot means that no card has the keyboard. Any other is used as an index
    // without a further check, so it must be below HandSlots.
    QAccessibleInterface* focusChild() const override {
        const int f = m_surface.focusSlot();
        return m_surface.hasFocus() && f >= 0 ? m_items[f] : nullptr;
    }
    QAccessible::State state() const override {
        QAccessible::State st;
        st.multiSelectable = true;
        return st;
    }
    HandItem* item(int slot) const { return m_items[slot]; }

private:
    TableSurface& m_surface;
    // Indexed by slot, not by child number.
    std::array<HandItem*, HandSlots> m_items{};
    std::vector<QAccessible::Id> m_ids;
};

// A text of the surface that is painted, not a label: the table play, a seat's cards.
class PaintedText final : public PaintedPart {
public:
    // at: on the surface, as a widget that takes its place lies there.
    PaintedText(QAccessibleInterface* parent, std::function<QString()> name,
                std::function<QRect()> at, TableSurface& surface)
        : PaintedPart(parent)
        , m_name(std::move(name))
        , m_at(std::move(at))
        , m_surface(surface) {}
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? m_name() : QString();
    }
    QRect rect() const override {
        // Not passed through onScreen: m_at answers in surface coordinates already, and scaling
        // them again would misplace the text.
        const QRect at = m_at();
        return QRect(m_surface.mapToGlobal(at.topLeft()), at.size());
    }

private:
    std::function<QString()> m_name;
    std::function<QRect()> m_at;
    TableSurface& m_surface;
};

class SurfaceAccessible final : public QAccessibleWidget {
public:
    // The order in which parts are added is the order they are read in: hand, table play, then the
    // four seats. Their functions hold a reference to the surface and run at each query, so they
    // must not be called once the surface is gone.
    explicit SurfaceAccessible(TableSurface& surface)
        : QAccessibleWidget(&surface, QAccessible::Client, QStringLiteral("Card table")) {
        auto* hand = new HandList(this, surface);
        m_hand = hand;
        m_parts.push_back(hand);
        m_parts.push_back(new PaintedText(
            this,
            [&surface] {
                const GameState& g = surface.state();
                if (!g.tablePlay || g.tablePlay->empty())
                    return QStringLiteral("The table is empty");
                return QStringLiteral("On the table: ") + playPhrase(*g.tablePlay);
            },
            [&surface] { return surface.scale().toSurface(QRect(110, 150, 330, CardPixelHeight)); },
            surface));
        // By place from the bottom: local, left, top, right.
        for (int place = 0; place < 4; ++place) {
            m_parts.push_back(new PaintedText(
                this,
                [&surface, place] {
                    const GameState& g = surface.state();
                    // In the order of seatLabel's places, so that the count and the name belong to
                    // the same seat.
                    const Seat seats[4] = {g.nYou, g.nextSeat, g.acrossSeat, g.prevSeat};
                    const Seat seat = seats[place];
                    const QString name = surface.seatLabel(place)->text();
                    // Before the first deal no hand has been dealt to count.
                    if (!isSeat(seat) || surface.flow().dealNumber() == 0)
                        return name;
                    // Slots may be empty, so only real cards are counted. With one left, a seat
                    // named Player 2 reads "Player 2: 1 card".
                    int cards = 0;
                    for (CardIndex c : g.deal.hand(seat))
                        cards += isCard(c) ? 1 : 0;
                    return QStringLiteral("%1: %2 %3")
                        .arg(name)
                        .arg(cards)
                        .arg(cards == 1 ? QStringLiteral("card") : QStringLiteral("cards"));
                },
                [&surface, place] { return surface.seatLabel(place)->geometry(); }, surface));
        }
        // Registering yields the id that events and the destructor need. The list makes its own
        // items after that.
        for (QAccessibleInterface* p : m_parts)
            m_ids.push_back(QAccessible::registerAccessibleInterface(p));
        hand->makeItems();
    }
    // Deleting the hand list here runs its destructor, which deletes the card items in turn.
    ~SurfaceAccessible() override {
        for (QAccessible::Id id : m_ids)
            QAccessible::deleteAccessibleInterface(id);
    }
    int childCount() const override {
        return static_cast<int>(m_parts.size()) + QAccessibleWidget::childCount();
    }
    // The painted parts come first, then the child widgets, counted on from there. There are 1 + 1
    // + 4 = 6 parts, so child 6 is the widget's own child 0.
    QAccessibleInterface* child(int i) const override {
        const int parts = static_cast<int>(m_parts.size());
        if (i >= 0 && i < parts)
            return m_parts[i];
        return QAccessibleWidget::child(i - parts);
    }
    // Must mirror child(): widget child 0 is reported as 6. A -1 from the base is passed on as it
    // is, since adding the parts would make it 5, a valid painted part.
    int indexOfChild(const QAccessibleInterface* c) const override {
        for (std::size_t i = 0; i < m_parts.size(); ++i)
            if (m_parts[i] == c)
                return static_cast<int>(i);
        const int w = QAccessibleWidget::indexOfChild(c);
        return w < 0 ? -1 : w + static_cast<int>(m_parts.size());
    }
    // The hand is asked first: its cards are no widgets, so the base class cannot find the focus
    // among them.
    QAccessibleInterface* focusChild() const override {
        if (QAccessibleInterface* f = m_hand->focusChild())
            return f;
        return QAccessibleWidget::focusChild();
    }
    HandList* hand() const { return m_hand; }

private:
    // Also the first of m_parts, through which it is deleted; kept apart for its HandList type.
    HandList* m_hand = nullptr;
    std::vector<QAccessibleInterface*> m_parts;
    std::vector<QAccessible::Id> m_ids;
};

// Differs from Qt's own widget interface in its role alone.
class NotificationAccessible final : public QAccessibleWidget {
public:
    explicit NotificationAccessible(QWidget* w)
        : QAccessibleWidget(w, QAccessible::Notification) {}
};

// Qt offers each object it needs an interface for. The class name is ignored and the object's type
// decides; null leaves the object to the other factories.
QAccessibleInterface* tableFactory(const QString&, QObject* object) {
    auto* w = qobject_cast<QWidget*>(object);
    if (!w)
        return nullptr;
    if (dynamic_cast<Notice*>(w))
        return new NotificationAccessible(w);
    if (auto* surface = qobject_cast<TableSurface*>(w))
        return new SurfaceAccessible(*surface);
    return nullptr;
}

} // namespace

// Has to run before anything asks for the table's interface: Qt keeps the first one it makes for
// an object, and with a plain one handItem would find no hand.
void installTableAccessibility() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(tableFactory);
}

// Tells a screen reader that the keyboard moved to the card on slot.
namespace {

// Null when there is nobody to tell or nothing to point at, and the notify functions then do
// nothing. Without an active reader no interface is built at all. The range check guards item(),
// which indexes its array unchecked.
HandItem* handItem(QWidget* surface, int slot) {
    if (!QAccessible::isActive() || slot < 0 || slot >= HandSlots)
        return nullptr;
    auto* s = dynamic_cast<SurfaceAccessible*>(QAccessible::queryAccessibleInterface(surface));
    return s ? s->hand()->item(slot) : nullptr;
}

} // namespace

void notifyHandFocus(QWidget* surface, int slot) {
    if (HandItem* item = handItem(surface, slot)) {
        // The event names the interface, not an object, and Qt refers to it by its registered id.
        QAccessibleEvent ev(item, QAccessible::Focus);
        QAccessible::updateAccessibility(&ev);
    }
}

void notifyHandMark(QWidget* surface, int slot) {
    if (HandItem* item = handItem(surface, slot)) {
        // This state lists which flags changed, not their new values, so selected is set for
        // marking and unmarking alike. The reader gets the present value from HandItem::state().
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent ev(item, changed);
        QAccessible::updateAccessibility(&ev);
    }
}

} // namespace sabilot
