// SPDX-License-Identifier: MIT
#include "dialogs/accessibility.h"

#include "dialogs/clicklabel.h"
#include "dialogs/dialogwindow.h"
#include "services/linklabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTextDocumentFragment>

namespace sabilot {

namespace {

// Qt's own text box tells a reader that each letter is an attribute run of its own that ends
// where it starts, and a reader that joins the runs loses the last letter ("Bea" is said
// "Be"); asked for the word or the sentence at the end of the text it never returns. This one
// answers from the box itself.
class AccessibleLineEdit final : public QAccessibleWidget,
                                 public QAccessibleTextInterface,
                                 public QAccessibleEditableTextInterface {
public:
    explicit AccessibleLineEdit(QLineEdit* box)
        : QAccessibleWidget(box, QAccessible::EditableText) {}

    // A reader reaches the text functions through this cast. The result is a bare void pointer, so
    // it must first be converted to the exact interface asked for: the class has three bases, and
    // a pointer to the wrong one would call the wrong functions. Other types, such as the action
    // interface, are left to QAccessibleWidget.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The value is the text as displayed, so a password box gives its mask characters and not what
    // was typed. Name, description and the rest come from the widget.
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Value ? shown() : QAccessibleWidget::text(t);
    }
    void setText(QAccessible::Text t, const QString& text) override {
        if (t == QAccessible::Value) {
            // A read-only box drops the new value silently; the request still ends here and does
            // not go on to the base class.
            if (!box()->isReadOnly())
                box()->setText(text);
            return;
        }
        QAccessibleWidget::setText(t, text);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = !box()->isReadOnly();
        s.readOnly = box()->isReadOnly();
        s.selectableText = true;
        // Any echo mode other than Normal counts as a password, including the one that shows
        // nothing at all.
        s.passwordEdit = box()->echoMode() != QLineEdit::Normal;
        return s;
    }

