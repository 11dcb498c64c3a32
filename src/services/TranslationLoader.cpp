// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TranslationLoader.h"

#include <QCoreApplication>
#include <QLibraryInfo>

using namespace Qt::StringLiterals;

namespace {

const QString fileName = u"quillbox"_s;

} // namespace

TranslationLoader::TranslationLoader() = default;

TranslationLoader::~TranslationLoader() = default;

QString TranslationLoader::builtInDirectory()
{
    return u":/quillbox/translations"_s;
}

void TranslationLoader::install(const QLocale& locale)
{
    m_qt.reset();
    m_quillbox.reset();

    auto quillbox = std::make_unique<QTranslator>();
    // quillbox_de_AT, then quillbox_de, for each of the locale's languages in the user's order.
    if (!quillbox->load(locale, fileName, u"_"_s, builtInDirectory())
        && !quillbox->load(fileName + u"_en"_s, builtInDirectory())) {
        qWarning("Quillbox has no translations built in; its texts stay as they are in the source");
        return;
    }
    QCoreApplication::installTranslator(quillbox.get());
    m_quillbox = std::move(quillbox);

    if (QLocale(language()).language() == QLocale::English)
        return;
    auto qt = std::make_unique<QTranslator>();
    // Without Qt's translation (not installed) Qt's few texts stay English; the app's are translated all the same.
    if (qt->load(QLocale(language()), u"qtbase"_s, u"_"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt.get());
        m_qt = std::move(qt);
    }
}

QString TranslationLoader::language() const
{
    return m_quillbox ? m_quillbox->language() : QString();
}
