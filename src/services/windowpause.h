// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>

namespace sabilot {

class WindowPauses;

// Held by whatever has a window or a box open over the table. Moving hands the pause on;
// dropping or releasing it ends it. A pause that outlives its owner ends with nothing to tell.
class WindowPause {
public:
    WindowPause() = default;
    WindowPause(WindowPause&& other) noexcept;
    WindowPause& operator=(WindowPause&& other) noexcept;
    WindowPause(const WindowPause&) = delete;
    WindowPause& operator=(const WindowPause&) = delete;
    ~WindowPause();

    bool held() const { return !m_owner.isNull(); }
    void release();

private:
    friend class WindowPauses;
    explicit WindowPause(WindowPauses& owner);

    QPointer<WindowPauses> m_owner;
};

// The one place that knows whether a window is open over the table: while any pause is held
// the table's clock stands still and no remote move is taken.
class WindowPauses final : public QObject {
    Q_OBJECT
public:
    WindowPause hold();
    bool dialogOpen() const { return m_held > 0; }

signals:
    // The first pause has begun.
    void paused();
    // The last pause has ended.
    void resumed();

private:
    friend class WindowPause;
    void end();

    int m_held = 0;
};

} // namespace sabilot
