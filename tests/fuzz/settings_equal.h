// Equality of settings as the file must keep them: floating values bit for bit
// (the file spells every NaN "nan", so any NaN equals any other), the rest by value.
#pragma once

#include "engine/services/settings_xml.h"

#include <cmath>
#include <cstring>

namespace fuzzsupport {

template <typename Real>
bool sameBits(Real a, Real b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

inline bool sameValue(const eng::SettingsStore::Value& a, const eng::SettingsStore::Value& b) {
    if (a.index() != b.index()) return false;
    if (const float* f = std::get_if<float>(&a)) return sameBits(*f, std::get<float>(b));
    if (const double* d = std::get_if<double>(&a)) return sameBits(*d, std::get<double>(b));
    return a == b;
}

inline bool sameValues(const eng::settings_xml::Values& a, const eng::settings_xml::Values& b) {
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (i->first != j->first || !sameValue(i->second, j->second)) return false;
    return true;
}

}  // namespace fuzzsupport
