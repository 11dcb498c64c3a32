// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The hand-written placeholder scanner against the expression it replaces, run on PCRE2 (QRegularExpression).
// Counters show how many placeholders each side found: on the adversarial bodies PCRE2 hits its match limit,
// reports no match and silently drops every placeholder after the first long run.

#include "model/PromptTemplate.h"
#include "model/TextTrimming.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype bodySize = 1 << 20; // UTF-16 units
const QChar valueMarker = u'\u27E6'; // appears only in the values, so counting it counts replacements

struct Body
{
    const char* label;
    QString text;
    QHash<QString, QString> values;
};

QString valueFor(const QString& name)
{
    return valueMarker + name + u" value"_s;
}

// Prose in the style of the built-in prompts, a placeholder every sixty characters or so, names from a pool.
Body ordinaryBody()
{
    const QStringList sentences {
        u"Explain the implementation in {{file}}, focusing on {{topic}}. "_s,
        u"Start with the overall flow, then cover key functions, data structures, and edge cases. "_s,
        u"Find the root cause, implement the smallest safe fix, then run {{ test_command }}. "_s,
        u"Avoid unrelated changes and keep the diff small; mention {{reviewer}} if {{module_%1}} changes. "_s,
        u"Plan the work for {{ feature_%1 }} in short steps, each one testable, and note the risks. "_s,
        u"Write a commit message for {{branch}} with a subject under {{limit}} characters. "_s,
    };
    Body body { "ordinary", {}, {} };
    body.text.reserve(bodySize + 256);
    for (int i = 0; body.text.size() < bodySize; ++i)
        body.text += QString(sentences.at(i % sentences.size())).replace(u"%1"_s, QString::number(i % 97));
    body.text.truncate(bodySize);
    for (const QString& name : PromptTemplate::variables(body.text))
        body.values.insert(name, valueFor(name));
    return body;
}

// Long runs of spaces and words after an opening "{{" that never closes, each followed by a real placeholder.
// From a few thousand leading spaces on, PCRE2 runs into its match limit.
Body longRunsBody()
{
    const QString run = QString(8 * 1024, u' ') + u"and then some words that never close "_s;
    Body body { "long-runs", {}, {} };
    for (int i = 0; body.text.size() < bodySize; ++i) {
        const QString name = u"after_run_%1"_s.arg(i);
        body.text += u"{{"_s + run + u"{{"_s + name + u"}} "_s;
        body.values.insert(name, valueFor(name));
    }
    return body;
}

// Many openings that never close, each followed by a few hundred spaces, and a real placeholder after every
// hundred of them. Each opening costs the backtracking engine time quadratic in its spaces, below the limit.
Body unclosedOpeningsBody()
{
    const QString opening = u"{{"_s + QString(500, u' ') + u"open "_s;
    Body body { "unclosed-openings", {}, {} };
    for (int i = 0; body.text.size() < bodySize; ++i) {
        body.text += opening;
        if (i % 100 == 99) {
            const QString name = u"closed_%1"_s.arg(i / 100);
            body.text += u"{{"_s + name + u"}} "_s;
            body.values.insert(name, valueFor(name));
        }
    }
    return body;
}

// The expression, compiled once, as the straightforward implementation would use it.
const QRegularExpression& expression()
{
    static const QRegularExpression compiled = [] {
        QRegularExpression e(u"\\{\\{\\s*([^{}\\n]+?)\\s*\\}\\}"_s, QRegularExpression::UseUnicodePropertiesOption);
        e.optimize();
        return e;
    }();
    return compiled;
}

QString comparable(const QString& name)
{
    return name.normalized(QString::NormalizationForm_C);
}

QStringList expressionVariables(const QString& text)
{
    QStringList names;
    QSet<QString> seen;
    auto it = expression().globalMatch(text);
    while (it.hasNext()) {
        QString name = TextTrimming::trimmed(it.next().capturedView(1));
        if (name.isEmpty())
            continue;
        if (const QString form = comparable(name); !seen.contains(form)) {
            seen.insert(form);
            names.append(std::move(name));
        }
    }
    return names;
}

