// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PromptTemplate.h"

#include "TextTrimming.h"

#include <QSet>

// A placeholder is what \{\{\s*([^{}\n]+?)\s*\}\} matches, scanned by hand: a backtracking engine needs
// quadratic time (and PCRE2 gives up, silently reporting no match) on a long run of text after an unclosed "{{".
//
// Neither the capture class nor \s contains a brace, so a match that starts at "{{" can only end at the first
// brace after it, and that brace must begin "}}". Between them, the content must read ws* C+ ws* where C is
// anything but a line feed. That holds exactly when no line feed lies between the first and the last non-white
// character, or, for content that is all white space, when at least one character is not a line feed. The name
// is the content with surrounding white space trimmed, whichever way the expression would have split it.

namespace PromptTemplate {

namespace {

// \s of the ICU regex engine. Its documentation lists [\t\n\f\r\p{Z}], but the engine implements \s as
// \p{White_Space}, which also holds U+000B and U+0085 and is exactly the app's trimming set. The difference is
// visible: "{{a\n\u000B}}" is a placeholder named a for ICU, and would not be one with the documented class.
inline bool isPatternSpace(char16_t c)
{
    if (c < 0x80)
        return c == u' ' || (c >= 0x09 && c <= 0x0D);
    return TextTrimming::isTrimmable(c);
}

inline bool isBrace(char16_t c)
{
    return c == u'{' || c == u'}';
}

// Visits every placeholder left to right. Each UTF-16 unit is classified at most once: after a failed start the
// search resumes at the brace that ended the content, and only an empty content retries one unit further on.
template <typename Visit> void scan(QStringView text, Visit&& visit)
{
    const char16_t* const data = text.utf16();
    const qsizetype size = text.size();
    qsizetype from = 0;
    while (from + 1 < size) {
        const qsizetype open = text.indexOf(u'{', from);
        if (open < 0 || open + 1 >= size)
            return;
        if (data[open + 1] != u'{') {
            from = open + 1;
            continue;
        }

        const qsizetype contentStart = open + 2;
        bool sawSolid = false; // a non-white character seen
        bool pendingBreak = false; // a line feed since the last non-white character
        bool brokenName = false; // a line feed between two non-white characters
        bool sawNonLineFeed = false;
        qsizetype close = contentStart;
        for (; close < size; ++close) {
            const char16_t c = data[close];
            if (isBrace(c))
                break;
            if (c == u'\n') {
                pendingBreak = sawSolid;
                continue;
            }
            sawNonLineFeed = true;
            if (!isPatternSpace(c)) {
                brokenName = brokenName || pendingBreak;
                sawSolid = true;
            }
        }

        if (close == contentStart) {
            // "{{{" or "{{}": a match can still begin at the second brace.
            from = open + 1;
            continue;
        }
        const bool closed = close + 1 < size && data[close] == u'}' && data[close + 1] == u'}';
        const bool matches = closed && (sawSolid ? !brokenName : sawNonLineFeed);
        if (!matches) {
            from = close;
            continue;
        }
        const qsizetype end = close + 2;
        visit(open, end - open, text.sliced(contentStart, close - contentStart));
        from = end;
    }
}

// The canonical form names are compared in: case-sensitive, canonically equivalent spellings equal.
inline QString comparable(const QString& name)
{
    return name.normalized(QString::NormalizationForm_C);
}

// Keys of the value map in their comparable form. Only non-empty values count, since an empty one leaves the
// placeholder as written anyway. When equivalent spellings collide, the one already in canonical form wins, then
// the smaller key, so the outcome never depends on hash order.
QHash<QString, QString> comparableValues(const QHash<QString, QString>& values)
{
    struct Entry
    {
        QString key;
        QString value;
        bool canonical;
    };
    QHash<QString, Entry> chosen;
    chosen.reserve(values.size());
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it.value().isEmpty())
            continue;
        const QString form = comparable(it.key());
        const bool canonical = form == it.key();
        const auto existing = chosen.constFind(form);
        if (existing != chosen.cend()) {
            const bool better = canonical != existing->canonical ? canonical : it.key() < existing->key;
            if (!better)
                continue;
        }
        chosen.insert(form, Entry { it.key(), it.value(), canonical });
    }
    QHash<QString, QString> result;
    result.reserve(chosen.size());
    for (auto it = chosen.cbegin(); it != chosen.cend(); ++it)
        result.insert(it.key(), it->value);
    return result;
}

} // namespace

QList<Placeholder> placeholders(QStringView text)
{
    QList<Placeholder> result;
    scan(text, [&result](qsizetype start, qsizetype length, QStringView content) {
        result.append(Placeholder { start, length, TextTrimming::trimmed(content) });
    });
    return result;
}

QStringList variables(QStringView text)
{
    QStringList result;
    QSet<QString> seen;
    scan(text, [&](qsizetype, qsizetype, QStringView content) {
        QString name = TextTrimming::trimmed(content);
        if (name.isEmpty())
            return;
        if (const QString form = comparable(name); !seen.contains(form)) {
            seen.insert(form);
            result.append(std::move(name));
        }
    });
    return result;
}

QString render(QStringView text, const QHash<QString, QString>& values)
{
    const QHash<QString, QString> lookup = comparableValues(values);
    if (lookup.isEmpty())
        return text.toString();

    QString result;
    bool replaced = false;
    qsizetype copiedUpTo = 0;
    scan(text, [&](qsizetype start, qsizetype length, QStringView content) {
        const QString name = TextTrimming::trimmed(content);
        if (name.isEmpty())
            return;
        const auto value = lookup.constFind(comparable(name));
        if (value == lookup.cend())
            return;
        if (!replaced)
            result.reserve(text.size());
        replaced = true;
        result.append(text.sliced(copiedUpTo, start - copiedUpTo));
        result.append(*value);
        copiedUpTo = start + length;
    });
    if (!replaced)
        return text.toString();
    result.append(text.sliced(copiedUpTo));
    return result;
}

} // namespace PromptTemplate
