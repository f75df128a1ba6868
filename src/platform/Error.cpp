/*
 * Finds the deepest non-empty message in a chain built with std::throw_with_nested, taking Error's
 * message or commandMessage and other exceptions' what(). format substitutes QStrings for %s in
 * order.
 */
#include "platform/Error.h"

namespace tessaly {

namespace {
QString messageOf(const std::exception& e, bool withDetail) {
    auto* own = dynamic_cast<const Error*>(&e);
    if (!own)
        return QString::fromUtf8(e.what());
    return withDetail ? own->commandMessage() : own->message();
}

QString innermost(const std::exception& e, bool withDetail) {
    QString found = messageOf(e, withDetail);
    try {
        std::rethrow_if_nested(e);
    } catch (const std::exception& inner) {
        QString deeper = innermost(inner, withDetail);
        // An empty inner message keeps the outer one, so an outer "Cannot open" wrapping an inner
        // "" yields "Cannot open".
        if (!deeper.isEmpty())
            found = deeper;
    } catch (...) {
    }
    return found;
}
} // namespace

QString innermostMessage(const std::exception& e) {
    return innermost(e, false);
}

QString innermostMessageWithDetail(const std::exception& e) {
    return innermost(e, true);
}

QString format(const char* pattern, std::initializer_list<QString> args) {
    QString out;
    auto next = args.begin();
    for (const char* p = pattern; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            // A %s with no argument left is dropped from the output.
            if (next != args.end())
                out += *next++;
            ++p;
        } else {
            out += QLatin1Char(*p);
        }
    }
    return out;
}

} // namespace tessaly
