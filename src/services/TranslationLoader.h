// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLocale>
#include <QString>
#include <QTranslator>
#include <memory>

// Puts the app's texts, and Qt's own (a text field's context menu, key names such as Ctrl, the file dialog), into
// the user's language. Quillbox's translations are built into the binary; Qt's come with Qt (on Debian,
// qt6-translations-l10n). Made once at start-up, after the application object; the translations stay installed
// until it is destroyed.
class TranslationLoader
{
public:
    TranslationLoader();
    ~TranslationLoader();
    TranslationLoader(const TranslationLoader&) = delete;
    TranslationLoader& operator=(const TranslationLoader&) = delete;

    // Installs Quillbox's translation for the first of `locale`'s languages that has one (QLocale::system() reads
    // LANGUAGE, LC_ALL, LC_MESSAGES and LANG), and Qt's own in that same language, so the window never mixes two
    // languages. English when none has one: the source texts are English, and the English translation holds their
    // plural forms. Replaces whatever an earlier call installed.
    void install(const QLocale& locale);

    // The language of Quillbox's translation in use, as the translation names it ("de", "en"); empty before install().
    QString language() const;
    // Whether Qt's own translation was found for that language. Never for English, Qt's own language.
    bool hasQtTranslation() const { return m_qt != nullptr; }

    // Where the built-in translations are, as quillbox_<language>.qm.
    static QString builtInDirectory();

private:
    // Installed in the application while they exist: QTranslator takes itself out when destroyed.
    std::unique_ptr<QTranslator> m_quillbox;
    std::unique_ptr<QTranslator> m_qt;
};
