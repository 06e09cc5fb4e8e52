/*
 * Resolves a face name through fontconfig and keeps each answer, an empty one included, in a map
 * behind one mutex, so a repeated name costs only a map search.
 */
#include "WvDCPaint/WvFontMap.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <mutex>
#include <string>

namespace {

QString Match(const char* face)
{
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(face));
    if (pattern == nullptr)
        return QString();
    // FcFontMatch expects both substitutions to have been applied to the pattern first.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    QString family;
    FcChar8* name = nullptr;
    // name points into match, so the family is copied before match is destroyed.
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch)
        family = QString::fromUtf8(reinterpret_cast<const char*>(name));
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return family;
}

}  // namespace

QString WvFontFamily(const char* face)
{
    if (face == nullptr || *face == '\0')
        return QString();
    static std::mutex lock;
    static std::map<std::string, QString> known;
    const std::lock_guard guard(lock);
    const auto found = known.find(face);
    if (found != known.end())
        return found->second;
    return known[face] = Match(face);
}
