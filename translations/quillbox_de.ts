<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>AppearanceMode</name>
    <message>
        <source>Light</source>
        <translation>Hell</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Dunkel</translation>
    </message>
    <message>
        <source>System</source>
        <extracomment>The appearance that follows the desktop&apos;s light or dark preference</extracomment>
        <translation>System</translation>
    </message>
</context>
<context>
    <name>DesktopGlobalShortcutService</name>
    <message>
        <source>This desktop does not let apps set a global shortcut. Bind the command quillbox --toggle in its keyboard settings instead.</source>
        <translation>Diese Arbeitsumgebung lässt Apps kein globales Tastenkürzel festlegen. Weisen Sie stattdessen in ihren Tastatureinstellungen dem Befehl quillbox --toggle ein Kürzel zu.</translation>
    </message>
</context>
<context>
    <name>LibraryEmptyState</name>
    <message>
        <source>No matches</source>
        <translation>Keine Treffer</translation>
    </message>
    <message>
        <source>No prompts yet</source>
        <translation>Noch keine Prompts</translation>
    </message>
    <message>
        <source>Try a different search</source>
        <translation>Versuchen Sie eine andere Suche</translation>
    </message>
    <message>
        <source>Click + in the top-right corner to create one</source>
        <translation>Klicken Sie oben rechts auf +, um einen anzulegen</translation>
    </message>
</context>
<context>
    <name>LibraryErrorText</name>
    <message>
        <source>%1

The library file %2 could not be read.</source>
        <extracomment>%1 is what went wrong, %2 the library file</extracomment>
        <translation>%1

Die Bibliotheksdatei %2 konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>%1

Library file: %2</source>
        <extracomment>%1 is what went wrong, %2 the library file</extracomment>
        <translation>%1

Bibliotheksdatei: %2</translation>
    </message>
</context>
<context>
    <name>LibraryFooter</name>
    <message>
        <source>Click a prompt to copy</source>
        <translation>Zum Kopieren Prompt anklicken</translation>
    </message>
    <message>
        <source>Drag a handle to reorder</source>
        <translation>Zum Umsortieren am Griff ziehen</translation>
    </message>
    <message>
        <source>Clear search to reorder</source>
        <translation>Zum Umsortieren Suche leeren</translation>
    </message>
</context>
<context>
    <name>LibrarySearchField</name>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Search titles or content</source>
        <translation>Titel oder Inhalt durchsuchen</translation>
    </message>
    <message>
        <source>Clear search</source>
        <translation>Suche leeren</translation>
    </message>
</context>
<context>
    <name>PortalGlobalShortcutService</name>
    <message>
        <source>%1 cannot be used as a global shortcut.</source>
        <translation>%1 kann nicht als globales Tastenkürzel verwendet werden.</translation>
    </message>
    <message>
        <source>Show or hide Quillbox</source>
        <translation>Quillbox zeigen oder ausblenden</translation>
    </message>
    <message>
        <source>The desktop refused the shortcut: %1</source>
        <translation>Die Arbeitsumgebung hat das Tastenkürzel abgelehnt: %1</translation>
    </message>
    <message>
        <source>The desktop did not open a shortcut session.</source>
        <translation>Die Arbeitsumgebung hat keine Sitzung für Tastenkürzel geöffnet.</translation>
    </message>
    <message>
        <source>The shortcut was not confirmed on the desktop.</source>
        <translation>Das Tastenkürzel wurde in der Arbeitsumgebung nicht bestätigt.</translation>
    </message>
    <message>
        <source>The desktop could not set up the shortcut.</source>
        <translation>Die Arbeitsumgebung konnte das Tastenkürzel nicht einrichten.</translation>
    </message>
</context>
<context>
    <name>PromptEditorView</name>
    <message>
        <source>Edit Prompt</source>
        <translation>Prompt bearbeiten</translation>
    </message>
    <message>
        <source>New Prompt</source>
        <translation>Neuer Prompt</translation>
    </message>
    <message>
        <source>{{variables}} are detected automatically</source>
        <translation>{{variablen}} werden automatisch erkannt</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>For example: Review current changes</source>
        <translation>Zum Beispiel: Aktuelle Änderungen prüfen</translation>
    </message>
    <message>
        <source>Prompt content</source>
        <translation>Prompt-Inhalt</translation>
    </message>
    <message>
        <source>Detected variables</source>
        <translation>Erkannte Variablen</translation>
    </message>
    <message>
        <source>Type {{variable_name}} in the content. Quillbox will ask for its value before copying.</source>
        <translation>Schreiben Sie {{variablen_name}} in den Inhalt. Quillbox fragt vor dem Kopieren nach dem Wert.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Save (%1)</source>
        <extracomment>%1 is the key that saves, as Ctrl+S</extracomment>
        <translation>Speichern (%1)</translation>
    </message>
    <message numerus="yes">
        <source>%n characters</source>
        <translation>
            <numerusform>%Ln Zeichen</numerusform>
            <numerusform>%Ln Zeichen</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PromptRepository</name>
    <message>
        <source>a named pipe</source>
        <translation>eine benannte Pipe</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>ein Socket</translation>
    </message>
    <message>
        <source>a device</source>
        <translation>ein Gerät</translation>
    </message>
    <message>
        <source>a folder</source>
        <translation>ein Ordner</translation>
    </message>
    <message>
        <source>not a file</source>
        <translation>keine Datei</translation>
    </message>
    <message>
        <source>Not a regular file (%1)</source>
        <extracomment>%1 says what the file is instead: a named pipe, a socket, a device</extracomment>
        <translation>Keine reguläre Datei (%1)</translation>
    </message>
    <message>
        <source>File too large (over %1 MiB)</source>
        <translation>Datei zu groß (über %1 MiB)</translation>
    </message>
