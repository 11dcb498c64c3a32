// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/PromptNames.h"

#include <QCryptographicHash>
#include <QTest>

using namespace Qt::StringLiterals;

// The names `quillbox mcp` offers prompts under: slugs of titles, and how repeated slugs are told apart.
class tst_PromptNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls slug_data() first and then slug() once for each row it added; names_data() and
    // names() pair up the same way.
    void slug_data();
    void slug();
    void names_data();
    void names();
};

namespace {

// The name expected when a title leaves no ASCII to build a slug from: the first 8 hex digits (4
// bytes) of the SHA-256 of its UTF-8 text. It depends on the title alone, so equal titles get
// equal fallbacks.
QString fallbackFor(const QString& title)
{
    return u"prompt-"_s
        + QString::fromLatin1(QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Sha256).toHex().left(8));
}

QList<PromptSnippet> titled(const QStringList& titles)
{
    QList<PromptSnippet> prompts;
    for (const QString& title : titles)
        prompts.append(PromptSnippet::make(title, u"body"_s));
    return prompts;
}

} // namespace

void tst_PromptNames::slug_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("slug");

    QTest::newRow("words") << u"Review current changes"_s << u"review-current-changes"_s;
    QTest::newRow("case, punctuation and spaces at the ends")
        << u"  Explain   THIS code!! "_s << u"explain-this-code"_s;
    // A whole run of other characters, here "++ / ", becomes a single hyphen.
    QTest::newRow("digits and symbols") << u"C++ / Qt 6.4"_s << u"c-qt-6-4"_s;
    QTest::newRow("accents go") << u"Café crème brûlée"_s << u"cafe-creme-brulee"_s;
    QTest::newRow("decomposed accents go too") << u"Cafe\u0301"_s << u"cafe"_s;
    // ß, Æ, ø and Ł have no Unicode decomposition into a base letter and a mark, so stripping
    // accents alone would lose them; ü simply becomes u, not ue.
    QTest::newRow("letters spelled out") << u"Grüße aus Ærøskøbing, Łódź"_s << u"grusse-aus-aeroskobing-lodz"_s;
    // Both the ASCII apostrophe and U+2019 are dropped without a hyphen: "dont", not "don-t".
    QTest::newRow("apostrophes vanish") << u"Don't stop, it’s fine"_s << u"dont-stop-its-fine"_s;
    QTest::newRow("ligature and full-width letters") << u"ﬁle ＡＢＣ"_s << u"file-abc"_s;
    QTest::newRow("other scripts are separators") << u"Review 日本語 code"_s << u"review-code"_s;
    QTest::newRow("nothing ASCII: a hash of the title") << u"日本語のレビュー"_s << fallbackFor(u"日本語のレビュー"_s);
    QTest::newRow("emoji only") << u"🎉"_s << fallbackFor(u"🎉"_s);
    QTest::newRow("empty title") << QString() << fallbackFor(QString());
    QTest::newRow("at most 64 characters") << QString(100, u'a') << QString(64, u'a');
    // 16 times "abc-" is exactly 64 characters, so the cut falls right after a hyphen; that hyphen
    // goes too, leaving 63.
    QTest::newRow("no separator left at the cut")
        << u"abc "_s.repeated(16) + u"tail"_s << (u"abc-"_s.repeated(16)).chopped(1);
}

void tst_PromptNames::slug()
{
    QFETCH(QString, title);
    QFETCH(QString, slug);
    QCOMPARE(PromptNames::slug(title), slug);
}

void tst_PromptNames::names_data()
{
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("distinct") << QStringList { u"One"_s, u"Two"_s } << QStringList { u"one"_s, u"two"_s };
    QTest::newRow("repeats numbered in library order")
        << QStringList { u"Fix"_s, u"fix"_s, u"FIX!"_s } << QStringList { u"fix"_s, u"fix-2"_s, u"fix-3"_s };
    // The second "fix" would be numbered fix-2, but that is the third title's own slug, so it
    // moves on to fix-3.
    QTest::newRow("a title's own slug is never taken from it")
        << QStringList { u"Fix"_s, u"fix"_s, u"Fix 2"_s } << QStringList { u"fix"_s, u"fix-3"_s, u"fix-2"_s };
    QTest::newRow("own slug first in the library")
        << QStringList { u"Fix 2"_s, u"Fix"_s, u"Fix"_s } << QStringList { u"fix-2"_s, u"fix"_s, u"fix-3"_s };
    // Equal titles share one hash, so fallback names need numbering as well.
    QTest::newRow("repeated titles without ASCII")
        << QStringList { u"日本"_s, u"日本"_s }
        << QStringList { fallbackFor(u"日本"_s), fallbackFor(u"日本"_s) + u"-2"_s };
}

void tst_PromptNames::names()
{
    QFETCH(QStringList, titles);
    QFETCH(QStringList, names);
    // Names are compared by position: one for each prompt, in list order.
    QCOMPARE(PromptNames::names(titled(titles)), names);
}

QTEST_GUILESS_MAIN(tst_PromptNames)
#include "tst_PromptNames.moc"
