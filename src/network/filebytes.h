// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

#include <cstddef>
#include <string>
#include <string_view>

namespace sabilot {

// The game files are parsed and written as standard strings and travel as QByteArray.
inline std::string_view bytesView(const QByteArray& b) {
    return {b.constData(), static_cast<std::size_t>(b.size())};
}

inline QByteArray toBytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace sabilot