</context>
<context>
    <name>PromptRepositoryError</name>
    <message>
        <source>This prompt file uses unsupported schema version %1.</source>
        <translation>Diese Prompt-Datei verwendet die nicht unterstützte Schemaversion %1.</translation>
    </message>
    <message>
        <source>The selected file is not a valid Quillbox document.</source>
        <translation>Die gewählte Datei ist kein gültiges Quillbox-Dokument.</translation>
    </message>
</context>
<context>
    <name>PromptStore</name>
    <message>
        <source>The built-in prompts are shown instead</source>
        <translation>Stattdessen werden die eingebauten Prompts angezeigt</translation>
    </message>
    <message>
        <source>The prompts shown are the ones read before</source>
        <translation>Angezeigt werden die zuvor gelesenen Prompts</translation>
    </message>
    <message>
        <source>%1, and the original file will be kept as %2 before anything replaces it.</source>
        <extracomment>%1 is one of the two sentences above, %2 the name the file is kept under</extracomment>
        <translation>%1, und die ursprüngliche Datei wird als %2 aufbewahrt, bevor etwas sie ersetzt.</translation>
    </message>
    <message>
        <source>Another program kept changing the library while it was being saved.</source>
        <translation>Ein anderes Programm hat die Bibliothek während des Speicherns immer wieder geändert.</translation>
    </message>
</context>
<context>
    <name>QtFileDialogs</name>
    <message>
        <source>Choose a JSON file exported by Quillbox</source>
        <translation>Wählen Sie eine von Quillbox exportierte JSON-Datei</translation>
    </message>
    <message>
        <source>The export preserves prompt content and the current order</source>
        <translation>Der Export bewahrt die Inhalte der Prompts und ihre aktuelle Reihenfolge</translation>
    </message>
    <message>
        <source>Quillbox-Backup.json</source>
        <translation>Quillbox-Sicherung.json</translation>
    </message>
    <message>
        <source>JSON files (*.json)</source>
        <translation>JSON-Dateien (*.json)</translation>
    </message>
</context>
<context>
    <name>ShortcutRecorder</name>
    <message>
        <source>Keyboard Shortcut</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>Type a shortcut…</source>
        <translation>Tastenkürzel drücken…</translation>
    </message>
    <message>
        <source>None</source>
        <extracomment>Shown in place of the keys when no shortcut is set</extracomment>
        <translation>Keines</translation>
    </message>
    <message>
        <source>Add Ctrl, Alt or Super…</source>
        <translation>Mit Strg, Alt oder Super kombinieren…</translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>Quillbox cannot create its lock file %1.</source>
        <translation>Quillbox kann seine Sperrdatei %1 nicht anlegen.</translation>
    </message>
    <message>
        <source>Quillbox is already running (lock %1) but cannot be reached at %2: %3</source>
        <extracomment>%1 is the lock file, %2 the socket of the running Quillbox, %3 why it cannot be reached</extracomment>
        <translation>Quillbox läuft bereits (Sperre %1), ist aber unter %2 nicht erreichbar: %3</translation>
    </message>
    <message>
        <source>Quillbox is already running (lock %1) but did not answer at %2.</source>
        <extracomment>%1 is the lock file, %2 the socket of the running Quillbox</extracomment>
        <translation>Quillbox läuft bereits (Sperre %1), hat aber unter %2 nicht geantwortet.</translation>
    </message>
</context>
<context>
    <name>TrayController</name>
    <message>
        <source>Open Quillbox</source>
        <translation>Quillbox öffnen</translation>
    </message>
    <message>
        <source>Quit Quillbox</source>
        <translation>Quillbox beenden</translation>
    </message>
</context>
<context>
    <name>UnavailablePromptView</name>
    <message>
        <source>This prompt no longer exists</source>
        <translation>Diesen Prompt gibt es nicht mehr</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
</context>
</TS>
