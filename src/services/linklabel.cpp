// SPDX-License-Identifier: MIT
#include "services/linklabel.h"

#include <QAccessible>
#include <QTextBlock>
#include <QTextDocument>

namespace sabilot {

namespace {

// Finds a label's first link by parsing its markup into a temporary text document on each request,
// so no copy has to follow changes of the label's text. Both linkText and followLink rest on this
// search, and markup without an anchor yields an empty Link: no text, and no signal.
struct Link {
    QString text;
    QString href;
};

// The first anchor of the label's markup.
Link firstLink(const QString& markup) {
    QTextDocument doc;
    doc.setHtml(markup);
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isAnchor())
                return {it.fragment().text(), format.anchorHref()};
        }
    }
    return {};
}

} // namespace

QString LinkLabel::linkText() const {
    return firstLink(text()).text;
}

void LinkLabel::followLink() {
    const Link link = firstLink(text());
    if (!link.href.isEmpty())
        emit linkActivated(link.href);
}

bool LinkLabel::focusNextPrevChild(bool next) {
    if (!QLabel::focusNextPrevChild(next))
        return false;
    // Tested after the base class has moved the focus, since linkFocused reads the new state.
    if (linkFocused()) {
        // The link is the label's one child for a reader.
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(0);
        QAccessible::updateAccessibility(&event);
    }
    return true;
}

} // namespace sabilot
