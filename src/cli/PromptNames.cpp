// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PromptNames.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>
#include <QStringView>

using namespace Qt::StringLiterals;

namespace PromptNames {

namespace {

// Latin letters that NFKD leaves as they are, spelled the way English text spells them.
const char* spelledOut(char32_t codePoint)
{
    switch (codePoint) {
    case U'ß':
    case U'ẞ':
        return "ss";
    case U'æ':
    case U'Æ':
        return "ae";
    case U'œ':
    case U'Œ':
        return "oe";
    case U'ø':
    case U'Ø':
        return "o";
    case U'ł':
    case U'Ł':
        return "l";
    case U'đ':
    case U'Đ':
    case U'ð':
    case U'Ð':
        return "d";
    case U'þ':
    case U'Þ':
        return "th";
    case U'ħ':
    case U'Ħ':
        return "h";
    case U'ı':
        return "i";
    case U'ŋ':
    case U'Ŋ':
        return "ng";
    default:
        // Null tells slug() that the character has no spelling here, and it goes on to the mark
        // and apostrophe checks.
        return nullptr;
    }
}

bool isApostrophe(char32_t codePoint)
{
    // Apostrophes are dropped without starting a new word: "Don't" becomes "dont", not "don-t".
    return codePoint == U'\'' || codePoint == U'\u2019' || codePoint == U'\u02BC';
}

// NFKD splits é into e and a combining accent. Were that accent treated as a separator, "résumé"
// would come out as "re-sume".
bool isMark(char32_t codePoint)
{
    switch (QChar::category(codePoint)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

QString fallback(const QString& title)
{
    // Hashes the NFC form, so the same title stored composed or decomposed keeps the same name.
    const QByteArray hash
        = QCryptographicHash::hash(title.normalized(QString::NormalizationForm_C).toUtf8(), QCryptographicHash::Sha256);
    return u"prompt-"_s + QString::fromLatin1(hash.toHex().left(8));
}

} // namespace

QString slug(const QString& title)
{
    const QString decomposed = title.normalized(QString::NormalizationForm_KD);
    QString result;
    // A separator is only noted here and written when the next kept character arrives. That folds
    // a run of spaces and punctuation into one dash and leaves none at the start or end: " A -- b!
    // " becomes "a-b".
    bool separatorPending = false;
    const auto append = [&](QLatin1StringView ascii) {
        if (separatorPending && !result.isEmpty())
            result.append(u'-');
        separatorPending = false;
        result.append(ascii);
    };
    // Runs until the result is longer than the limit, not merely at it; one step can add a dash
    // and two letters, so the length may reach 67 before the cut below.
    for (qsizetype i = 0; i < decomposed.size() && result.size() <= maximumSlugLength; ++i) {
        char32_t codePoint = decomposed.at(i).unicode();
        // A surrogate pair is read as one code point and its second half skipped, so that the
        // category lookup sees the real character. An unpaired surrogate ends up as a separator.
        if (QChar::isHighSurrogate(codePoint) && i + 1 < decomposed.size() && decomposed.at(i + 1).isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(decomposed.at(i).unicode(), decomposed.at(i + 1).unicode());
            ++i;
        }
        if ((codePoint >= U'a' && codePoint <= U'z') || (codePoint >= U'0' && codePoint <= U'9')) {
            const char ascii = static_cast<char>(codePoint);
            append(QLatin1StringView(&ascii, 1));
        } else if (codePoint >= U'A' && codePoint <= U'Z') {
            const char ascii = static_cast<char>(codePoint - U'A' + U'a');
            append(QLatin1StringView(&ascii, 1));
        } else if (const char* spelled = spelledOut(codePoint)) {
            append(QLatin1StringView(spelled));
        } else if (!isMark(codePoint) && !isApostrophe(codePoint)) {
            separatorPending = true;
        }
    }
    if (result.size() > maximumSlugLength)
        result.truncate(maximumSlugLength);
    // The cut can fall right after a dash: 63 characters, a dash and one more letter are cut to 64
    // characters ending in the dash.
    while (result.endsWith(u'-'))
        result.chop(1);
    return result.isEmpty() ? fallback(title) : result;
}

QStringList names(const QList<PromptSnippet>& prompts)
{
    QStringList slugs;
    slugs.reserve(prompts.size());
    for (const PromptSnippet& prompt : prompts)
        slugs.append(slug(prompt.title));
    // All slugs are collected before any name is given, so a suffixed name can also avoid the slug
    // of a prompt further down the list.
    const QSet<QString> ownSlugs(slugs.cbegin(), slugs.cend());

    QSet<QString> given;
    given.reserve(slugs.size());
    // The next suffix to try per slug, so a title repeated many times costs no search from 2 each time.
    QHash<QString, int> nextSuffix;
    QStringList result;
    result.reserve(slugs.size());
    for (const QString& base : std::as_const(slugs)) {
        QString name = base;
        if (given.contains(base)) {
            int& suffix = nextSuffix[base];
            // A new entry in the hash starts at 0 and is raised to 2 here. `suffix` is a
            // reference, so the increment below is kept for the next repeat.
            suffix = std::max(suffix, 2);
            // For "Fix", "Fix" and "Fix 2", the second prompt tries fix-2, finds it is the third
            // one's own slug and takes fix-3; the third then gets fix-2 unchanged.
            do {
                name = base + u'-' + QString::number(suffix++);
            } while (ownSlugs.contains(name) || given.contains(name));
        }
        given.insert(name);
        result.append(name);
    }
    return result;
}

} // namespace PromptNames
