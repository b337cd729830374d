#pragma once
// Paths and texts as Qt shows them: UTF-8, with bytes that are not UTF-8 shown as replacement
// characters (the path itself stays a byte string; only its shown form changes).
#include <QString>
#include <string>

namespace mm::app::uninstall {

inline QString shown(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace mm::app::uninstall