    // The box has at most one selection, index 0, and end lies one past its last character: with
    // "bc" selected in "abcd" the answer is 1 and 3. Any other index, or no selection, gives 0 and
    // 0.
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index == 0 && box()->hasSelectedText()) {
            *start = box()->selectionStart();
            *end = box()->selectionEnd();
        }
    }
    int selectionCount() const override { return box()->hasSelectedText() ? 1 : 0; }
    // There is room for one selection, so adding one replaces the one before.
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override { box()->deselect(); }
    // The interface speaks of start and end, QLineEdit of start and length: 2 to 5 becomes start
    // 2, length 3.
    void setSelection(int, int start, int end) override { box()->setSelection(start, end - start); }
    int cursorPosition() const override { return box()->cursorPosition(); }
    void setCursorPosition(int position) override { box()->setCursorPosition(position); }
    QString text(int start, int end) const override { return shown().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(shown().size()); }
    QRect characterRect(int offset) const override;
    // The reader gives a point on the screen, which must be mapped into the box before the box can
    // be asked.
    int offsetAtPoint(const QPoint& point) const override {
        return box()->cursorPositionAt(box()->mapFromGlobal(point));
    }
    // Moving the cursor is what makes the box scroll. The start comes last, so it is the part left
    // in sight when the range is wider than the box. The cursor stays at the start afterwards.
    void scrollToSubstring(int start, int end) override {
        box()->setCursorPosition(end);
        box()->setCursorPosition(start);
    }
    // The text has no attributes: one run from its start to its end.
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

    // A box holds one line; words, sentences and characters come from Qt's boundary finder,
    // which is asked at the end of the text for the last of them, not for one past it.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                             int* end) const override {
        // Special offsets must become real positions first: an unresolved -1 would pass the test
        // for offset <= 0 and be answered as the start of the text.
        offset = resolved(offset);
        if (wholeLine(type) || offset <= 0) {
            *start = *end = 0;
            return {};
        }
        return QAccessibleTextInterface::textBeforeOffset(offset, type, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                            int* end) const override {
        offset = resolved(offset);
        const int n = characterCount();
        // Nothing follows the last character. In "Bea" n is 3, so offset 2 gives an empty range at
        // 3, while offset 1 still goes to the boundary finder. An empty text ends here too, as 0
        // >= -1.
        if (wholeLine(type) || offset >= n - 1) {
            *start = *end = n;
            return {};
        }
        return QAccessibleTextInterface::textAfterOffset(offset, type, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                         int* end) const override {
        offset = resolved(offset);
        const int n = characterCount();
        // With a single line, the whole text is the answer whatever the offset.
        if (wholeLine(type)) {
            *start = 0;
            *end = n;
            return shown();
        }
        // The end position has no character of its own, so a request for one is answered with an
        // empty range there. A word or sentence is looked up from the last character instead:
        // "Bea" at offset 3 is asked at 2 and gives "Bea". The test for n == 0 keeps the step back
        // from reaching -1.
        if (offset >= n) {
            if (type == QAccessible::CharBoundary || n == 0) {
                *start = *end = n;
                return {};
            }
            offset = n - 1;
        }
        return QAccessibleTextInterface::textAtOffset(offset, type, start, end);
    }

    // Deleting and inserting are both replacements, with an empty text or an empty range, so the
    // read-only check in replaceText covers all three.
    void deleteText(int start, int end) override { replaceText(start, end, {}); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override {
        if (box()->isReadOnly())
            return;
        // The edit works on the real text, not on shown(), or a password would be overwritten with
        // its own mask characters. Replacing 1 to 3 of "Bea" with "ob" gives "Bob". setText also
        // puts the cursor at the end and clears the undo history.
        QString value = box()->text();
        value.replace(start, end - start, text);
        box()->setText(value);
    }

private:
    // The cast holds because dialogFactory makes this interface for QLineEdit objects and their
    // subclasses.
    QLineEdit* box() const { return static_cast<QLineEdit*>(widget()); }
    QString shown() const { return box()->displayText(); }
    static bool wholeLine(QAccessible::TextBoundaryType type) {
        return type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary ||
               type == QAccessible::NoBoundary;
    }
    // -1 stands for the end of the text, -2 for the cursor.
    int resolved(int offset) const {
        // In a text of 3 characters, -1 and 9 both give 3, and -7 gives 0, so callers get a value
        // from 0 to characterCount().
        if (offset == -2)
            return cursorPosition();
        if (offset == -1 || offset > characterCount())
            return characterCount();
        return std::max(offset, 0);
    }
};

// The rectangle is in screen coordinates. Offsets outside the text, the end position included,
// give an empty one.
QRect AccessibleLineEdit::characterRect(int offset) const {
    const QString t = shown();
    if (offset < 0 || offset >= t.size())
        return {};
    // The box scrolls a long text: measure from the first character in sight.
    const QRect inside = box()->contentsRect().marginsRemoved(box()->textMargins());
    const int first = box()->cursorPositionAt(QPoint(inside.left() + 2, inside.center().y()));
    // Characters scrolled out on the left have no place on the screen.
    if (offset < first)
        return {};
    const QFontMetrics fm(box()->font());
    // The width of the characters between the first in sight and this one: with first 3 and offset
    // 5, that of characters 3 and 4. The inset of 2 must match the one used to find first.
    const int x = inside.left() + 2 + fm.horizontalAdvance(t.mid(first, offset - first));
    const QRect local(x, inside.top(), fm.horizontalAdvance(t.at(offset)), inside.height());
    return QRect(box()->mapToGlobal(local.topLeft()), local.size());
}

// A label that takes clicks: a reader can press it, and an address label is a link. Qt may ask
// for the interface while the label is still being made, so the role is decided when asked.
class AccessibleClickLabel final : public QAccessibleWidget {
public:
    explicit AccessibleClickLabel(ClickLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText) {}

    QAccessible::Role role() const override {
        // makeLink sets this flag after the label is constructed, so a role fixed in the
        // constructor would come too early.
        return link()->isLink() ? QAccessible::Link : QAccessible::StaticText;
    }
    QString text(QAccessible::Text t) const override {
        // An accessible name set by the dialog wins, since it can say more than the label's own
        // text.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return link()->text();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        // Press raises the same clicked signal as the mouse, so a dialog needs one handler.
        // Inherited actions still reach the base class.
        if (action == pressAction())
            link()->click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    ClickLabel* link() const { return static_cast<ClickLabel*>(widget()); }
};

// The link inside a LinkLabel, as a child a reader can focus and press. It has no object of
// its own: its label's interface makes it and removes it.
class AccessibleLink final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    AccessibleLink(LinkLabel* label, QAccessibleInterface* parent)
        : m_label(label)
        , m_parent(parent) {}

    // The label may be destroyed while a reader still holds this interface; the QPointer then
    // turns null, and the other functions test it before use.
    bool isValid() const override { return !m_label.isNull(); }
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return m_parent; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name && m_label ? m_label->linkText() : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    // The link reports the area of its whole label, not that of its own words.
    QRect rect() const override { return m_parent->rect(); }
    QAccessible::Role role() const override { return QAccessible::Link; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.focusable = true;
        s.focused = m_label && m_label->linkFocused();
        // The null test comes first, so a destroyed label counts as invisible and is not asked.
        s.invisible = !m_label || !m_label->isVisible();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction() && m_label)
            m_label->followLink();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<LinkLabel> m_label;
    // Not owned. The parent removes this child in its own destructor, so the pointer lasts as long
    // as the child.
    QAccessibleInterface* m_parent;
};

// A label read as its plain text, with its link as its one child.
class AccessibleLinkLabel final : public QAccessibleWidget {
public:
    // Registering hands the new interface to Qt's cache, which owns it from then on; this class
    // keeps the id and gives it back in the destructor. Passing this is harmless so early because
    // AccessibleLink just stores it.
    explicit AccessibleLinkLabel(LinkLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText)
        , m_link(QAccessible::registerAccessibleInterface(new AccessibleLink(label, this))) {}
    ~AccessibleLinkLabel() override { QAccessible::deleteAccessibleInterface(m_link); }

    QString text(QAccessible::Text t) const override {
        // The label's text may be HTML; converting it keeps the tags from being read out, and the
        // words of the link stay in the sentence.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return QTextDocumentFragment::fromHtml(label()->text()).toPlainText();
        return QAccessibleWidget::text(t);
    }
    // Counted at each call, because the label's text can change: the link interface exists from
    // the start but is shown as a child just while there is link text.
    int childCount() const override { return label()->linkText().isEmpty() ? 0 : 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 && childCount() == 1 ? link() : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child == link() ? 0 : -1;
    }
    QAccessibleInterface* focusChild() const override {
        return label()->linkFocused() ? link() : nullptr;
    }

private:
    LinkLabel* label() const { return static_cast<LinkLabel*>(widget()); }
    QAccessibleInterface* link() const { return QAccessible::accessibleInterface(m_link); }
    QAccessible::Id m_link;
};

// Qt asks with the name of the object's class and then of each base class in turn, so one entry
// for DialogWindow also serves the dialogs derived from it. The names must match the
// meta-object's, namespace included. Returning null lets Qt go on to its other factories.
QAccessibleInterface* dialogFactory(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("QLineEdit"))
        return new AccessibleLineEdit(static_cast<QLineEdit*>(object));
    if (className == QLatin1String("sabilot::DialogWindow"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Dialog);
    if (className == QLatin1String("sabilot::ClickLabel"))
        return new AccessibleClickLabel(static_cast<ClickLabel*>(object));
    if (className == QLatin1String("sabilot::LinkLabel"))
        return new AccessibleLinkLabel(static_cast<LinkLabel*>(object));
    return nullptr;
}

} // namespace

void installDialogAccessibility() {
    // Qt keeps a factory once however often it is installed.
    QAccessible::installFactory(dialogFactory);
}

void makeReadable(QLabel* label, const QString& spoken) {
    // A plain label takes no focus by itself; without this Tab would pass over it and the spoken
    // name would not be reached.
    label->setFocusPolicy(Qt::StrongFocus);
    label->setAccessibleName(spoken);
    // This replaces any style sheet the label had. The palette roles keep the highlight in the
    // user's own colours.
    label->setStyleSheet(QStringLiteral("QLabel:focus { background-color: palette(highlight); "
                                        "color: palette(highlighted-text); }"));
}

} // namespace sabilot