// The text rebuilt left to right: the stretch before each match, then its value (or the placeholder as written when
// it has none). Appending keeps the rendering linear, as any real implementation would write it.
QString expressionRender(const QString& text, const QHash<QString, QString>& values)
{
    QHash<QString, QString> lookup;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!it.value().isEmpty())
            lookup.insert(comparable(it.key()), it.value());
    }
    QString result;
    result.reserve(text.size());
    qsizetype copiedUpTo = 0;
    auto it = expression().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString name = TextTrimming::trimmed(match.capturedView(1));
        if (name.isEmpty())
            continue;
        const auto value = lookup.constFind(comparable(name));
        if (value == lookup.cend())
            continue;
        result.append(QStringView(text).sliced(copiedUpTo, match.capturedStart(0) - copiedUpTo));
        result.append(*value);
        copiedUpTo = match.capturedEnd(0);
    }
    result.append(QStringView(text).sliced(copiedUpTo));
    return result;
}

void setThroughput(benchmark::State& state, const Body& body)
{
    state.SetBytesProcessed(state.iterations() * body.text.size() * qsizetype(sizeof(QChar)));
}

void registerBody(const Body& body)
{
    const std::string suffix = std::string("/") + body.label;
    benchmark::RegisterBenchmark(("variables/scanner" + suffix).c_str(), [&body](benchmark::State& state) {
        QStringList names;
        for (auto _ : state) {
            names = PromptTemplate::variables(body.text);
            benchmark::DoNotOptimize(names);
        }
        state.counters["names"] = double(names.size());
        setThroughput(state, body);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("variables/expression" + suffix).c_str(), [&body](benchmark::State& state) {
        QStringList names;
        for (auto _ : state) {
            names = expressionVariables(body.text);
            benchmark::DoNotOptimize(names);
        }
        state.counters["names"] = double(names.size());
        setThroughput(state, body);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("render/scanner" + suffix).c_str(), [&body](benchmark::State& state) {
        QString rendered;
        for (auto _ : state) {
            rendered = PromptTemplate::render(body.text, body.values);
            benchmark::DoNotOptimize(rendered);
        }
        state.counters["replaced"] = double(rendered.count(valueMarker));
        setThroughput(state, body);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("render/expression" + suffix).c_str(), [&body](benchmark::State& state) {
        QString rendered;
        for (auto _ : state) {
            rendered = expressionRender(body.text, body.values);
            benchmark::DoNotOptimize(rendered);
        }
        state.counters["replaced"] = double(rendered.count(valueMarker));
        setThroughput(state, body);
    })->Unit(benchmark::kMillisecond);
}

// Prints both sides' placeholder counts; true when both found the same spans.
bool reportPlaceholders(const Body& body)
{
    QList<std::pair<qsizetype, qsizetype>> expected;
    auto it = expression().globalMatch(body.text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        expected.append({ match.capturedStart(0), match.capturedLength(0) });
    }
    QList<std::pair<qsizetype, qsizetype>> found;
    for (const PromptTemplate::Placeholder& placeholder : PromptTemplate::placeholders(body.text))
        found.append({ placeholder.start, placeholder.length });
    std::printf("%s body: %lld UTF-16 units, %lld placeholders by the scanner, %lld by the expression\n", body.label,
                static_cast<long long>(body.text.size()), static_cast<long long>(found.size()),
                static_cast<long long>(expected.size()));
    return found == expected;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    // Kept alive for the whole run: the registered lambdas refer to them.
    static const Body bodies[] { ordinaryBody(), longRunsBody(), unclosedOpeningsBody() };
    for (const Body& body : bodies) {
        // On ordinary text the scanner must find every placeholder the expression finds, at the same place, and
        // both must render the same text.
        if (&body == &bodies[0]
            && (!reportPlaceholders(body)
                || PromptTemplate::render(body.text, body.values) != expressionRender(body.text, body.values))) {
            std::fprintf(stderr, "the scanner and the expression disagree on the ordinary body\n");
            return 1;
        }
        if (&body != &bodies[0])
            reportPlaceholders(body);
        registerBody(body);
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
